// lag_probe: how far behind the server the real client's picture of the other players falls.
//
//   lag_probe --port N [--seconds S] [--window W] [--every E] [--record FILE]
//
// Runs the whole client, headless on the real clock, against the development server on
// 127.0.0.1:N for S seconds (default 30). Beside it an observer on a plain socket logs in too and
// notes when each relayed "PlayerTick" arrives. Four times a second the probe compares each
// remote avatar's target with those notes:
//   age     now - arrival of the report the target came from (up to one report period even for a
//           client that keeps up, since a target is only as new as the last report);
//   behind  now - arrival of the oldest report the client has not applied yet, 0 when its target
//           is the newest report: how long the newest position has been waiting for the client.
// It prints one line of figures over the last W seconds (default 10): the avatars, median and
// worst of both in milliseconds, the client's frame rate, the lines it dispatched per second
// against the reports relayed per second, its reconnect attempts, and the processor time of the
// client's thread (the observer's thread not included) as a share of one core. With --every E,
// a line for each E seconds of the window instead, to see whether the figures drift in long play.
// With --record FILE the client records its session as game-client --record does (clock, time
// of day, socket calls, a digest every 60 frames), and the line ends with the file's growth over
// the window in bytes a second: what recording costs.

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "app/game_client.h"
#include "bench/probe_clock.h"
#include "platform/core/clock.h"
#include "record/frame_watch.h"
#include "record/recorder.h"
#include "record/input_layers.h"
#include "record/present_layers.h"
#include "record/socket_layers.h"
#include "record/time_layers.h"
#include "record/window_roles.h"
#include "text/codepage.h"
#include "platform/core/event_loop.h"
#include "platform/headless/window_system.h"
#include "platform/core/timer.h"
#include "protocol/json_reader.h"

namespace {

using probe::Millis;
using probe::SteadyClock;
using probe::ThreadCpuMillis;

// Names outside the three-character pattern the bots use, so that nobody shares them.
constexpr char16_t kClientName[] = u"lagProbe";
constexpr char kObserverName[] = "lagObserver";

struct Options {
  std::uint16_t port = 0;
  double seconds = 30;
  double window = 10;
  double every = 0;  // 0: one line for the whole window
  std::string record;
};

bool ParseNumber(std::string_view text, double& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value > 0;
}

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view name = argv[i], value = argv[i + 1];
    if (name == "--record") {
      options.record = value;
      continue;
    }
    double number = 0;
    if (!ParseNumber(value, number)) return false;
    if (name == "--port" && number < 65536) {
      options.port = static_cast<std::uint16_t>(number);
    } else if (name == "--seconds") {
      options.seconds = number;
    } else if (name == "--window") {
      options.window = number;
    } else if (name == "--every") {
      options.every = number;
    } else {
      return false;
    }
  }
  return argc % 2 == 1 && options.port != 0 && options.window <= options.seconds;
}

// The headless window system with the recording's digest at every 60th presented frame.
class RecordedPresents final : public platform::WindowSystem {
 public:
  RecordedPresents(platform::WindowSystem& inner, record::Recorder& recorder, record::FrameWatch& watch)
      : inner_(inner), recorder_(recorder), watch_(watch) {}
  void PumpInput() override { inner_.PumpInput(); }
  void WaitForInput(platform::Micros timeout) override { inner_.WaitForInput(timeout); }
  void PaintAndPresent() override {
    inner_.PaintAndPresent();
    if (std::optional<record::FrameDigest> digest = watch_.Presented()) record::WriteFrame(recorder_, *digest);
    recorder_.Flush();
  }

 private:
  platform::WindowSystem& inner_;
  record::Recorder& recorder_;
  record::FrameWatch& watch_;
};

// A second player on a plain blocking socket that only listens, noting when each relayed
// position arrives.
class Observer {
 public:
  struct Report {
    SteadyClock::time_point arrival;
    std::int32_t x, y;
  };
  using History = std::unordered_map<std::u16string, std::vector<Report>>;

  explicit Observer(std::uint16_t port) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (fd_ < 0 || connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return;
    const int on = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    thread_ = std::thread([this] { Read(); });
  }
  ~Observer() {
    if (fd_ >= 0) shutdown(fd_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) close(fd_);
  }
  Observer(const Observer&) = delete;
  Observer& operator=(const Observer&) = delete;

  // True once the server has asked for our name and we have answered.
  bool WaitLoggedIn() {
    std::unique_lock lock(mutex_);
    return logged_in_changed_.wait_for(lock, std::chrono::seconds(5), [this] { return logged_in_; });
  }

  template <typename Use>
  void WithHistory(Use use) {
    std::lock_guard lock(mutex_);
    use(static_cast<const History&>(history_));
  }
  std::size_t ReportCount() {
    std::lock_guard lock(mutex_);
    return reports_;
  }

 private:
  void Read() {
    std::string pending;
    char buffer[65536];
    for (;;) {
      const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      const SteadyClock::time_point arrival = SteadyClock::now();
      pending.append(buffer, static_cast<std::size_t>(n));
      std::size_t start = 0;
      for (std::size_t end; (end = pending.find("\r\n", start)) != std::string::npos; start = end + 2) {
        OnLine(std::string_view(pending).substr(start, end - start), arrival);
      }
      pending.erase(0, start);
    }
  }

