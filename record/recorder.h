#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/clock.h"
#include "record/record_line.h"
#include "record/recording.h"
#include "record/recording_file.h"

namespace record {

// Writes a session down as it happens, for the recording layers around the client's seams (the
// recording halves of *_layers.h). Keeps the loop's clock reads, which are the replay's places:
// an input, a look-up's answer and the end are written with the read they followed. Lines pile up
// here and go to the file at each present; writing never waits for the disk.
class Recorder {
 public:
  // The header is written as the file's first line once another line comes (or Begin); until then
  // ReviseHeader may change it.
  Recorder(std::unique_ptr<RecordingFile> file, const Header& header);
  ~Recorder();
  // What the session learnt after the recording opened (where the game window opens): false once
  // the header is written, or for a header of another start.
  bool ReviseHeader(const Header& header);

  // One read of the loop's clock, `value` as the loop sees it: a clock line when it changed.
  void ClockRead(platform::Micros value) {
    ++reads_;
    if (value != clock_) ClockChanged(value);
  }
  std::int64_t Reads() const { return reads_; }

  // The client has started: the file is written from now on (lines written before wait for it).
  void Begin();

  // An event line: "k" and "t" are filled in, the rest is the caller's.
  LineWriter Event(std::string_view kind) const;
  void Write(LineWriter& line);
  // Hands what piled up to the file, and stops the recording with one console line (through
  // onStopped) if the file failed.
  void Flush();
  // The end line, then everything to the disk; the failure, if any. Without Begin, nothing is
  // written.
  std::optional<std::string> Finish();

  bool Recording() const { return file_ != nullptr; }
  std::uint64_t BytesWritten() const { return written_; }
  std::function<void(const std::string& why)> onStopped;

 private:
  void Stop(const std::string& why);
  void ClockChanged(platform::Micros value);
  void WriteHeader();

  std::unique_ptr<RecordingFile> file_;
  platform::Micros start_;
  std::int64_t reads_ = 0;
  std::int64_t now_ms_ = 0;
  platform::Micros clock_ = -1;
  std::string pending_;
  std::uint64_t written_ = 0;
  Header header_;
  bool header_written_ = false;
};

}  // namespace record
