// A session played partly in full screen replays as it was: F11 and Alt+Enter are key lines, and
// the sizes the desktop gave the game window come back as resize lines, which alone make the
// replayed game area the size it was.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/core/virtual_keys.h"
#include "tests/support/recording_text.h"
#include "tests/support/scripted_session.h"

namespace {

constexpr std::uint16_t kF11 = platform::kVkF1 + 10, kAlt = platform::kVkAlt, kEnter = platform::kVkReturn;
constexpr std::uint16_t kD = 'D';

// The recording's text without its resize lines.
std::string WithoutResizes(const std::string& text) {
  std::istringstream lines(text);
  std::string kept;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("\"k\":\"resize\"") == std::string::npos) kept += line + "\n";
  }
  return kept;
}

TEST(FullScreenReplay, TheDesktopsSizesComeBackFromTheRecording) {
  // F11 and D held in full screen, Alt+Enter back to the window and D again.
  const std::string path = RecordSession({.keys = {{300'000, true, kF11, kF11},
                                                   {350'000, false, kF11, kF11},
                                                   {500'000, true, kD, kD},
                                                   {2'700'000, false, kD, kD},
                                                   {3'000'000, true, kAlt, kAlt},
                                                   {3'050'000, true, kEnter, kEnter},
                                                   {3'100'000, false, kEnter, kEnter},
                                                   {3'150'000, false, kAlt, kAlt},
                                                   {3'300'000, true, kD, kD},
                                                   {4'500'000, false, kD, kD}},
                                          .length = 5'000'000,
                                          .screenWidth = 1280,
                                          .screenHeight = 720,
                                          .fileName = "full_screen_session.rec"});
  const std::string text = RecordingText(path);
  const auto layout = ui::GameWindowLayout();
  EXPECT_NE(text.find("\"k\":\"resize\",\"t\":300,"), std::string::npos) << "at once after F11:\n" << text;
  EXPECT_NE(text.find("\"w\":\"game\",\"width\":1280,\"height\":720}"), std::string::npos);
  EXPECT_NE(text.find("\"w\":\"game\",\"width\":" + std::to_string(layout.window.clientWidth) +
                      ",\"height\":" + std::to_string(layout.window.clientHeight) + "}"),
            std::string::npos)
      << "back to the window's size";

  const app::CheckOutcome as_recorded = Check(path);
  EXPECT_FALSE(as_recorded.divergence) << *as_recorded.divergence;
  EXPECT_GE(as_recorded.digests, 3) << "frames in full screen and back were checked";

  // A replay does not switch the size itself: without the recorded sizes the game area stays as
  // it was, and the first frame in full screen differs.
  const std::string without = testing::TempDir() + "/full_screen_without_resizes.txt";
  ASSERT_TRUE(WriteRecordingText(without, WithoutResizes(text)));
  EXPECT_TRUE(Check(without).divergence);
}

}  // namespace
