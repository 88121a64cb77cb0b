/*
 * Opens a recording and turns it into the answers a replayed session runs on. Open reads the
 * header before it hands the object out, so the calls that follow can rely on the header's fields.
 * Seams then ties the replayer to the loop and lends out this object's own members by reference,
 * so the object has to outlive the session. The two functions at the end translate header values
 * into what the client program takes at its start.
 */
#include "replay_seams.h"

#include <string_view>

#include "text/codepage.h"

namespace app {

std::unique_ptr<ReplaySeams> ReplaySeams::Open(const std::string& path, std::string& error) {
  std::string why;
  std::unique_ptr<record::LineSource> lines = record::LineSource::OpenFile(path, why);
  if (lines == nullptr) {
    error = "game-client: cannot read the recording '" + path + "': " + why;
    return nullptr;
  }
  // The constructor is private, out of reach of std::make_unique, hence the plain new.
  std::unique_ptr<ReplaySeams> seams(new ReplaySeams(path, std::move(lines)));
  if (!seams->reader_.ReadHeader()) {
    error = "game-client: " + path + ": " + *seams->reader_.Error();
    return nullptr;
  }
  // How digests are taken depends on the format version, so the watch can only be set up after
  // ReadHeader has succeeded.
  seams->watch_ = record::FrameWatch(record::FormatHas(seams->GetHeader().version, record::kFormatWithSystemTextLeftOut)
                                         ? record::SystemTextInDigest::kLeftOut
                                         : record::SystemTextInDigest::kIncluded);
  return seams;
}

// The other members build on these in declaration order: replayer_ on reader_, then the clocks,
// sockets and the rest on replayer_. Reordering the fields in the class would break that.
ReplaySeams::ReplaySeams(std::string path, std::unique_ptr<record::LineSource> lines)
    : path_(std::move(path)), reader_(std::move(lines)) {}

// Reads through a second source, so reader_ keeps its place in the replay. A file that no longer
// opens counts as 0 ms, and that answer is kept too.
std::int64_t ReplaySeams::LengthMs() {
  if (!length_ms_) {
    std::string ignored;
    const std::unique_ptr<record::LineSource> lines = record::LineSource::OpenFile(path_, ignored);
    length_ms_ = lines != nullptr ? record::RecordingLengthMs(*lines) : 0;
  }
  return *length_ms_;
}

SessionSeams ReplaySeams::Seams(platform::EventLoop& loop, platform::WindowSystem& window_system,
                                platform::WindowInputGate player_input) {
  replayer_.Attach(loop, windows_);
  const record::Header& header = reader_.GetHeader();
  return {.loopClock = clock_,
          .windowSystem = window_system,
          .inputGate = std::move(player_input),
          .windows = windows_,
          .timeOfDay = wall_clock_,
          .socketCalls = socket_calls_,
          .resolver = resolver_,
          .seed = header.seed,
          // The key settings file the session read, not this machine's: the same keys move, and
          // the console says the same.
          .keySettings = header.keySettings,
          .rules = !record::FormatHas(header.version, record::kFormatWithConnectionWatch)
                       ? client::SessionRules::FirstRecordingFormat()
                   : !record::FormatHas(header.version, record::kFormatWithLoopClockLatency)
                       ? client::SessionRules::ThirdRecordingFormat()
                       : client::SessionRules{},
          .logWatch = [this](std::string_view line) { watch_.Logged(line); },
          // The pictures the session saved, as answers: a replay writes no file.
          .pictureFiles = picture_files_};
}

ui::WindowStart WindowStartOfRecording(const record::Header& header) {
  if (!record::FormatHas(header.version, record::kFormatWithWindowPlace)) return {};
  // A place needs both coordinates; with either missing, only the note is passed on.
  if (!header.left || !header.top) return {std::nullopt, header.windowNote};
  return {platform::WindowPlace{static_cast<int>(*header.left), static_cast<int>(*header.top),
                                static_cast<int>(header.width), static_cast<int>(header.height)},
          header.windowNote};
}

ClientChoices ChoicesOfRecording(const std::string& server) {
  ClientChoices choice;
  choice.replayed = true;
  // The last colon splits host from port, since an IPv6 host has colons itself: "[::1]:8080" gives
  // "::1" and "8080". Without a colon, host and port keep their defaults.
  if (const std::size_t colon = server.rfind(':'); colon != std::string::npos) {
    std::string_view host = std::string_view(server).substr(0, colon);
    // [::1]:8080: an IPv6 address is written in brackets.
    if (host.starts_with('[') && host.ends_with(']')) host = host.substr(1, host.size() - 2);
    choice.host = text::FromUtf8(host);
    choice.port = text::FromUtf8(server.substr(colon + 1));
  }
  return choice;
}

}  // namespace app
