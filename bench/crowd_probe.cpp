// crowd_probe: the real client against a full server.
//
//   crowd_probe --client PATH [--players N] [--seconds S] [--settle S]
//
// Plays a scripted server on 127.0.0.1 and starts the client at PATH against it, its standard
// output on a pipe that the probe reads (every received line is logged there, as in play). Once
// the client connects, the server announces N players (default 10,000, the roster's limit), then
// reports a position for each of them every 200 ms, spread evenly over the period (N * 5 lines a
// second), and every 2 s puts a "Login" behind the reports. After S of settling (default 5) it
// measures for S seconds (default 30):
//   fps         the frame rate in the client's title, read once a second (median and lowest);
//   lines       reported positions sent a second, and lines the client logged a second;
//   log delay   from sending a position to the client logging it (median, 99th percentile and
//               worst, ms): a line is handled in the tick it arrives in when this stays within a
//               tick or two;
//   backlog     the most lines sent and not yet logged;
//   login       from sending a "Login" to its answer arriving (median and worst, ms);
//   cpu         the client process's processor time, as a share of one core;
// and then the frame rate of each second.
// The title is read with xdotool on the DISPLAY the client uses.

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/probe_clock.h"

namespace {

using probe::Millis;
using probe::SteadyClock;

struct Options {
  std::string client;
  int players = 10'000;
  double seconds = 30;
  double settle = 5;
};

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view name = argv[i], value = argv[i + 1];
    double number = 0;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    const bool numeric = error == std::errc() && end == value.data() + value.size() && number > 0;
    if (name == "--client") {
      options.client = value;
    } else if (name == "--players" && numeric && number <= 1'000'000) {
      options.players = static_cast<int>(number);
    } else if (name == "--seconds" && numeric) {
      options.seconds = number;
    } else if (name == "--settle" && numeric) {
      options.settle = number;
    } else {
      return false;
    }
  }
  return !options.client.empty() && argc % 2 == 1;
}

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

// Appends the name of player i: "c" and its number.
void AppendName(std::string& out, int i) {
  out += 'c';
  out += std::to_string(i);
}

void AppendTickLine(std::string& out, int player, int x, int y) {
  out += R"({"Type":"PlayerTick","Username":")";
  AppendName(out, player);
  out += R"(","X":)";
  out += std::to_string(x);
  out += R"(,"Y":)";
  out += std::to_string(y);
  out += "}\r\n";
}

// What the readers of the client's output and of its socket note while the server sends.
class Notes {
 public:
  // `count` position lines sent at `at`.
  void Sent(std::int64_t count, SteadyClock::time_point at) {
    std::lock_guard lock(mutex_);
    sent_ += count;
    batches_.push_back({sent_, at});
  }
  // One position line logged by the client at `at`.
  void Logged(SteadyClock::time_point at) {
    std::lock_guard lock(mutex_);
    ++logged_;
    while (!batches_.empty() && batches_.front().through < logged_) batches_.pop_front();
    if (!batches_.empty() && measuring_) delays_.push_back(Millis(at - batches_.front().at));
    backlog_ = std::max(backlog_, sent_ - logged_);
  }
  void LoginSent(SteadyClock::time_point at) {
    std::lock_guard lock(mutex_);
    logins_.push_back(at);
  }
  void LoginAnswered(SteadyClock::time_point at) {
    std::lock_guard lock(mutex_);
    if (logins_.empty()) return;
    if (measuring_) login_delays_.push_back(Millis(at - logins_.front()));
    logins_.pop_front();
  }
  void StartMeasuring() {
    std::lock_guard lock(mutex_);
    measuring_ = true;
    delays_.clear();
    login_delays_.clear();
    backlog_ = sent_ - logged_;
    sent_at_start_ = sent_;
    logged_at_start_ = logged_;
  }

  struct Figures {
    std::int64_t sent, logged, backlog;
    std::vector<double> delays, loginDelays;
  };
  Figures Take() {
    std::lock_guard lock(mutex_);
    return {sent_ - sent_at_start_, logged_ - logged_at_start_, backlog_, delays_, login_delays_};
  }

 private:
  struct Batch {
    std::int64_t through;  // the count of lines sent once this batch was
    SteadyClock::time_point at;
  };
  std::mutex mutex_;
  std::deque<Batch> batches_;
  std::deque<SteadyClock::time_point> logins_;
  std::int64_t sent_ = 0, logged_ = 0, backlog_ = 0, sent_at_start_ = 0, logged_at_start_ = 0;
  bool measuring_ = false;
  std::vector<double> delays_, login_delays_;
};

// Calls `on_line` for every line read from `fd` until it closes.
template <typename OnLine>
void ReadLines(int fd, OnLine on_line) {
  std::string pending;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) return;
    const auto now = SteadyClock::now();
    pending.append(buffer, static_cast<std::size_t>(got));
    std::size_t start = 0;
    for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
      on_line(std::string_view(pending).substr(start, end - start), now);
    }
    pending.erase(0, start);
  }
}

// The frame rate in the title of the client's game window, or -1.
int TitleFps(pid_t client) {
  std::string command = "xdotool search --pid ";
  command += std::to_string(client);
  command += " --name 'FPS: ' getwindowname %@ 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  char line[512];
  int fps = -1;
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    const char* at = std::strstr(line, "FPS: ");
    if (at != nullptr) fps = std::atoi(at + 5);
  }
  pclose(pipe);
  return fps;
}

