// The ping every second, the latency taken from a "Pong", and the clock both ends use.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <string>

#include "tests/support/headless_client_helpers.h"
#include "net/latency_probe.h"
#include "text/codepage.h"
#include "protocol/decimal_text.h"
#include "protocol/json_reader.h"

namespace {

struct InstantCase {
  net::UtcTime time;
  std::int64_t exact;  // milliseconds from 1970-01-01 00:00:00 UTC, counted exactly
};

// The result may be one millisecond short but not over. For 22:13:20.999 on 2023-11-14, both
// 1'700'000'000'998 and 1'700'000'000'999 pass.
TEST(EpochMillis, CountsFrom1970OneBelowAtWorstAndNeverAbove) {
  const InstantCase cases[] = {
      {{2023, 11, 14, 22, 13, 20, 0}, 1'700'000'000'000},
      {{2023, 11, 14, 22, 13, 20, 999}, 1'700'000'000'999},
      {{1970, 1, 1, 0, 0, 0, 0}, 0},
      {{1970, 1, 1, 0, 0, 0, 1}, 1},
      {{2000, 1, 1, 0, 0, 0, 1}, 946'684'800'001},
      {{2024, 2, 29, 12, 0, 0, 0}, 1'709'208'000'000},  // a leap day
      {{2038, 1, 19, 3, 14, 8, 0}, 2'147'483'648'000},  // past 2^31 seconds
      {{2100, 3, 1, 0, 0, 0, 0}, 4'107'542'400'000},    // 2100 is no leap year
      // Before 1970 the count is the distance to 1970, so it stays positive.
      {{1969, 12, 31, 23, 59, 59, 0}, 1'000},
      {{1900, 1, 1, 0, 0, 0, 0}, 2'208'988'800'000},
  };
  for (const InstantCase& test : cases) {
    const net::UtcTime& t = test.time;
    SCOPED_TRACE(testing::Message() << t.year << "-" << t.month << "-" << t.day << " " << t.hour << ":" << t.minute
                                    << ":" << t.second << "." << t.millisecond);
    const std::int64_t millis = net::EpochMillisAt(t);
    EXPECT_LE(millis, test.exact);
    EXPECT_GE(millis, test.exact - 1);
  }
}

// The reading is held between two readings of the system clock. The lower bound gives way by one
// millisecond because the count may be that much short.
TEST(EpochMillis, ReadsTheSystemClock) {
  using std::chrono::duration_cast;
  using std::chrono::milliseconds;
  using std::chrono::system_clock;
  const std::int64_t before = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  const std::int64_t now = net::EpochMillis();
  const std::int64_t after = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  EXPECT_GE(now, before - 1);
  EXPECT_LE(now, after);
}

// At 999 ms nothing has been sent, and one more millisecond brings the first ping. The next 2000
// ms must then bring exactly two more.
TEST(Ping, OneEverySecondCarryingTheClock) {
  HeadlessClient game;
  ASSERT_TRUE(game.AcceptConnection());
  game.RunForMs(999);
  EXPECT_EQ(game.server.ReadAvailable(), "");
  game.RunForMs(1);
  std::string line;
  ASSERT_TRUE(game.server.ReadLine(line));
  // The whole line must match, including the space after the comma and the quotes around the
  // number.
  const std::regex ping(R"re(\{"Type":"Ping", "epoc":"(\d+)"\})re");
  std::smatch digits;
  ASSERT_TRUE(std::regex_match(line, digits, ping)) << line;
  // Waiting here runs on the test's virtual clock, but the epoc comes from the real time of day,
  // hence the wide tolerance.
  EXPECT_NEAR(static_cast<double>(std::stoll(digits[1])), static_cast<double>(net::EpochMillis()), 5000.0);

  game.RunForMs(2000);
  ASSERT_TRUE(game.server.ReadLine(line));
  EXPECT_TRUE(std::regex_match(line, ping)) << line;
  ASSERT_TRUE(game.server.ReadLine(line));
  EXPECT_TRUE(std::regex_match(line, ping)) << line;
  EXPECT_FALSE(game.server.ReadLine(line, 0));
}

TEST(Ping, APongEchoingOurPingGivesTheRoundTrip) {
  HeadlessClient game;
  game.Activate();
  ASSERT_TRUE(game.AcceptConnection());
  std::string ping;
  ASSERT_TRUE(RunUntilServerReads(game, "{\"Type\":\"Ping\"", ping));
  // This takes everything from "epoc" to the end of the line, closing brace included, so the Pong
  // built from it needs no brace of its own.
  const std::string epoc = ping.substr(ping.find("\"epoc\":"));
  const std::string pong = "{\"Type\":\"Pong\", " + epoc;
  ASSERT_TRUE(game.server.Send(pong + "\r\n"));
  // The line's appearance in the log is the sign that the client has received the Pong.
  ASSERT_TRUE(game.RunUntil([&] { return CountLogged(game, pong) == 1; }));

  EXPECT_GE(game.State().ping, 0);
  EXPECT_LT(game.State().ping, 2000) << "only real time has passed, and little of it";
  EXPECT_NE(game.Window().Caption().find(u"Ping: " + protocol::DecimalText(game.State().ping) + u" |"),
            std::u16string::npos);
}

// `message` builds the Pong from the current time, because a fixed epoc would soon be more than a
// day old and be ignored.
struct PongCase {
  const char* name;
  std::string (*message)(std::int64_t now);
  // The latency it gives when handled at `now` (the real clock moves on a little meanwhile), or
  // kIgnored when the Pong changes nothing.
  std::int64_t (*latency)(std::int64_t now);
};

// A latency is a distance and so not negative, which leaves -1 free as a marker.
constexpr std::int64_t kIgnored = -1;
// A value other than zero, so that an ignored Pong can be told from one that set the ping to 0.
constexpr std::int32_t kEarlierPing = 77;

std::string Pong(std::int64_t epoc) { return "{\"Type\":\"Pong\",\"epoc\":\"" + std::to_string(epoc) + "\"}"; }
// `epoc_member` brings its own leading comma, so an empty string gives a valid object without an
// epoc.
std::string PongWith(const char* epoc_member) { return std::string("{\"Type\":\"Pong\"") + epoc_member + "}"; }

// An epoc 100'000 ms ahead gives 100'000, not a negative number, and a distance of more than a day
// is ignored. The cases near that limit stay 5000 ms away from it, so the time that passes during
// the test cannot push them across. The smallest 64-bit number matters because subtracting it from
// the current time does not fit in 64 bits.
TEST(Pong, TheLatencyIsTheDistanceToOurOwnClockEitherWayAndAnythingElseIsIgnored) {
  constexpr std::int64_t kDay = 86'400'000;
  const auto ignored = [](std::int64_t) { return kIgnored; };
  const PongCase cases[] = {
      {"sent 40 ms ago", [](std::int64_t now) { return Pong(now - 40); },
       [](std::int64_t) -> std::int64_t { return 40; }},
      {"ahead of our clock", [](std::int64_t now) { return Pong(now + 100'000); },
       [](std::int64_t) -> std::int64_t { return 100'000; }},
      {"epoc as a JSON number",
       [](std::int64_t now) { return "{\"Type\":\"Pong\",\"epoc\":" + std::to_string(now - 7) + "}"; },
       [](std::int64_t) -> std::int64_t { return 7; }},
      {"almost a day behind", [](std::int64_t now) { return Pong(now - kDay + 5000); },
       [](std::int64_t) -> std::int64_t { return kDay - 5000; }},
      {"no epoc", [](std::int64_t) { return PongWith(""); }, ignored},
      {"empty epoc", [](std::int64_t) { return PongWith(",\"epoc\":\"\""); }, ignored},
      {"zero", [](std::int64_t) { return PongWith(",\"epoc\":\"0\""); }, ignored},
      {"words", [](std::int64_t) { return PongWith(",\"epoc\":\"soon\""); }, ignored},
      {"a fraction", [](std::int64_t now) { return PongWith((",\"epoc\":\"" + std::to_string(now) + ".5\"").c_str()); },
       ignored},
      {"the largest 64-bit number", [](std::int64_t) { return PongWith(",\"epoc\":\"9223372036854775807\""); },
       ignored},
      {"the smallest 64-bit number", [](std::int64_t) { return PongWith(",\"epoc\":\"-9223372036854775808\""); },
       ignored},
      {"over a day behind", [](std::int64_t now) { return Pong(now - kDay - 5000); }, ignored},
      {"over a day ahead", [](std::int64_t now) { return Pong(now + kDay + 5000); }, ignored},
  };
  for (const PongCase& test : cases) {
    SCOPED_TRACE(test.name);
    HeadlessClient game;
    game.State().ping = kEarlierPing;
    const std::int64_t now = net::EpochMillis();
    // The message is put in place directly, so HandlePong is tested without a connection or a
    // dispatch tick.
    game.State().connection.lastMessage = protocol::ParseJson(text::FromUtf8(test.message(now)));
    net::HandlePong(game.Window().state, game.Window(), game.clock.Now());
    if (test.latency(now) == kIgnored) {
      EXPECT_EQ(game.State().ping, kEarlierPing);
      continue;
    }
    // HandlePong reads the clock later than `now` was taken, so the result may differ by the real
    // time in between.
    EXPECT_LE(std::abs(game.State().ping - test.latency(now)), 1000) << "ping " << game.State().ping;
    EXPECT_NE(game.Window().Caption().find(u"Ping: " + protocol::DecimalText(game.State().ping) + u" |"),
              std::u16string::npos);
  }
}

// A time of day the test sets, as the system's is set by a person or a time server.
class SteppedWallClock final : public platform::WallClock {
 public:
  std::int64_t NowMicros() const override { return micros; }
  // In microseconds, unlike the epoc, which is in milliseconds.
  std::int64_t micros = 1'797'599'007'500'000;
};

// Judged by the time of day alone, an hour back would show 3'599'960 ms and an hour forward
// 3'600'040 ms, and thirty days back would be ignored as more than a day away. Each must give
// about 40 ms instead.
TEST(Pong, AClockSetBackOrForwardWhileAPingWaitsIsNoLatency) {
  constexpr std::int64_t kHourMicros = 3'600'000'000;
  for (const std::int64_t step : {-kHourMicros, kHourMicros, -30 * 24 * kHourMicros}) {
    SCOPED_TRACE(step);
    // Declared before the client, which is given a pointer to it, so that it is destroyed after
    // the client.
    SteppedWallClock wall;
    app::ClientSettings settings;
    settings.wallClock = &wall;
    HeadlessClient game(settings);
    game.Activate();
    ASSERT_TRUE(game.AcceptConnection());
    std::string ping;
    ASSERT_TRUE(RunUntilServerReads(game, "{\"Type\":\"Ping\"", ping));
    // The Pong comes back 40 ms later on the loop's clock, the time of day stepped meanwhile.
    wall.micros += step + 40'000;
    // This moves the loop's clock by the 40 ms that the latency must at least show.
    game.RunForMs(40);
    const std::string pong = "{\"Type\":\"Pong\", " + ping.substr(ping.find("\"epoc\":"));
    ASSERT_TRUE(game.server.Send(pong + "\r\n"));
    ASSERT_TRUE(game.RunUntil([&] { return CountLogged(game, pong) == 1; }));
    // The wait for the Pong to arrive over loopback is part of the latency, a few steps at most.
    EXPECT_GE(game.State().ping, 40);
    EXPECT_LT(game.State().ping, 500) << "the time of day's step is not shown";
    EXPECT_NE(game.Window().Caption().find(u"Ping: " + protocol::DecimalText(game.State().ping) + u" |"),
              std::u16string::npos);
  }
}

}  // namespace