  void OnLine(std::string_view line, SteadyClock::time_point arrival) {
    const protocol::JsonRef message = protocol::ParseJson(text::FromCodePage(line));
    const protocol::JsonObject* object = protocol::AsObject(message);
    const std::u16string kind = protocol::MemberAsString(object, u"Type");
    if (kind == u"Login") {
      const std::string reply =
          std::string("{\"Type\": \"PlayerConnect\", \"Username\": \"") + kObserverName + "\"}\r\n";
      send(fd_, reply.data(), reply.size(), MSG_NOSIGNAL);
      std::lock_guard lock(mutex_);
      logged_in_ = true;
      logged_in_changed_.notify_all();
    } else if (kind == u"PlayerTick") {
      const auto x = static_cast<std::int32_t>(protocol::MemberAsInteger(object, u"X"));
      const auto y = static_cast<std::int32_t>(protocol::MemberAsInteger(object, u"Y"));
      std::lock_guard lock(mutex_);
      history_[protocol::MemberAsString(object, u"Username")].push_back({arrival, x, y});
      ++reports_;
    }
  }

  int fd_ = -1;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable logged_in_changed_;
  bool logged_in_ = false;
  History history_;
  std::size_t reports_ = 0;
};

struct Spread {
  double median = 0, worst = 0;
};

Spread SpreadOf(std::vector<double> values) {
  if (values.empty()) return {};
  std::sort(values.begin(), values.end());
  return {values[values.size() / 2], values.back()};
}

// Matches each remote avatar's target with the observer's notes. Targets only move forward
// through a player's reports, so each player's search goes on from where the last one matched.
class LagSampler {
 public:
  LagSampler(Observer& observer, const client::ClientState& state) : observer_(observer), state_(state) {}

  void Sample(bool counted) {
    const SteadyClock::time_point now = SteadyClock::now();
    observer_.WithHistory([&](const Observer::History& history) {
      for (const protocol::RemotePlayer& player : state_.connection.roster.Players()) {
        const auto found = history.find(player.name);
        if (found == history.end()) continue;  // the observer itself, which never moves
        const std::vector<Observer::Report>& reports = found->second;
        const std::int32_t x = player.targetLeft, y = player.targetTop;
        std::size_t& cursor = cursors_[player.name];
        std::size_t at = cursor;
        while (at < reports.size() && (reports[at].x != x || reports[at].y != y)) ++at;
        if (at == reports.size()) continue;  // no report applied yet
        // A player standing still repeats its position: the target is then as new as the last
        // report of the run, not the first.
        while (at + 1 < reports.size() && reports[at + 1].x == x && reports[at + 1].y == y) ++at;
        cursor = at;
        if (!counted) continue;
        ages_.push_back(Millis(now - reports[at].arrival));
        behinds_.push_back(at + 1 < reports.size() ? Millis(now - reports[at + 1].arrival) : 0.0);
      }
    });
    if (counted) {
      frame_rates_.push_back(state_.fps);
      avatars_ = std::max(avatars_, state_.connection.roster.Size());
    }
  }

  Spread Age() const { return SpreadOf(ages_); }
  Spread Behind() const { return SpreadOf(behinds_); }
  Spread FrameRate() const {
    if (frame_rates_.empty()) return {};
    std::vector<double> rates = frame_rates_;
    std::sort(rates.begin(), rates.end());
    return {rates[rates.size() / 2], rates.front()};  // median and lowest
  }
  std::size_t Avatars() const { return avatars_; }
  std::size_t Samples() const { return ages_.size(); }
  // Starts a new period of figures; where each player's reports stand is kept.
  void ClearFigures() {
    ages_.clear();
    behinds_.clear();
    frame_rates_.clear();
    avatars_ = 0;
  }

