/*
 * Turns events into lines and gathers them in pending_ until a present, a full buffer or the end
 * hands them to the RecordingFile. Write puts the header in front of the first line, whichever
 * that is. A null file_ means the recording has finished or stopped, and Write, Flush and Finish
 * then return at once.
 */
#include "record/recorder.h"

namespace record {
namespace {

// Lines wait here at most this much before the file gets them.
constexpr std::size_t kHandOverAt = 64 * 1024;

}  // namespace

Recorder::Recorder(std::unique_ptr<RecordingFile> file, const Header& header)
    : file_(std::move(file)), start_(header.clockMicros), header_(header) {}

bool Recorder::ReviseHeader(const Header& header) {
  // Clock lines count from the start taken in the constructor, so a header with another clock
  // value would not fit them.
  if (header_written_ || header.clockMicros != header_.clockMicros) return false;
  header_ = header;
  return true;
}

void Recorder::WriteHeader() {
  // Set before Write below, which would otherwise call WriteHeader again without end.
  header_written_ = true;
  LineWriter line;
  line.Add("format", kFormatName)
      .Add("version", header_.version)
      .Add("client", header_.clientVersion)
      .Add("server", header_.server);
  if (header_.left && header_.top) line.Add("left", *header_.left).Add("top", *header_.top);
  line.Add("width", header_.width)
      .Add("height", header_.height)
      .Add("scale", header_.scale)
      .Add("seed", std::to_string(header_.seed))
      .Add("clock", header_.clockMicros)
      .Add("wall", header_.wallMicros)
      .Add("keys-path", header_.keySettings.shownPath);
  if (header_.keySettings.state == platform::SettingsFile::State::kRead) {
    line.Add("keys", header_.keySettings.text);
  } else {
    line.AddNull("keys");
  }
  if (header_.keySettings.state == platform::SettingsFile::State::kUnreadable) {
    line.Add("keys-error", header_.keySettings.why);
  }
  if (header_.windowNote) line.Add("window-note", *header_.windowNote);
  Write(line);
}

Recorder::~Recorder() { Finish(); }

void Recorder::ClockChanged(platform::Micros value) {
  clock_ = value;
  // With a start of 1000000 and a value of 1002500, "us" is 2500 and later events carry "t" 2.
  now_ms_ = (value - start_) / 1000;
  LineWriter line;
  line.Add("k", "clock").Add("us", value - start_).Add("r", reads_);
  Write(line);
}

void Recorder::Begin() {
  if (file_ == nullptr) return;
  if (!header_written_) WriteHeader();
  file_->Begin();
  Flush();
}

LineWriter Recorder::Event(std::string_view kind) const {
  LineWriter line;
  line.Add("k", kind).Add("t", now_ms_);
  return line;
}

void Recorder::Write(LineWriter& line) {
  if (file_ == nullptr) return;
  // The header goes first, as it stands when the first line comes.
  if (!header_written_) WriteHeader();
  // Finish empties the writer, so each line is written once.
  pending_ += line.Finish();
  if (pending_.size() >= kHandOverAt) Flush();
}

void Recorder::Flush() {
  if (file_ == nullptr || pending_.empty()) return;
  written_ += pending_.size();
  file_->Append(pending_);
  pending_.clear();
  if (file_->Failed()) {
    if (std::optional<std::string> failure = file_->TakeFailure()) Stop(*failure);
  }
}

void Recorder::Stop(const std::string& why) {
  // Dropped before the callback, so that Recording() is already false there and a line written
  // from it is ignored.
  file_.reset();
  pending_.clear();
  if (onStopped) onStopped(why);
}

std::optional<std::string> Recorder::Finish() {
  // Lets the destructor call Finish again after an explicit one without a second end line.
  if (file_ == nullptr) return std::nullopt;
  LineWriter line = Event("end");
  line.Add("r", reads_);
  Write(line);
  written_ += pending_.size();
  file_->Append(pending_);
  pending_.clear();
  std::optional<std::string> failure = file_->Close();
  file_.reset();
  return failure;
}

}  // namespace record
