// game-client's command line: what each one makes the program do before any window opens,
// through the parser and, for the ones that stop there, through the real program; and the
// program started where there is no graphical session.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/replay_seams.h"
#include "record/recording.h"
#include "tests/support/real_programs.h"
#include "tests/support/recording_text.h"

#include <sys/stat.h>

namespace {

using namespace real_programs;

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// "exit CODE: FIRST LINE", or "run" and the options that were given.
std::string Outcome(const app::CommandLine& command) {
  // A command line that stops has its options left out of the text, whatever was parsed before the
  // stop.
  if (command.exit) return "exit " + std::to_string(command.exit->code) + ": " + FirstLine(command.exit->text);
  std::ostringstream outcome;
  outcome << "run";
  if (command.options.host) {
    // The parsed host has no brackets, so they are put back for an address with colons; otherwise
    // ::1 with port 8080 and the bare address ::1:8080 would read the same.
    const bool ipv6 = command.options.host->find(':') != std::string::npos;
    outcome << " " << (ipv6 ? "[" : "") << *command.options.host << (ipv6 ? "]" : "");
  }
  if (command.options.port) outcome << ":" << *command.options.port;
  if (command.options.scale) outcome << " x" << *command.options.scale;
  if (command.options.recordPath) outcome << " record " << *command.options.recordPath;
  if (command.options.replayPath) outcome << " replay " << *command.options.replayPath;
  if (command.options.check) outcome << " check";
  if (command.options.resetWindow) outcome << " reset-window";
  return outcome.str();
}

// The program without any display to open, whatever the test runs under.
void ForgetTheDesktop() {
  // Edits this process's own environment, so it has to run before a child is started, and nothing
  // puts the variables back for later tests. XDG_RUNTIME_DIR goes too because a Wayland client
  // looks there for its socket even when WAYLAND_DISPLAY is unset.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"}) unsetenv(name);
}

// One command line, without the program name, and the text Outcome must give for it. For a row
// that stops, the real program's exit code and output must add up to the same text.
struct Row {
  std::vector<std::string> args;
  std::string outcome;
};

TEST(CommandLine, EachCommandLineRunsTheGameOrStopsWithOneLine) {
  const std::string see_help = " (see game-client --help)";
  // A repeated option replaces the earlier value whole: a:1 followed by b gives b with no port. An
  // error is reported even when -h follows it, as with x:0. The upper limits are tried from both
  // sides: 65535 passes and 65536 does not, 8 passes and 9 does not. The line feed in 'bad host'
  // must come out as the four characters \x0a, or the message would be split and FirstLine would
  // cut it.
  const Row rows[] = {
      {{}, "run"},
      {{"--server", "example.org"}, "run example.org"},
      {{"--server", "game-1.example.org.:9000"}, "run game-1.example.org.:9000"},
      {{"--server=192.168.1.20:65535", "--scale", "1.5"}, "run 192.168.1.20:65535 x1.5"},
      {{"--server", "a:1", "--server", "b"}, "run b"},
      {{"--scale=8"}, "run x8"},
      {{"--help"},
       "exit 0: Usage: game-client [--server HOST[:PORT]] [--scale N] [--record FILE] [--reset-window] [--help] "
       "[--version]"},
      {{"--record", "session.txt", "--server", "a"}, "run a record session.txt"},
      {{"--replay=session.txt", "--check"}, "run replay session.txt check"},
      {{"--record"}, "exit 2: game-client: --record needs FILE" + see_help},
      {{"--replay="}, "exit 2: game-client: --replay needs FILE" + see_help},
      {{"--check"}, "exit 2: game-client: --check needs --replay FILE" + see_help},
      {{"--reset-window", "--server", "h"}, "run h reset-window"},
      {{"--reset-window=yes"}, "exit 2: game-client: unknown option '--reset-window'" + see_help},
      {{"--replay", "s.rec", "--reset-window"},
       "exit 2: game-client: --replay opens the window where the recording has it, not --reset-window" + see_help},
      {{"--record", "a", "--replay", "b"}, "exit 2: game-client: --record and --replay do not go together" + see_help},
      {{"--replay", "b", "--server", "x"},
       "exit 2: game-client: --replay takes the server from the recording, not --server" + see_help},
      {{"--server", "x:0", "-h"},
       "exit 2: game-client: --server 'x:0': the port must be a number from 1 to 65535" + see_help},
      {{"--version"}, "exit 0: game-client " GAME_VERSION},
      {{"--bogus"}, "exit 2: game-client: unknown option '--bogus'" + see_help},
      {{"example.org"}, "exit 2: game-client: unexpected argument 'example.org'" + see_help},
      {{"--server"}, "exit 2: game-client: --server needs HOST[:PORT]" + see_help},
      {{"--scale"}, "exit 2: game-client: --scale needs a number" + see_help},
      {{"--server", ""}, "exit 2: game-client: --server '': the host is empty" + see_help},
      {{"--server", ":8080"}, "exit 2: game-client: --server ':8080': the host is empty" + see_help},
      {{"--server", "host:"},
       "exit 2: game-client: --server 'host:': the port must be a number from 1 to 65535" + see_help},
      {{"--server", "host:65536"},
       "exit 2: game-client: --server 'host:65536': the port must be a number from 1 to 65535" + see_help},
      {{"--server", "host:80x"},
       "exit 2: game-client: --server 'host:80x': the port must be a number from 1 to 65535" + see_help},
      {{"--server", "host:-1"},
       "exit 2: game-client: --server 'host:-1': the port must be a number from 1 to 65535" + see_help},
      {{"--server", "999.1.1.1"},
       "exit 2: game-client: --server '999.1.1.1': '999.1.1.1' is neither a host name nor an IPv4 address" + see_help},
      {{"--server", "bad host\n"},
       "exit 2: game-client: --server 'bad host\\x0a': 'bad host\\x0a' is neither a host name nor an IPv4 address" +
           see_help},
      {{"--server", "a..b"},
       "exit 2: game-client: --server 'a..b': 'a..b' is neither a host name nor an IPv4 address" + see_help},
      {{"--server", "[::1]:8080"}, "run [::1]:8080"},
      {{"--server=[2001:DB8::1]:65535"}, "run [2001:DB8::1]:65535"},
      {{"--server", "[::1]"}, "run [::1]"},
      {{"--server", "::1"}, "run [::1]"},
      {{"--server", "::1:8080"}, "run [::1:8080]"},  // bare, it is all address
      {{"--server", "[::1"}, "exit 2: game-client: --server '[::1': the [ of an IPv6 address has no ]" + see_help},
      {{"--server", "[1.2.3.4]:80"},
       "exit 2: game-client: --server '[1.2.3.4]:80': '1.2.3.4' is not an IPv6 address" + see_help},
      {{"--server", "[]:80"}, "exit 2: game-client: --server '[]:80': '' is not an IPv6 address" + see_help},
      {{"--server", "[::1]8080"},
       "exit 2: game-client: --server '[::1]8080': only :PORT may follow the ] of an IPv6 address" + see_help},
      {{"--server", "[::1]:0"},
       "exit 2: game-client: --server '[::1]:0': the port must be a number from 1 to 65535" + see_help},
      {{"--server", "a:b:c"},
       "exit 2: game-client: --server 'a:b:c': 'a:b:c' is not an IPv6 address (one with a port is written "
       "[ADDRESS]:PORT)" +
           see_help},
      {{"--server", "::1%lo"},
       "exit 2: game-client: --server '::1%lo': '::1%lo' is not an IPv6 address (one with a port is written "
       "[ADDRESS]:PORT)" +
           see_help},
      {{"--scale", "0.5"}, "exit 2: game-client: --scale '0.5': not a number from 1 to 8" + see_help},
      {{"--scale", "9"}, "exit 2: game-client: --scale '9': not a number from 1 to 8" + see_help},
      {{"--scale", "2x"}, "exit 2: game-client: --scale '2x': not a number from 1 to 8" + see_help},
      {{"--scale", "nan"}, "exit 2: game-client: --scale 'nan': not a number from 1 to 8" + see_help},
  };
  ForgetTheDesktop();
  for (const Row& row : rows) {
    const std::vector<std::string_view> args(row.args.begin(), row.args.end());
    const std::string outcome = Outcome(app::ParseCommandLine(args));
    EXPECT_EQ(outcome, row.outcome);
    // A row that runs would go on to open a window, so only the parser is tested for it.
    if (!outcome.starts_with("exit")) continue;

    // The real program prints the same line on the stream that goes with its exit code, and
    // nothing on the other one.
    ChildProcess program(ProgramPath("game-client"), row.args);
    ASSERT_TRUE(program.Started());
    // The wait is bounded, and a program still running gives an empty optional. The ASSERT must
    // stay ahead of the uses of *code below; it ends the whole test, leaving the later rows
    // unchecked.
    const std::optional<int> code = program.WaitForExit(10'000);
    ASSERT_TRUE(code) << outcome;
    std::string stdout_line;
    const bool said_something = program.ReadLine(stdout_line, 0);
    const std::string said = *code == 0 ? stdout_line : FirstLine(program.Stderr());
    EXPECT_EQ("exit " + std::to_string(*code) + ": " + said, row.outcome);
    // With exit 0 stderr must be empty; with another code stdout must not have given even one
    // line.
    EXPECT_EQ(*code == 0 ? program.Stderr().empty() : !said_something, true) << outcome;
  }
}

// A recording's header holds the server as ServerText writes it; the replay takes the host and
// the port back from it, and so would --server.
TEST(CommandLine, TheServerOfARecordingsHeaderComesBackAsItWasGiven) {
  for (const char* host : {"example.org", "127.0.0.1", "::1", "2001:db8::1"}) {
    // A text of ::1:9000 would be parsed as all address, as a row above shows for ::1:8080, so for
    // the IPv6 hosts the checks hold only if ServerText sets the address apart from the port.
    const std::string text = app::ServerText(host, 9000);
    SCOPED_TRACE(text);
    const app::CommandLine command = app::ParseCommandLine({"--server", text});
    EXPECT_EQ(command.options.host, host);
    EXPECT_EQ(command.options.port, 9000);

    const app::ClientChoices choices = app::ChoicesOfRecording(text);
    // Copies each char into one UTF-16 unit, which is right because the hosts here are ASCII. The
    // port is expected as text, not as a number.
    EXPECT_EQ(choices.host, std::u16string(host, host + std::strlen(host)));
    EXPECT_EQ(choices.port, u"9000");
  }
}

TEST(CommandLine, ARecordingThatCannotBeWrittenOrReadIsOneLineAndExit2BeforeAnyWindow) {
  const std::string scratch = testing::TempDir() + "/command_line_recording.txt";
  std::FILE* cut = std::fopen(scratch.c_str(), "wb");
  ASSERT_NE(cut, nullptr);
  // Only the header line is needed, since the version is refused there. The 7 must stay above
  // record::kFormatVersion; otherwise the message expected below no longer applies.
  std::fputs("{\"format\":\"game-client recording\",\"version\":7}\n", cut);
  std::fclose(cut);
  struct Refusal {
    std::vector<std::string> args;
    std::string line;
  };
  // What is no regular file is refused before anything opens it: a pipe would hold the program
  // with no window and no word.
  const std::string pipe = testing::TempDir() + "/command_line_pipe";
  // mkfifo fails if the path exists, and a run that stopped at an ASSERT leaves the pipe behind.
  // The result is ignored because usually there is nothing to remove.
  std::remove(pipe.c_str());
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // In the row with the escape character, the one byte 0x1b must come out as four characters,
  // backslash, x, 1 and b, while the two UTF-8 bytes of the accented letter stay as they are.
  const Refusal rows[] = {
      {{"--record", "/no/such/folder/session.txt"},
       "game-client: cannot write the recording '/no/such/folder/session.txt': No such file or directory"},
      {{"--record", pipe}, "game-client: cannot write the recording '" + pipe + "': it is a pipe, not a file"},
      {{"--record", testing::TempDir()},
       "game-client: cannot write the recording '" + testing::TempDir() + "': it is a folder"},
      {{"--record", "/dev/null"}, "game-client: cannot write the recording '/dev/null': it is a device, not a file"},
      // The path as given, its control characters shown rather than acted on.
      {{"--record", "/no/such/\x1b[31mred/\xc3\xa9.rec"},
       "game-client: cannot write the recording '/no/such/\\x1b[31mred/\xc3\xa9.rec': No such file or directory"},
      {{"--replay", "/no/such/session.txt", "--check"},
       "game-client: cannot read the recording '/no/such/session.txt': No such file or directory"},
      {{"--replay", scratch, "--check"},
       "game-client: " + scratch + ": line 1: made by a newer client (format version 7, this client reads " +
           std::to_string(record::kFormatVersion) + ")"},
  };
  // No display either: the file is looked at first.
  ForgetTheDesktop();
  for (const Refusal& row : rows) {
    ChildProcess program(ProgramPath("game-client"), row.args);
    ASSERT_TRUE(program.Started());
    EXPECT_EQ(program.WaitForExit(10'000), 2) << row.line;
    EXPECT_EQ(program.Stderr(), row.line + "\n");
  }
  std::remove(pipe.c_str());
}

// A divergence quotes the titles as the recording and the replay have them, UTF-8 and all: the
// title's paddle reaches the terminal whole, not as a raw first byte and three escaped ones.
TEST(CommandLine, ADivergenceQuotesTheTitleWithItsUtf8Whole) {
  // Takes a whole recording and changes one digit of a title, so that the replay shows something
  // else than the file says.
  std::string text = RecordingText(std::string(GAME_RECORDINGS_DIR) + "/bots_and_reconnect.rec");
  const std::size_t frame = text.find("{\"k\":\"frame\"");
  // Searching from the first frame passes over any earlier "Ping: ". If there is no frame, the
  // search starts at npos and finds nothing, so the one ASSERT covers both.
  const std::size_t ping = text.find("Ping: ", frame);
  ASSERT_NE(ping, std::string::npos);
  // The 6 is the length of "Ping: ", so this is the first character of the number. A 9 becomes 8
  // and anything else becomes 9, which always changes it and keeps the length: 12 turns into 92.
  text[ping + 6] = text[ping + 6] == '9' ? '8' : '9';  // the latency the title showed
  const std::string path = testing::TempDir() + "/command_line_diverges.rec";
  ASSERT_TRUE(WriteRecordingText(path, text));
  ChildProcess program(ProgramPath("game-client"), {"--replay", path, "--check"});
  ASSERT_TRUE(program.Started());
  // A divergence is exit 1, apart from the 2 of a recording that cannot be read. The limit is
  // longer than elsewhere in these tests because the session has to be replayed first.
  EXPECT_EQ(program.WaitForExit(60'000), 1);
  const std::string said = program.Stderr();
  EXPECT_NE(said.find("title \"\xF0\x9F\x8F\x93Ping: "), std::string::npos) << said;
  // Looks for the escape as printed text, backslash and all: it would appear if the second byte of
  // the paddle were escaped on its own.
  EXPECT_EQ(said.find("\\x9f"), std::string::npos) << said;
}

// A recording asked for by a client that then cannot start leaves the file as it was: an older
// session kept there is not cut to a header.
TEST(CommandLine, ARecordingWhoseClientCannotStartLeavesTheFileAsItWas) {
  // The first path holds a file already, the second must not exist; the two together show that the
  // program neither empties nor creates a file.
  const std::string kept = testing::TempDir() + "/command_line_kept.txt";
  const std::string made = testing::TempDir() + "/command_line_made.txt";
  std::remove(made.c_str());
  std::FILE* file = std::fopen(kept.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fputs("an older session\n", file);
  std::fclose(file);
  ForgetTheDesktop();
  for (const std::string& path : {kept, made}) {
    // These arguments are accepted; what stops the client is the missing display, hence exit 1 and
    // not 2.
    ChildProcess program(ProgramPath("game-client"), {"--record", path, "--server", "localhost:1"});
    ASSERT_TRUE(program.Started());
    EXPECT_EQ(program.WaitForExit(10'000), 1) << program.Stderr();
  }
  std::ifstream read_back(kept);
  std::string line;
  EXPECT_TRUE(std::getline(read_back, line));
  EXPECT_EQ(line, "an older session");
  EXPECT_FALSE(std::ifstream(made).good()) << "no file made for a session that never began";
}

TEST(CommandLine, WithoutAGraphicalSessionTheProgramSaysSoAndExits) {
  ForgetTheDesktop();
  // Nothing named at all (a text console, ssh without -X); then a display nobody serves.
  for (bool names_a_display : {false, true}) {
    // The order of the passes matters: nothing unsets these again within the loop, so the bare
    // environment has to come first. The last argument, 1, overwrites an existing value.
    if (names_a_display) {
      setenv("DISPLAY", ":1023", 1);
      setenv("XDG_RUNTIME_DIR", testing::TempDir().c_str(), 1);
    }
    ChildProcess program(ProgramPath("game-client"), {"--server", "localhost:1"});
    ASSERT_TRUE(program.Started());
    EXPECT_EQ(program.WaitForExit(10'000), 1);
    const std::string error = program.Stderr();
    // The first line feed must be the last character, which rules out a second line and a missing
    // end. An empty text would pass, as npos equals the wrapped size() - 1, but the next check
    // refuses it.
    EXPECT_EQ(error.find('\n'), error.size() - 1) << "one line: " << error;
    EXPECT_TRUE(error.starts_with("game-client: needs a graphical session (X11 or Wayland)")) << error;
  }
}

}  // namespace
