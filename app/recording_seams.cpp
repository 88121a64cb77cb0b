#include "recording_seams.h"

#include <chrono>
#include <csignal>
#include <cstdio>

#include "platform/core/process_end.h"
#include "platform/core/wall_clock.h"
#include "platform/socket/call_table.h"
#include "record/input_layers.h"
#include "screenshot_files.h"
#include "text/codepage.h"
#include "text/visible_text.h"
#include "ui/game_window_layout.h"

#ifndef GAME_VERSION
#error "GAME_VERSION must be defined"
#endif

namespace app {
namespace {

// SIGINT, SIGTERM or SIGHUP (the terminal closed) while recording, or on Windows Ctrl+C or
// Ctrl+Break in the console: the loop ends at its next present, so that the file gets its end line.
volatile std::sig_atomic_t stop_requested = 0;
extern "C" void RequestStop(int) { stop_requested = 1; }

// How long a thread that ends the process at once (Windows' console handler) waits for the loop to
// finish the file: the loop presents every frame, and Windows gives the handler some 5 s.
constexpr std::chrono::milliseconds kLongestWaitForTheLoop{2'000};

record::Header HeaderFor(const ClientOptions& options, const platform::SettingsFile& key_settings,
                         const platform::Clock& clock) {
  record::Header header;
  header.clientVersion = GAME_VERSION;
  if (options.host) header.server = ServerText(*options.host, options.port.value_or(8080));
  const platform::WindowSettings window = ui::GameWindowLayout().window;
  header.left = window.left;
  header.top = window.top;
  header.width = window.clientWidth;
  header.height = window.clientHeight;
  header.scale = options.scaleText;
  header.wallMicros = platform::SystemWallClock().NowMicros();
  header.seed = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  // On the recording clock's grid, so that no read comes before it.
  header.clockMicros = record::ClockStepAtOrBefore(clock.Now());
  header.keySettings = key_settings;
  return header;
}

}  // namespace

std::unique_ptr<RecordingSeams> RecordingSeams::Open(const ClientOptions& options,
                                                     const platform::SettingsFile& key_settings, std::string& error) {
  std::string why;
  std::unique_ptr<record::RecordingFile> file = record::RecordingFile::Open(*options.recordPath, why);
  if (file == nullptr) {
    // Appended: a literal put before a temporary string is a false -Wrestrict of GCC 12 at -O3.
    error = "game-client: cannot write the recording '";
    error += text::EscapeControlCharacters(*options.recordPath);
    error += "': " + why + "\n";
    return nullptr;
  }
  const platform::MonotonicClock clock;
  return std::unique_ptr<RecordingSeams>(new RecordingSeams(std::move(file), HeaderFor(options, key_settings, clock)));
}

RecordingSeams::RecordingSeams(std::unique_ptr<record::RecordingFile> file, const record::Header& header)
    : recorder_(std::move(file), header),
      clock_(system_clock_, recorder_),
      wall_clock_(platform::SystemWallClock(), recorder_),
      socket_calls_(platform::SystemSocketCalls(), recorder_),
      picture_files_(SystemPictureFiles(), recorder_),
      header_(header) {
  end_.onIncomplete = [](const std::string& why) {
    std::fprintf(stderr, "game-client: the recording is incomplete: %s\n", why.c_str());
  };
}

RecordingSeams::~RecordingSeams() { platform::SetBeforeProcessEnds(nullptr); }

SessionSeams RecordingSeams::Seams(platform::EventLoop& loop, platform::Desktop& desktop) {
  system_resolver_ = std::make_unique<platform::ThreadedResolver>(loop);
  resolver_ = std::make_unique<record::RecordingResolver>(*system_resolver_, recorder_);
  desktop_ = std::make_unique<record::RecordingDesktop>(desktop, recorder_, watch_);
  std::signal(SIGINT, RequestStop);
  std::signal(SIGTERM, RequestStop);
#ifdef SIGHUP
  std::signal(SIGHUP, RequestStop);
#endif
#ifdef SIGBREAK
  std::signal(SIGBREAK, RequestStop);  // Ctrl+Break in the Windows console
#endif
  desktop_->afterPresent = [this, &loop] {
    if (stop_requested != 0) loop.Quit();
    end_.AfterPresent();
  };
  return {.loopClock = clock_,
          .windowSystem = *desktop_,
          .inputGate = record::RecordingInputGate(windows_, recorder_),
          .windows = windows_,
          .timeOfDay = wall_clock_,
          .socketCalls = socket_calls_,
          .resolver = *resolver_,
          .seed = header_.seed,
          .keySettings = header_.keySettings,
          .rules = {},
          .logWatch = [this](std::string_view line) { watch_.Logged(line); },
          .pictureFiles = picture_files_};
}

void RecordingSeams::WindowOpens(const ui::WindowStart& start) {
  // No place is the layout's, also after a place the desktop refused.
  const platform::WindowSettings usual = ui::GameWindowLayout().window;
  const platform::WindowPlace place =
      start.place.value_or(platform::WindowPlace{usual.left, usual.top, usual.clientWidth, usual.clientHeight});
  header_.left = place.left;
  header_.top = place.top;
  header_.width = place.clientWidth;
  header_.height = place.clientHeight;
  header_.windowNote = start.message;
  recorder_.ReviseHeader(header_);
}

void RecordingSeams::Begin(const platform::Window& game_window, client::Log& log) {
  watch_.Watch(game_window);
  recorder_.onStopped = [&log](const std::string& why) {
    // The file keeps what was written before: a check of it replays that far and says it ends early.
    std::fprintf(stderr, "game-client: the recording stopped: %s; the file holds the session up to here\n",
                 why.c_str());
    log.Line(text::FromUtf8("The recording stopped: " + why + "; the game goes on."));
  };
  recorder_.Begin();
  platform::SetBeforeProcessEnds([this] { end_.FinishBeforeTheProcessEnds(kLongestWaitForTheLoop); });
}

void RecordingSeams::Finish() { end_.Finish(); }

}  // namespace app
