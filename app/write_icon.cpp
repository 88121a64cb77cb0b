// game-icon SIZE PATH: writes the program's icon as a SIZE x SIZE PNG file; the build runs it
// for the sizes it installs.
#include <cstdio>
#include <cstdlib>

#include "game_icon.h"

int main(int argc, char** argv) {
  const int size = argc == 3 ? std::atoi(argv[1]) : 0;
  if (size < 16 || size > 1024) {
    std::fprintf(stderr, "usage: game-icon SIZE PATH (SIZE from 16 to 1024)\n");
    return 2;
  }
  if (!app::WriteGameIconPng(size, argv[2])) {
    std::fprintf(stderr, "game-icon: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
