// window.conf, text in and a place or one console line out: what it takes, each mistake named by
// its line, and the text the game writes read back as the place it wrote.
#include "ui/window_place.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using platform::SettingsFile;
using platform::WindowPlace;

// Test data only: the cases pass it beside text already in hand, and the messages they expect
// begin with it.
constexpr const char* kPath = "/home/p/.config/game-client/window.conf";
// Ends each message expected below, since one mistake costs the whole place, not just the number
// at fault.
constexpr const char* kUsual = "; the window opens at its usual place";

// In each row just one of place and message is set: a file gives four good numbers or one
// complaint, not both.
struct PlaceCase {
  const char* name;
  // A std::string, so that a row can give its bytes with an explicit length, as the control-byte
  // row does with 4.
  std::string text;
  std::optional<WindowPlace> place;
  std::optional<std::string> message;
};

TEST(WindowPlaceFile, TheFileGivesAPlaceOrOneLineNamingItsMistake) {
  // Some rows pin down which of several mistakes is reported. "width = 0" also lacks left, top and
  // height, yet the bad line is what gets named. The file holding only a comment lacks all four
  // names and is told of left alone. The long line has 39 + 2 = 41 bytes: a quote of at most 40
  // has no room for the two-byte character, so it ends after 39 and adds the dots.
  const PlaceCase cases[] = {
      {"all four", "left = 120\ntop = 80\nwidth = 800\nheight = 500\n", WindowPlace{120, 80, 800, 500}, std::nullopt},
      {"any order, blanks, comments, CR LF, a byte-order mark",
       "\xEF\xBB\xBF# kept by the game\r\n\r\n  height=500 # tall\r\nwidth\t=\t800\r\ntop = -30\r\nleft = -1900",
       WindowPlace{-1900, -30, 800, 500}, std::nullopt},
      {"a number missing", "left = 1\ntop = 2\nwidth = 3\n", std::nullopt, std::string(kPath) + ": no height" + kUsual},
      {"no number at all", "# nothing\n", std::nullopt, std::string(kPath) + ": no left" + kUsual},
      {"not name = number", "left = 1\ntop 2\n", std::nullopt,
       std::string(kPath) + ", line 2: \"top 2\" is not \"name = number\"" + kUsual},
      {"an unknown name", "right = 3\n", std::nullopt,
       std::string(kPath) + ", line 1: unknown name \"right\" (left, top, width or height)" + kUsual},
      {"a name twice", "left = 1\nleft = 2\n", std::nullopt,
       std::string(kPath) + ", line 2: left is given twice" + kUsual},
      {"a width of 0", "width = 0\n", std::nullopt,
       std::string(kPath) + ", line 1: width must be a whole number from 1 to 16384" + kUsual},
      {"a size too large", "height = 16385\n", std::nullopt,
       std::string(kPath) + ", line 1: height must be a whole number from 1 to 16384" + kUsual},
      {"a place too far", "top = 100001\n", std::nullopt,
       std::string(kPath) + ", line 1: top must be a whole number from -100000 to 100000" + kUsual},
      {"a number beyond int", "left = 99999999999999999999\n", std::nullopt,
       std::string(kPath) + ", line 1: left must be a whole number from -100000 to 100000" + kUsual},
      {"not a number", "left = 1.5\n", std::nullopt,
       std::string(kPath) + ", line 1: left must be a whole number from -100000 to 100000" + kUsual},
      {"no number", "left =\n", std::nullopt,
       std::string(kPath) + ", line 1: left must be a whole number from -100000 to 100000" + kUsual},
      {"control bytes quoted as \\xHH", std::string("\x1b[2J", 4), std::nullopt,
       std::string(kPath) + ", line 1: \"\\x1b[2J\" is not \"name = number\"" + kUsual},
      // Quoted as keys.conf's lines are: UTF-8 kept whole, the cut between two characters.
      {"a long line outside ASCII", std::string(39, 'x') + "\xc3\xa9\n", std::nullopt,
       std::string(kPath) + ", line 1: \"" + std::string(39, 'x') + "...\" is not \"name = number\"" + kUsual},
  };
  for (const PlaceCase& test : cases) {
    // A failed EXPECT doesn't stop the loop, so the row's name is needed to tell which case
    // failed.
    SCOPED_TRACE(test.name);
    const ui::LoadedWindowPlace loaded = ui::LoadWindowPlace({SettingsFile::State::kRead, kPath, test.text, ""});
    EXPECT_EQ(loaded.place, test.place);
    EXPECT_EQ(loaded.message, test.message);
  }
}

TEST(WindowPlaceFile, AMissingFileSaysNothingAndOneThatCannotBeReadSaysWhy) {
  // A default SettingsFile stands for the missing file, and the result must equal an untouched
  // LoadedWindowPlace.
  EXPECT_EQ(ui::LoadWindowPlace({}), ui::LoadedWindowPlace{});
  const ui::LoadedWindowPlace unreadable =
      ui::LoadWindowPlace({SettingsFile::State::kUnreadable, kPath, "", "Permission denied"});
  EXPECT_EQ(unreadable.place, std::nullopt);
  EXPECT_EQ(unreadable.message, std::string(kPath) + " cannot be read (Permission denied)" + kUsual);
}

TEST(WindowPlaceFile, TheTextWrittenReadsBackAsThePlace) {
  // The second place sits on both limits of a size, 1 and 16384, and has negative coordinates, so
  // a lost minus sign or a range check off by one would show here.
  for (const WindowPlace& place : {WindowPlace{0, 0, 635, 299}, WindowPlace{-1920, -40, 1, 16'384}}) {
    const ui::LoadedWindowPlace loaded =
        ui::LoadWindowPlace({SettingsFile::State::kRead, kPath, ui::WindowPlaceText(place), ""});
    EXPECT_EQ(loaded.place, place);
    EXPECT_EQ(loaded.message, std::nullopt);
  }
}

}  // namespace