double ProcessCpuMillis(pid_t pid) {
  std::string path = "/proc/";
  path += std::to_string(pid);
  path += "/stat";
  FILE* file = std::fopen(path.c_str(), "r");
  if (file == nullptr) return 0;
  char text[1024] = {};
  const std::size_t got = std::fread(text, 1, sizeof text - 1, file);
  std::fclose(file);
  text[got] = '\0';
  // utime and stime are the 12th and 13th fields after the ")" that ends the name.
  const char* rest = std::strrchr(text, ')');
  if (rest == nullptr) return 0;
  unsigned long long utime = 0, stime = 0;
  if (std::sscanf(rest + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) != 2) return 0;
  return static_cast<double>(utime + stime) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

bool SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr, "usage: crowd_probe --client PATH [--players N] [--seconds S] [--settle S]\n");
    return 2;
  }
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(listener, 1) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    std::perror("crowd_probe: listen");
    return 1;
  }
  std::string server = "127.0.0.1:";
  server += std::to_string(ntohs(address.sin_port));

  int output[2];
  if (pipe(output) != 0) return 1;
  const pid_t client = fork();
  if (client == 0) {
    dup2(output[1], STDOUT_FILENO);
    close(output[0]);
    close(output[1]);
    close(listener);
    execl(options.client.c_str(), options.client.c_str(), "--server", server.c_str(), static_cast<char*>(nullptr));
    std::perror("crowd_probe: exec");
    _exit(127);
  }
  close(output[1]);

  Notes notes;
  std::thread log_reader([&notes, fd = output[0]] {
    ReadLines(fd, [&notes](std::string_view line, SteadyClock::time_point at) {
      if (line.find("\"PlayerTick\"") != std::string_view::npos) notes.Logged(at);
    });
  });

  const int connection = accept(listener, nullptr, nullptr);
  close(listener);
  if (connection < 0) {
    std::perror("crowd_probe: accept");
    return 1;
  }
  const int on = 1;
  setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  std::thread socket_reader([&notes, connection] {
    ReadLines(connection, [&notes](std::string_view line, SteadyClock::time_point at) {
      if (line.find("PlayerConnect") != std::string_view::npos) notes.LoginAnswered(at);
    });
  });

  std::string announce;
  for (int i = 0; i < options.players; ++i) {
    announce += R"({"Type":"PlayerConnect","Username":")";
    AppendName(announce, i);
    announce += "\"}\r\n";
  }
  bool connected = SendAll(connection, announce);

  // Every player once per 200 ms, in 1 ms batches, each towards a spot of the window that
  // changes from one report to the next, so the crowd keeps gliding.
  constexpr int kPeriodMs = 200, kLoginEveryMs = 2000;
  const auto start = SteadyClock::now();
  const auto measure_from =
      start + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(options.settle));
  const auto measure_until =
      measure_from + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(options.seconds));
  std::vector<int> fps_samples;
  double cpu_at_start = 0;
  bool measuring = false;
  auto next_sample = measure_from + std::chrono::seconds(1);
  std::string batch;
  std::uint32_t seed = 12345;
  for (std::int64_t tick = 0; connected; ++tick) {
    const auto due = start + std::chrono::milliseconds(tick);
    std::this_thread::sleep_until(due);
    const auto now = SteadyClock::now();
    if (now >= measure_until) break;
    if (!measuring && now >= measure_from) {
      measuring = true;
      notes.StartMeasuring();
      cpu_at_start = ProcessCpuMillis(client);
    }
    if (measuring && now >= next_sample) {
      fps_samples.push_back(TitleFps(client));
      next_sample += std::chrono::seconds(1);
    }
    const int slot = static_cast<int>(tick % kPeriodMs);
    const int first = options.players * slot / kPeriodMs, end = options.players * (slot + 1) / kPeriodMs;
    batch.clear();
    for (int player = first; player < end; ++player) {
      seed = seed * 1664525u + 1013904223u;
      AppendTickLine(batch, player, static_cast<int>((seed >> 8) % 600), static_cast<int>((seed >> 18) % 270));
    }
    connected = SendAll(connection, batch);
    notes.Sent(end - first, SteadyClock::now());
    if (tick % kLoginEveryMs == kLoginEveryMs - 1) {
      notes.LoginSent(SteadyClock::now());
      connected = connected && SendAll(connection, "{\"Type\":\"Login\"}\r\n");
    }
  }
  const double cpu = ProcessCpuMillis(client) - cpu_at_start;
  Notes::Figures figures = notes.Take();

  kill(client, SIGTERM);
  shutdown(connection, SHUT_RDWR);
  waitpid(client, nullptr, 0);
  socket_reader.join();
  log_reader.join();
  close(connection);
  close(output[0]);
  if (!connected) {
    std::fprintf(stderr, "crowd_probe: the client closed the connection\n");
    return 1;
  }

  std::vector<double> fps(fps_samples.begin(), fps_samples.end());
  std::printf(
      "players %d  fps median %.0f lowest %.0f  sent %.0f lines/s logged %.0f lines/s  log delay median %.1f ms "
      "p99 %.1f ms worst %.1f ms  backlog %lld lines  login median %.1f ms worst %.1f ms (%zu)  cpu %.1f %%\n",
      options.players, Percentile(fps, 0.5), Percentile(fps, 0), static_cast<double>(figures.sent) / options.seconds,
      static_cast<double>(figures.logged) / options.seconds, Percentile(figures.delays, 0.5),
      Percentile(figures.delays, 0.99), Percentile(figures.delays, 1), static_cast<long long>(figures.backlog),
      Percentile(figures.loginDelays, 0.5), Percentile(figures.loginDelays, 1), figures.loginDelays.size(),
      100 * cpu / (options.seconds * 1000));
  std::printf("fps each second:");
  for (int sample : fps_samples) std::printf(" %d", sample);
  std::printf("\n");
  return 0;
}
