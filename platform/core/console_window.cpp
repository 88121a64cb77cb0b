// The console's lines, kept alike on every system; the back ends show them: a window of
// our own (platform/sdl/console_window.cpp) or the Windows console (platform/win32).
#include "platform/core/console_window.h"

#include <algorithm>

#include "text/codepage.h"
#include "text/unicode_categories.h"

namespace platform {
namespace {

constexpr std::size_t kTabWidth = 8;

std::string ToDisplayText(std::string_view cp1252_row) {
  std::u16string text = text::FromCodePage(cp1252_row);
  // Control characters would print as nothing or as boxes, and a console that takes escape
  // sequences (the Windows one can) would act on them: each prints as something visible.
  std::replace_if(text.begin(), text.end(), text::IsControlCode, u'?');
  return text::ToUtf8(text);
}

}  // namespace

void ConsoleWindow::AppendLine(std::string_view cp1252_bytes) {
  std::size_t added = 0;
  std::string row;
  auto add_row = [&] {
    AddRow(row);
    row.clear();
    ++added;
  };
  auto put = [&](char c) {
    if (row.size() == kColumns) add_row();
    row += c;
  };
  for (const char c : cp1252_bytes) {
    if (c == '\n') {
      add_row();
    } else if (c == '\r') {
      // Lines end at line feeds; a carriage return before one adds nothing.
    } else if (c == '\t') {
      do put(' ');
      while (row.size() % kTabWidth != 0);
    } else {
      put(c);
    }
  }
  add_row();
  ShowNewRows(std::min(added, lines_.size()));
}

void ConsoleWindow::AddRow(std::string_view cp1252_row) {
  lines_.push_back(ToDisplayText(cp1252_row));
  if (lines_.size() > kMaxLines) lines_.pop_front();
}

}  // namespace platform
