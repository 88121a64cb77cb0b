#pragma once

namespace app {
class GameWindow;

// The game window's activation handler.
// Runs when the window first becomes the focused one (and on any later return of the focus from
// another of our windows): every step again, a new player name included.
void OnWindowActivated(GameWindow& window);

}  // namespace app
