// The one list of the program's keys, and the places that show it: --help (and through it the
// manual page, which a test of the build holds to --help) and the README's tables.
#include "app/key_list.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"

namespace {

std::string HelpText() {
  const app::CommandLine command = app::ParseCommandLine({"--help"});
  return command.exit ? command.exit->text : std::string();
}

// What the README holds between `marker` and the next "<!-- end -->".
std::string ReadmeBlock(const std::string& readme, std::string_view marker) {
  const std::size_t start = readme.find(std::string(marker) + "\n");
  if (start == std::string::npos) return "(no " + std::string(marker) + " in README.md)";
  const std::size_t body = start + marker.size() + 1;
  const std::size_t end = readme.find("<!-- end -->", body);
  return end == std::string::npos ? "(no end)" : readme.substr(body, end - body);
}

TEST(KeyList, EveryKeyIsInTheHelpInItsSection) {
  const std::string help = HelpText();
  const std::size_t game = help.find("\nKeys in the game:\n");
  const std::size_t replay = help.find("\nKeys in a replay:\n");
  ASSERT_NE(game, std::string::npos) << help;
  ASSERT_NE(replay, std::string::npos) << help;
  for (const app::KeyUse& key : app::GameKeys()) {
    const std::size_t at = help.find("\n  " + std::string(key.keys) + " ", game);
    EXPECT_TRUE(at != std::string::npos && at < replay) << key.keys << " is not among the game's keys in:\n" << help;
  }
  for (const app::KeyUse& key : app::ReplayKeys()) {
    EXPECT_NE(help.find("\n  " + std::string(key.keys) + " ", replay), std::string::npos)
        << key.keys << " is not among a replay's keys in:\n"
        << help;
  }
  // The keys players asked after, by name.
  for (std::string_view key : {"F2", "F11, Alt+Enter", "F12", "PageDown, PageUp", "Home"}) {
    EXPECT_NE(help.find(key), std::string::npos) << key;
  }
}

TEST(KeyList, HelpLinesWrapUnderTheirColumn) {
  struct Case {
    std::vector<app::KeyUse> keys;
    std::string text;
  };
  const std::vector<Case> cases = {
      {{{"T", "shows the console"}}, "Keys:\n  T                     shows the console\n"},
      // Broken at the last space that fits in 79 columns, the rest under the first word.
      {{{"X", "one two three four five six seven eight nine ten eleven twelve thirteen fourteen"}},
       "Keys:\n  X                     one two three four five six seven eight nine ten eleven\n"
       "                        twelve thirteen fourteen\n"},
      // Keys too wide for their column have the line to themselves.
      {{{"PageDown, PageUp, Home", "go"}}, "Keys:\n  PageDown, PageUp, Home\n                        go\n"},
      {{}, "Keys:\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(app::KeyHelpText("Keys:", c.keys), c.text);
}

TEST(KeyList, ReadmeTablesAreTheProgramsList) {
  std::ifstream file(GAME_SOURCE_DIR "/README.md", std::ios::binary);
  ASSERT_TRUE(file) << GAME_SOURCE_DIR "/README.md";
  std::ostringstream readme;
  readme << file.rdbuf();
  EXPECT_EQ(ReadmeBlock(readme.str(), "<!-- keys in the game -->"), app::KeyMarkdownTable("Key", app::GameKeys()))
      << "README.md's table of the game's keys is not the program's: put the table above there";
  EXPECT_EQ(ReadmeBlock(readme.str(), "<!-- keys in a replay -->"), app::KeyMarkdownTable("Key", app::ReplayKeys()))
      << "README.md's table of a replay's keys is not the program's: put the table above there";
}

}  // namespace
