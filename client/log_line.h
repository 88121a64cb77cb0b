#pragma once

#include <functional>
#include <string_view>

namespace client {

// One line to the debug console: Windows-1252 bytes ('?' for what it lacks) and CR LF on
// standard output, flushed at once, and to the console window. A terminal on standard output
// gets the line's control bytes as visible \xHH text (visible_controls.h); a file or a pipe
// gets every byte as it is.
void LogLine(std::u16string_view text);

// Where lines go besides standard output (the console window; a test's capture).
using LogSink = std::function<void(std::string_view cp1252_line)>;
void SetLogSink(LogSink sink);
// Tests that log thousands of lines can keep them off standard output.
void SetLogToStandardOutput(bool enabled);

}  // namespace client
