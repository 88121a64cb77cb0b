#pragma once

class TForm3;

// The game window's activation handler.
// Runs when the window first becomes the focused one (and on any later return of the focus from
// another of our windows): every step again, a new player name included.
void FormActivate(TForm3& form);
