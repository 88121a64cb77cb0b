// What a terminal is given of a logged line: every byte it could act on as visible text.
#include <gtest/gtest.h>

#include <string>

#include "client/visible_controls.h"

namespace {

struct EscapeRow {
  std::string logged;
  std::string shown;  // what a terminal gets; equal to `logged` for a line without controls
};

TEST(VisibleControls, ControlBytesBecomeHexTextAndEveryOtherByteStays) {
  const EscapeRow rows[] = {
      // A well-behaved server's line, JSON escapes and all, stays as it came.
      {R"({"Type":"PlayerConnect","Username":"zK4","Note":"a \"b\" \\ \n"})",
       R"({"Type":"PlayerConnect","Username":"zK4","Note":"a \"b\" \\ \n"})"},
      {"", ""},
      // Retitle (OSC 0, ended by BEL) and recolour (CSI SGR).
      {"{\"Type\":\"Hello\x1b]0;pwned\x07\x1b[31m\"}", R"({"Type":"Hello\x1b]0;pwned\x07\x1b[31m"})"},
      // OSC 52 sets the clipboard, ended by ST (ESC \).
      {"\x1b]52;c;cm0gLXJm\x1b\\", R"(\x1b]52;c;cm0gLXJm\x1b\)"},
      // NUL, the other C0 bytes at both ends of their range, DEL.
      {std::string("a\0b", 3), R"(a\x00b)"},
      {"\x01\x08\t\n\r\x1f\x7f", R"(\x01\x08\x09\x0a\x0d\x1f\x7f)"},
      // 0x80-0x9F, C1 to terminals that take 8-bit controls: NEL, CSI, OSC, the range's ends.
      {"\x85\x9b"
       "31m\x9d"
       "0;x\x80\x9f",
       R"(\x85\x9b31m\x9d0;x\x80\x9f)"},
      // Printable ASCII to its last, '~', and from 0xA0 on Windows-1252 letters and signs: kept.
      {" ~\xa0\xe9\xff caf\xe9", " ~\xa0\xe9\xff caf\xe9"},
  };
  for (const EscapeRow& row : rows) {
    EXPECT_EQ(client::HasControlBytes(row.logged), row.shown != row.logged) << row.shown;
    EXPECT_EQ(client::EscapeControlBytes(row.logged), row.shown);
  }
}

}  // namespace
