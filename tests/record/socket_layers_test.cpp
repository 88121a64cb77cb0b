// The recording's layer at the socket calls and the name look-up against the replay's: what the
// one writes down, the other answers, call for call, the look-up's addresses and a race's looks
// at its connects included; and a replay that connects elsewhere or looks at another socket
// than the recording did is a divergence.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/event_loop.h"
#include "record/recorder.h"
#include "record/recording.h"
#include "record/recording_file.h"
#include "record/lookup_layers.h"
#include "record/replayer.h"
#include "record/socket_layers.h"
#include "record/time_layers.h"
#include "tests/support/recording_text.h"
#include "tests/support/ip_address_printer.h"
#include "tests/support/scripted_resolver.h"
#include "tests/support/scripted_socket_calls.h"

namespace {

using platform::AddressFamily;
using platform::Endpoint;
using platform::IpAddress;
using platform::SocketCalls;

// The expected strings in the tests below spell port 8080 out, so a change here must be made there
// too.
const Endpoint kV4{LoopbackAddress(), 8080};
const Endpoint kV6{Ipv6LoopbackAddress(), 8080};

// A race as the socket client makes it: 127.0.0.1 under way, then refused; ::1 under way, then
// up; a look at the winner and a line sent. What each call answered, as text.
std::vector<std::string> Race(SocketCalls& calls, const Endpoint& second = kV6) {
  std::vector<std::string> answers;
  // Each call leaves its label, its result and the error code, as in "connect 1 e0", so two runs
  // compare as plain lists and a failure shows which call differed.
  const auto answer = [&answers](const std::string& what, const SocketCalls::CallError& error) {
    answers.push_back(what + " e" + std::to_string(error.code));
  };
  SocketCalls::CallError error;
  const SocketCalls::Socket first = calls.OpenStream(AddressFamily::kIpv4, error);
  answer("open " + std::to_string(first), error);
  answer("nonblock " + std::to_string(calls.SetNonBlocking(first, error)), error);
  answer("connect " + std::to_string(calls.Connect(first, kV4, error)), error);
  const auto look = [&](SocketCalls::Socket socket) {
    // Without the reset, a code left by an earlier call would show in this answer whenever the
    // call leaves `error` untouched.
    error = {};
    answer("check " + std::to_string(static_cast<int>(calls.CheckConnect(socket, error))), error);
  };
  look(first);
  const SocketCalls::Socket other = calls.OpenStream(AddressFamily::kIpv6, error);
  answer("open " + std::to_string(other), error);
  error = {};
  // The only call that `second` changes: with another endpoint the same calls still come in the
  // same order.
  answer("connect " + std::to_string(calls.Connect(other, second, error)), error);
  look(other);
  char buffer[16];
  error = {};
  answer("peek " + std::to_string(calls.Receive(other, buffer, sizeof buffer, true, error)), error);
  error = {};
  answer("send " + std::to_string(calls.Send(other, "hi\r\n", 4, error)), error);
  return answers;
}

// gtest builds a new fixture for each test, so the scripted network and resolver start afresh and
// both tests record the same race.
class SocketLayers : public testing::Test {
 protected:
  // Records the look-up's answer and the race; the file's text.
  std::string Record() {
    network_.addresses[kV4.Text()].progress = SocketCalls::ConnectProgress::kFailed;
    network_.addresses[kV6.Text()].progress = SocketCalls::ConnectProgress::kUp;
    const std::string path = testing::TempDir() + "/socket_layers_test.txt";
    std::string why;
    record::Header header;
    header.server = "game.example:8080";
    {
      record::Recorder recorder(record::RecordingFile::Open(path, why), header);
      recorder.Begin();
      record::RecordingSocketCalls calls(network_, recorder);
      record::RecordingResolver resolver(names_, recorder);
      // The clock reads 0 before the look-up and is not read again until the race is over, which
      // is why the progress line is expected with "t":0.
      recorder.ClockRead(0);
      resolver.LookUp("game.example", [this](std::vector<IpAddress> addresses) { looked_up_ = addresses; });
      // The addresses are handed over only after the look-up is asked for and before the race
      // starts; the replay test keeps the same order.
      names_.AnswerNext({LoopbackAddress(), Ipv6LoopbackAddress()});
      answers_ = Race(calls);
      recorder.ClockRead(1000);
      recorder.ClockRead(2000);
      EXPECT_EQ(recorder.Finish(), std::nullopt);
    }
    const std::string text = RecordingText(path);
    std::remove(path.c_str());
    return text;
  }

  ScriptedSocketCalls network_;
  ScriptedResolver names_;
  std::vector<IpAddress> looked_up_;
  std::vector<std::string> answers_;
};

TEST_F(SocketLayers, TheReplayAnswersEachCallAndTheLookUpAsTheRecordingWroteThem) {
  const std::string text = Record();
  EXPECT_NE(text.find("\"addresses\":\"127.0.0.1 ::1\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"k\":\"progress\",\"t\":0,\"s\":4,\"state\":\"up\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"to\":\"[::1]:8080\""), std::string::npos) << text;
  record::RecordingReader reader(record::LineSource::FromText(text));
  ASSERT_TRUE(reader.ReadHeader()) << *reader.Error();

  record::Replayer replayer(reader);
  record::ReplayClock clock(replayer);
  record::ReplaySocketCalls calls(replayer);
  record::ReplayResolver resolver(replayer);
  record::WindowRoles windows;
  platform::EventLoop loop(clock);
  // The loop runs on the replay's clock and is attached before the look-up, so that the pass below
  // can deliver the recorded answer.
  replayer.Attach(loop, windows);
  std::vector<IpAddress> replayed;
  resolver.LookUp("game.example", [&replayed](std::vector<IpAddress> addresses) { replayed = addresses; });
  loop.ProcessMessages();
  EXPECT_EQ(replayed, looked_up_);
  // The comparison above would also hold if both lists were empty; the literal addresses rule that
  // out.
  EXPECT_EQ(replayed, (std::vector<IpAddress>{LoopbackAddress(), Ipv6LoopbackAddress()}));
  EXPECT_EQ(Race(calls), answers_);
  // Comes after the last replayed call and before Divergence() is read, so that whatever it finds
  // fails the expectation below.
  replayer.CheckAllServed();
  EXPECT_EQ(replayer.Divergence(), std::nullopt);
}

TEST_F(SocketLayers, AReplayThatConnectsElsewhereDiverges) {
  record::RecordingReader reader(record::LineSource::FromText(Record()));
  ASSERT_TRUE(reader.ReadHeader()) << *reader.Error();
  record::Replayer replayer(reader);
  record::ReplaySocketCalls calls(replayer);
  // The address is the recorded one and only the port differs, 8081 for 8080, so the port alone
  // must be enough. The first connect still matches, and the answers are dropped because only the
  // divergence counts.
  Race(calls, Endpoint{Ipv6LoopbackAddress(), 8081});
  ASSERT_TRUE(replayer.Divergence());
  EXPECT_NE(replayer.Divergence()->find("connects to [::1]:8081 where the recording connected to [::1]:8080"),
            std::string::npos)
      << *replayer.Divergence();
}

}  // namespace
