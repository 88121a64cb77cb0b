// Any bytes as the window's place file (window.conf). The reader gives a place or one console
// line saying why it gives none, never both; a place it gives lies within the bounds it states,
// and the file written for it reads back as the same place. The line holds nothing a terminal
// would act on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ui/window_place.h"
#include "text/visible_text.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

platform::SettingsFile Read(std::string text) {
  return {platform::SettingsFile::State::kRead, "window.conf", std::move(text), ""};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ui::LoadedWindowPlace loaded =
      ui::LoadWindowPlace(Read(std::string(reinterpret_cast<const char*>(data), size)));
  Check(loaded.place.has_value() != loaded.message.has_value());
  if (loaded.message) {
    Check(loaded.message->starts_with("window.conf"));
    Check(text::EscapeControlCharacters(*loaded.message) == *loaded.message);
    return 0;
  }
  const platform::WindowPlace& place = *loaded.place;
  for (const int coordinate : {place.left, place.top}) {
    Check(coordinate >= -ui::kMostWindowCoordinate && coordinate <= ui::kMostWindowCoordinate);
  }
  for (const int extent : {place.clientWidth, place.clientHeight}) {
    Check(extent >= ui::kLeastClientSize && extent <= ui::kMostClientSize);
  }
  Check(ui::LoadWindowPlace(Read(ui::WindowPlaceText(place))) == loaded);
  return 0;
}
