#pragma once

namespace platform {

// Standard output takes the bytes written to it as they are. The C runtime on Windows opens it in
// text mode, which turns every LF into CR LF: a logged line, which already ends in CR LF, would
// reach a file or a pipe ending in CR CR LF. Call once at start-up, before anything is written.
void MakeStandardOutputBinary();

// Whether the process's standard output is a terminal (a console on Windows), which acts on
// control bytes, rather than a file or a pipe, which keeps them. Asked of the system once and
// remembered: where standard output goes does not change while the process runs.
bool StandardOutputIsTerminal();

}  // namespace platform
