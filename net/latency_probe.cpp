#include "latency_probe.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <string_view>

#include "line_transport.h"
#include "silence_watch.h"
#include "protocol/rounding.h"
#include "protocol/json_reader.h"
#include "protocol/message_formats.h"

namespace net {

namespace {

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
std::int64_t DaysFromEpoch(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

constexpr double kUnixDay = 25569.0;  // 1970-01-01 counted from 1899-12-30
constexpr double kMillisPerDay = 86'400'000.0;
constexpr std::int64_t kMillisPerDayWhole = 86'400'000;

// When the Ping that carried exactly `epoc` went out, if it is one still waiting for its Pong.
std::optional<platform::Micros> SentAt(const client::ServerLiveness& liveness, std::int64_t epoc) {
  for (const client::PingInFlight& ping : liveness.pingsInFlight) {
    if (ping.epoc == epoc) return ping.sentAt;
  }
  return std::nullopt;
}

// Digits only: our pings carry the clock as a plain count of milliseconds.
bool IsWholeNumber(std::u16string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

}  // namespace

std::int64_t EpochMillisAt(const UtcTime& t) {
  const double days =
      static_cast<double>(DaysFromEpoch(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day))) +
      kUnixDay;
  const double fraction =
      static_cast<double>(t.hour * 3'600'000 + t.minute * 60'000 + t.second * 1'000 + t.millisecond) / kMillisPerDay;
  const double day_number = days + fraction;
  return static_cast<std::int64_t>(std::fabs(day_number - kUnixDay) * kMillisPerDay);
}

std::int64_t EpochMillis(const platform::WallClock& clock) {
  using namespace std::chrono;
  // The calendar fields of the clock in UTC, as the system's time of day gives them.
  const sys_time<microseconds> now{microseconds(clock.NowMicros())};
  const sys_days day = floor<days>(now);
  const year_month_day date{day};
  const hh_mm_ss<milliseconds> time{floor<milliseconds>(now - day)};
  return EpochMillisAt({static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
                        static_cast<int>(static_cast<unsigned>(date.day())), static_cast<int>(time.hours().count()),
                        static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()),
                        static_cast<int>(time.subseconds().count())});
}

void SendPing(const Link& link, platform::Micros now, const platform::WallClock& clock) {
  const std::int64_t epoc = EpochMillis(clock);
  if (link.state.rules.noticeSilentLinks) NotePingSent(link.state.connection.liveness, epoc, now);
  SendLine(link, protocol::FormatPing(epoc));
}

PongOutcome HandlePong(client::ClientState& state, client::StatusDisplay& status, platform::Micros now,
                       const platform::WallClock& clock) {
  const protocol::JsonObject* pong = protocol::AsObject(state.connection.lastMessage);
  const std::int64_t epoc = protocol::MemberAsInteger(pong, u"epoc");
  // Read for every Pong, as it always was: a recorded session replays its reads of the time of
  // day one by one.
  const std::int64_t wall_now = EpochMillis(clock);
  // Only our own clock, sent back, makes a latency: an "epoc" that is missing, empty, not a
  // whole number or more than a day from now would show as a nonsense ping.
  if (!IsWholeNumber(protocol::MemberAsString(pong, u"epoc"))) return PongOutcome::kIgnored;
  std::uint64_t distance = 0;
  const std::optional<platform::Micros> sent =
      state.rules.latencyOnTheLoopClock ? SentAt(state.connection.liveness, epoc) : std::nullopt;
  if (sent) {
    // The Ping it answers went out at `sent` on the loop's clock, which goes on at the same pace
    // whatever the time of day does: a clock set back or forward while the Ping waited is no
    // latency.
    distance = static_cast<std::uint64_t>(std::max<platform::Micros>(0, now - *sent) / 1000);
  } else {
    if (epoc < wall_now - kMillisPerDayWhole || epoc > wall_now + kMillisPerDayWhole) return PongOutcome::kIgnored;
    // Two's complement throughout, so an "epoc" at the ends of the range cannot overflow.
    distance = static_cast<std::uint64_t>(epoc) - static_cast<std::uint64_t>(wall_now);
    if (static_cast<std::int64_t>(distance) < 0) distance = 0 - distance;
  }
  state.ping = protocol::Low32(static_cast<std::int64_t>(distance));
  state.pingWait = 0;
  if (state.rules.noticeSilentLinks) NotePongReceived(state.connection.liveness, epoc);
  status.RefreshStatusTitle();
  return PongOutcome::kMeasured;
}

}  // namespace net
