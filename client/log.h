#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace client {

// Where logged lines go besides standard output (the console window; a test's capture).
using LogSink = std::function<void(std::string_view cp1252_line)>;

// The client's log, as a process console's output: each line as Windows-1252 bytes ('?' for
// what it lacks) and CR LF on standard output, flushed at once (or at the end of a batch), and to the sink. A terminal
// on standard output gets the line's control bytes as visible \xHH text (visible_controls.h); a file or a pipe gets
// every byte as it is. One for the client, handed to whatever logs.
class Log {
 public:
  // Tests that log thousands of lines can keep them off standard output.
  explicit Log(LogSink sink = {}, bool to_standard_output = true)
      : sink_(std::move(sink)), to_standard_output_(to_standard_output) {}
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  void Line(std::u16string_view text);

  // While one lives, lines wait in the log instead of going out one by one; the outermost one
  // writes them all as it ends. A tick that logs a thousand received lines then
  // costs a few large writes, not a thousand small ones, and they are all out before it returns.
  class Batch {
   public:
    explicit Batch(Log& log) : log_(log) { ++log_.batch_depth_; }
    ~Batch() {
      if (--log_.batch_depth_ == 0) log_.Flush();
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    Log& log_;
  };

 private:
  void Flush();

  LogSink sink_;
  bool to_standard_output_;
  int batch_depth_ = 0;
  // Bytes for standard output that wait for the batch's end.
  std::string waiting_;
};

}  // namespace client
