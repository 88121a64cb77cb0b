#pragma once

#include <functional>

namespace platform {

// Some ends of the process come at once, without the shutdown steps: the debug console closed,
// the X server gone (logging out ends it), the Windows session ending. What must still be done
// before such an end (a recording's end line) is set here by whoever has it; null takes it back.
// The work runs at most once, on whichever thread ends the process, which may be another than
// the loop's.
void SetBeforeProcessEnds(std::function<void()> work);

// Ends the process with `code` now: the work set above first, then standard output and error
// written out, and nothing else (no destructors, no exit handlers). A second thread that comes
// here meanwhile waits for the first's work, and a call from inside that work ends at once.
[[noreturn]] void EndProcessAtOnce(int code);

}  // namespace platform
