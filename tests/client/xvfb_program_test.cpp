// The real program on a real (virtual) display: the game window opens at the top-left corner
// with the status title and the program's icon. Needs DISPLAY, else it skips.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "real_programs.h"

namespace {

using namespace real_programs;

TEST(Program, OpensTheGameWindowAtTheTopLeftWithTheStatusTitle) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY: start an Xvfb and export DISPLAY";
  TakePrivateNetwork();
  // A server someone else runs on 8080 would announce its own players.
  const bool nobody_on_8080 = PortIsFree(8080);
  ChildProcess client(ProgramPath("game-client"), {});
  ASSERT_TRUE(client.Started());
  const std::string window = FindGameWindow(client.Pid(), 10'000);
  ASSERT_FALSE(window.empty()) << "no window titled Ping: within 10 s";

  const std::string title = WindowTitle(window);
  EXPECT_EQ(title.rfind("\U0001F3D3Ping: 0 | Status: Client", 0), 0u) << title;
  EXPECT_NE(title.find(" | ID: "), std::string::npos) << title;
  EXPECT_NE(title.find(" | FPS: "), std::string::npos) << title;
  if (nobody_on_8080) {
    EXPECT_TRUE(title.ends_with(" | Players: 1")) << title;
  }

  const std::string geometry = OutputOf("xdotool getwindowgeometry " + window);
  EXPECT_NE(geometry.find("Position: 0,0"), std::string::npos) << geometry;
  EXPECT_NE(geometry.find("Geometry: 635x299"), std::string::npos) << geometry;
  // The desktop shows the program's icon, the one its menus show too.
  const std::string icon = OutputOf("xprop -id " + window + " _NET_WM_ICON");
  EXPECT_NE(icon.find("Icon (64 x 64)"), std::string::npos) << icon.substr(0, 200);
  EXPECT_EQ(client.Stop(), 0);
}

}  // namespace