 private:
  Observer& observer_;
  const client::ClientState& state_;
  std::unordered_map<std::u16string, std::size_t> cursors_;
  std::vector<double> ages_, behinds_, frame_rates_;
  std::size_t avatars_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr, "usage: lag_probe --port N [--seconds S] [--window W<=S] [--every E]\n");
    return 2;
  }

  Observer observer(options.port);
  if (!observer.WaitLoggedIn()) {
    std::fprintf(stderr, "lag_probe: no login request from 127.0.0.1:%u\n", options.port);
    return 1;
  }

  std::size_t dispatched = 0, reconnect_attempts = 0, errors = 0;
  auto count_logged = [&](std::string_view line) {
    if (line == "Attempting to Reconnect!") ++reconnect_attempts;
    // Every line the server sends is an object; the roster's own lines are not.
    if (line.starts_with('{')) ++dispatched;
  };

  platform::MonotonicClock system_clock;
  std::unique_ptr<record::Recorder> recorder;
  if (!options.record.empty()) {
    std::string why;
    std::unique_ptr<record::RecordingFile> file = record::RecordingFile::Open(options.record, why);
    if (file == nullptr) {
      std::fprintf(stderr, "lag_probe: cannot write %s: %s\n", options.record.c_str(), why.c_str());
      return 2;
    }
    record::Header header;
    header.clockMicros = record::ClockStepAtOrBefore(system_clock.Now());
    header.wallMicros = platform::SystemWallClock().NowMicros();
    recorder = std::make_unique<record::Recorder>(std::move(file), header);
    recorder->Begin();
  }
  std::optional<record::RecordingClock> recording_clock;
  if (recorder) recording_clock.emplace(system_clock, *recorder);
  platform::EventLoop loop(recorder ? static_cast<platform::Clock&>(*recording_clock) : system_clock);
  platform::HeadlessWindowSystem headless(loop);
  record::FrameWatch watch;
  std::optional<RecordedPresents> recorded_presents;
  if (recorder) recorded_presents.emplace(headless, *recorder, watch);
  loop.SetWindowSystem(recorder ? static_cast<platform::WindowSystem*>(&*recorded_presents) : &headless);
  record::WindowRoles windows;
  std::optional<record::RecordingSocketCalls> recording_calls;
  std::optional<record::RecordingWallClock> recording_wall;
  if (recorder) {
    recording_calls.emplace(platform::SystemSocketCalls(), *recorder);
    recording_wall.emplace(platform::SystemWallClock(), *recorder);
    loop.windowInputGate = record::RecordingInputGate(windows, *recorder);
  }
  loop.SetErrorReporter([&](const std::string& error) {
    if (errors++ == 0) std::fprintf(stderr, "lag_probe: the client reported: %s\n", error.c_str());
  });
  const std::string port_digits = std::to_string(options.port);
  app::GameClient client(loop, app::ClientSettings{.host = u"127.0.0.1",
                                                   .port = text::FromUtf8(port_digits),
                                                   .socketCalls = recorder ? &*recording_calls : nullptr,
                                                   .wallClock = recorder ? &*recording_wall : nullptr,
                                                   .logSink =
                                                       [&](std::string_view line) {
                                                         count_logged(line);
                                                         watch.Logged(line);
                                                       },
                                                   .logToStandardOutput = false});
  windows.Add(record::kGameRole, client.window);
  watch.Watch(client.window);
  client.window.Show();
  client.window.Activate();
  client.state.username = kClientName;

  const SteadyClock::time_point start = SteadyClock::now();
  const auto window_start = start + std::chrono::duration_cast<SteadyClock::duration>(
                                        std::chrono::duration<double>(options.seconds - options.window));
  const auto end =
      start + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(options.seconds));

  LagSampler lag(observer, client.state);
  // Figures of the period since `period_start`.
  SteadyClock::time_point period_start{};
  std::size_t reports_at_start = 0, dispatched_at_start = 0;
  double cpu_at_start = 0;
  std::uint64_t recorded_at_start = 0;
  bool window_open = false;
  const auto start_period = [&](SteadyClock::time_point now) {
    period_start = now;
    reports_at_start = observer.ReportCount();
    dispatched_at_start = dispatched;
    cpu_at_start = ThreadCpuMillis();
    recorded_at_start = recorder ? recorder->BytesWritten() : 0;
    lag.ClearFigures();
  };
  const auto print_period = [&](SteadyClock::time_point now) {
    const double seconds = Millis(now - period_start) / 1000;
    const double cpu_percent = (ThreadCpuMillis() - cpu_at_start) / 10 / seconds;
    const Spread age = lag.Age(), behind = lag.Behind(), fps = lag.FrameRate();
    std::printf(
        "avatars %zu  age median %.0f ms worst %.0f ms  behind median %.0f ms worst %.0f ms  fps median %.0f lowest "
        "%.0f  "
        "dispatched %.0f lines/s  relayed %.0f reports/s  reconnect attempts %zu  samples %zu  cpu %.1f %%%s\n",
        lag.Avatars(), age.median, age.worst, behind.median, behind.worst, fps.median, fps.worst,
        static_cast<double>(dispatched - dispatched_at_start) / seconds,
        static_cast<double>(observer.ReportCount() - reports_at_start) / seconds, reconnect_attempts, lag.Samples(),
        cpu_percent,
        recorder ? ("  recorded " +
                    std::to_string(static_cast<long long>(
                        static_cast<double>(recorder->BytesWritten() - recorded_at_start) / seconds)) +
                    " bytes/s")
                       .c_str()
                 : "");
    std::fflush(stdout);
  };
  platform::Timer sampler(nullptr, loop);
  sampler.SetInterval(250);
  sampler.SetOnTimer([&] {
    const SteadyClock::time_point now = SteadyClock::now();
    if (!window_open && now >= window_start) {
      window_open = true;
      start_period(now);
    }
    if (window_open && options.every > 0 && Millis(now - period_start) >= options.every * 1000) {
      print_period(now);
      start_period(now);
    }
    lag.Sample(window_open);
    if (now >= end) loop.Quit();
  });
  loop.Run();
  if (options.every == 0 || lag.Samples() > 0) print_period(SteadyClock::now());
  return errors == 0 ? 0 : 1;
}
