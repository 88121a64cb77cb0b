// frame_timing [FRAMES]: the frame step of the whole client, drawing included, with 0 to 10,000
// remote avatars gliding over the window (goals: 1,000 within 0.5 ms, 10,000 within 4 ms), timed
// with the steady clock alone. It builds
// wherever the client does, the Windows build included, which has no Google Benchmark; on Linux
// bench/frame_bench measures the same frames. Prints the median time per frame over 5 runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "gliding_game.h"
#include "play/frame_step.h"

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 500;
  if (frames < 1) {
    std::fprintf(stderr, "usage: frame_timing [FRAMES]\n");
    return 2;
  }
  constexpr int kRuns = 5;
  std::printf("avatars  us per frame (median of %d runs of %d frames)\n", kRuns, frames);
  for (const int avatars : {0, 10, 100, 1000, 2000, 5000, 10000}) {
    // Nothing listens on the discard port: the client's connect fails quietly and the socket
    // stays out of the frames.
    HeadlessGame game(u"9");
    GlidingRoster roster(*game.client, avatars);
    std::vector<double> per_frame;
    for (int run = 0; run < kRuns; ++run) {
      const auto start = std::chrono::steady_clock::now();
      for (int frame = 1; frame <= frames; ++frame) {
        play::RunFrame(game.client->window.Scene());
        // The window system reads the frame's pixels to show them: the drawing is part of the
        // frame.
        (void)PresentedPixels(game.client->window.GetCanvas());
        if (frame % 32 == 0) roster.Turn();
      }
      const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
      per_frame.push_back(took.count() / frames);
    }
    std::sort(per_frame.begin(), per_frame.end());
    std::printf("%7d  %.1f\n", avatars, per_frame[kRuns / 2]);
  }
  return 0;
}
