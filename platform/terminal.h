#pragma once

namespace platform {

// Whether the process's standard output is a terminal (a console on Windows), which acts on
// control bytes, rather than a file or a pipe, which keeps them. Asked of the system once and
// remembered: where standard output goes does not change while the process runs.
bool StandardOutputIsTerminal();

}  // namespace platform
