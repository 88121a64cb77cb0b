#pragma once

namespace platform {

// Standard output takes the bytes written to it as they are. The C runtime on Windows opens it in
// text mode, which turns every LF into CR LF: a logged line, which already ends in CR LF, would
// reach a file or a pipe ending in CR CR LF. Call once at start-up, before anything is written.
void MakeStandardOutputBinary();

}  // namespace platform
