/*
 * Converts each line to bytes once, then gives the same bytes to standard output and the sink,
 * both set process-wide.
 */
#include "log_line.h"

#include <cstdio>
#include <string>

#include "text/codepage.h"

namespace client {

namespace {
// Built on first use, so even another file's static initializer can set it.
LogSink& Sink() {
  static LogSink sink;
  return sink;
}
bool to_standard_output = true;
}  // namespace

void SetLogSink(LogSink sink) { Sink() = std::move(sink); }

void SetLogToStandardOutput(bool enabled) { to_standard_output = enabled; }

void LogLine(std::u16string_view text) {
  const std::string bytes = text::ToCodePage(text);
  if (to_standard_output) {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fwrite("\r\n", 1, 2, stdout);
    std::fflush(stdout);
  }
  if (Sink()) Sink()(bytes);
}

}  // namespace client
