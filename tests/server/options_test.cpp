/*
 * Runs ParseCommandLine on argument lists without the program name and checks the action it
 * chooses, the options it fills in and whether it explains a refusal. One test pins the defaults,
 * one sets every option at once, and a table walks the edges of each accepted range. Nothing is
 * bound or started here.
 */
#include "server/options.h"

#include <gtest/gtest.h>

#include <string>

namespace server {
namespace {

using Action = CommandLine::Action;

TEST(OptionsTest, DefaultsServeTheClientOnThisMachine) {
  CommandLine command = ParseCommandLine({});
  ASSERT_EQ(command.action, Action::kRun);
  EXPECT_EQ(command.options.bindAddress.to_string(), "127.0.0.1");
  EXPECT_EQ(command.options.port, 8080);
  EXPECT_EQ(command.options.bots, 0);
  EXPECT_FALSE(command.options.logReceivedLines);
}

TEST(OptionsTest, ReadsEveryOption) {
  // Port 0 must be accepted: binding to it lets the system pick a free port.
  CommandLine command = ParseCommandLine({"--bind", "0.0.0.0", "--port", "0", "--bots", "5", "--log"});
  ASSERT_EQ(command.action, Action::kRun) << command.error;
  EXPECT_EQ(command.options.bindAddress.to_string(), "0.0.0.0");
  EXPECT_EQ(command.options.port, 0);
  EXPECT_EQ(command.options.bots, 5);
  EXPECT_TRUE(command.options.logReceivedLines);
  // The bind address may be IPv6 too.
  EXPECT_EQ(ParseCommandLine({"--bind", "::1"}).options.bindAddress.to_string(), "::1");
}

struct CommandCase {
  std::vector<std::string_view> args;
  Action action;
};

TEST(OptionsTest, RefusesWhatItCannotUse) {
  // The pairs 65535 and 65536, and 500 and 501, sit on either side of the upper limits for port
  // and bots. A number must be the whole argument, so "80x" is refused, and --bind takes literal
  // addresses only, so a host name such as "localhost" is refused as well. A request for help wins
  // even after a valid option.
  const CommandCase cases[] = {
      {{"--help"}, Action::kShowHelp},
      {{"--port", "1", "-h"}, Action::kShowHelp},
      {{"--version"}, Action::kShowVersion},
      {{"--port", "65535"}, Action::kRun},
      {{"--port", "65536"}, Action::kRefuse},
      {{"--port", "-1"}, Action::kRefuse},
      {{"--port", "80x"}, Action::kRefuse},
      {{"--port", ""}, Action::kRefuse},
      {{"--port"}, Action::kRefuse},
      {{"--bots", "500"}, Action::kRun},
      {{"--bots", "501"}, Action::kRefuse},
      {{"--bots", "-1"}, Action::kRefuse},
      {{"--bind", "localhost"}, Action::kRefuse},
      {{"--bind", "999.1.1.1"}, Action::kRefuse},
      {{"--verbose"}, Action::kRefuse},
      {{"8080"}, Action::kRefuse},
  };
  for (const CommandCase& test : cases) {
    std::string shown;
    for (std::string_view arg : test.args) shown += std::string(arg) + " ";
    CommandLine command = ParseCommandLine(test.args);
    EXPECT_EQ(command.action, test.action) << shown;
    // An error text must be present exactly when the command is refused.
    EXPECT_EQ(command.error.empty(), test.action != Action::kRefuse) << shown;
  }
}

}  // namespace
}  // namespace server
