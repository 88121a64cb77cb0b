// Any bytes as a key settings file (keys.conf). The reader takes what it can and says what it
// cannot: no two movements end up on one key, at most a screenful of messages and one that counts
// the rest, each a console line that holds nothing a terminal would act on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

#include "play/key_bindings.h"
#include "text/visible_text.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const play::KeyBindings bindings = play::ParseKeyBindings(text, "keys.conf");
  std::set<std::uint16_t> places;
  for (std::size_t i = 0; i < play::kMovementCount; ++i) {
    places.insert(bindings.keys.Place(static_cast<play::Movement>(i)));
  }
  Check(places.size() == play::kMovementCount);
  Check(bindings.messages.size() <= 11);
  for (const std::string& message : bindings.messages) {
    Check(message.starts_with("keys.conf"));
    Check(text::EscapeControlCharacters(message) == message);
  }
  return 0;
}
