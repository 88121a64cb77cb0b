#pragma once

namespace platform {
class ConsoleWindow;
}

namespace client {

// The debug console, the stand-in for a process console: one window that the process gets at
// the first activation of the game window, hidden at first, shown by T. Lines logged before it
// exists are kept and shown once it does.

// Where the console's lines are shown; installed by the program at start-up.
void InstallConsoleWindow(platform::ConsoleWindow* window);

// Gives the process its console; false when it already has one.
bool AllocConsole();
bool HasConsole();
// SW_SHOW / SW_HIDE on the console's window; nothing while there is none.
void ShowConsole();
void HideConsole();

}  // namespace client
