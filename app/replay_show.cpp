/*
 * Runs a recorded session in visible windows and turns its outcome into an exit code. ShowReplay
 * first opens the file as a trial, then calls ShowOnce for each run until one ends without asking
 * for a restart. Each run builds its own seams, loops, desktop and client program, while the
 * controls, the held keys and the divergence flag are passed by reference and carry over. Two
 * event loops work side by side: one takes the player's keys in real time, the other replays the
 * session on the recorded clock.
 */
#include "replay_show.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <set>
#include <stdexcept>
#include <string>

#include "client_program.h"
#include "platform/core/clock.h"
#include "platform/core/desktop.h"
#include "platform/core/standard_output.h"
#include "record/replay_controls.h"
#include "record/replayer.h"
#include "text/visible_text.h"
#include "desktop_start.h"
#include "replay_seams.h"
#include "showing_desktop.h"
#include "text/codepage.h"

namespace app {
namespace {

enum class ShowEnd { kClosed, kRestart, kNoDesktop };

// The replay's keys the player holds down, kept across runs of the replay: a key's repeats, in
// this run or the next one it started, are no new press.
using HeldKeys = std::set<int>;

ShowEnd ShowOnce(const std::string& path, const ClientOptions& options, const ReplayScreen& screen,
                 record::ReplayControls& controls, HeldKeys& held, bool& diverged) {
  std::string error;
  // Opened anew for each run, so a restart reads the recording from its first line again.
  std::unique_ptr<ReplaySeams> replay = ReplaySeams::Open(path, error);
  // The trial open in ShowReplay passed, but the file can change before this run or a later one;
  // the throw ends in exit code 2 there.
  if (replay == nullptr) throw std::runtime_error(error);
  record::Replayer& replayer = replay->Replayer();
  replayer.stopAtDivergence = false;
  // Both loops are declared before the desktop and showing, which refer to them, so they are
  // destroyed after them.
  platform::EventLoop player_input(screen.realTime);
  platform::EventLoop loop(replay->LoopClock());
  loop.DivertInputTo(&player_input);
  std::unique_ptr<platform::Desktop> desktop = screen.openDesktop(loop);
  if (desktop == nullptr) return ShowEnd::kNoDesktop;
  // A scale from the command line wins over the recorded one; with neither, the desktop keeps its
  // own.
  if (options.scale) {
    desktop->SetScale(*options.scale);
  } else if (const std::optional<double> scale = ScaleFromText(replay->GetHeader().scale)) {
    desktop->SetScale(*scale);
  }
  ShowingDesktop showing(*desktop, screen.realTime, loop, player_input, replayer, replay->Watch(), controls,
                         replay->LengthMs());
  // The player's keys drive the replay's time; the game gets only the recorded ones.
  const SessionSeams seams = replay->Seams(loop, showing, [&](platform::Window&, const platform::WindowInput& input) {
    switch (input.kind) {
      case platform::WindowInput::Kind::kKeyDown:
        // insert reports true only for a key not yet in the set, so a key held down gives one
        // press however often it repeats, until its key-up removes it.
        if (held.insert(input.a).second) {
          controls.Press(static_cast<std::uint16_t>(input.a), replayer.NowMs(), showing.RealNow(),
                         replay->Watch().Frames());
        }
        break;
      case platform::WindowInput::Kind::kKeyUp: held.erase(input.a); break;
      // A key released while another window has the focus sends no key-up here; left in the set,
      // its next press would be ignored.
      case platform::WindowInput::Kind::kFocusLost: held.clear(); break;
      case platform::WindowInput::Kind::kClose: showing.Close(); break;
      default: break;
    }
    // True after a close or a requested restart. EndThisRun counts the quit as the replay's own,
    // so TakePlayerInput does not mistake it for one from the system.
    if (showing.Ending()) showing.EndThisRun();
    return false;
  });
  AttachSeams(loop, seams);
  {
    ClientChoices choices = ChoicesOfRecording(replay->Server());
    choices.windowStart = WindowStartOfRecording(replay->Replayer().GetHeader());
    ClientProgram program(loop, seams, choices);
    // The callback refers to program, which is destroyed at the end of this block while showing
    // lives on, so nothing may present after it.
    showing.onDivergence = [&program, &diverged](const std::string& what) {
      diverged = true;
      std::fprintf(stderr, "game-client: the replay diverges: %s\n", text::EscapeControlCharacters(what).c_str());
      program.client.log.Line(text::FromUtf8("The replay diverges: " + what));
    };
    program.AttachTo(showing);
    replay->Watch().Watch(program.client.window);
    showing.Watch(program.client.window);
    program.client.window.Show();
    loop.Run();
    // A refusal in mid-replay counts as a divergence and gives exit code 1; code 2 is for a file
    // that fails at its header. A recording that merely ends early leaves the flag alone.
    if (replayer.Refusal()) {
      std::fprintf(stderr, "game-client: %s: %s\n", text::EscapeControlCharacters(path).c_str(),
                   text::EscapeControlCharacters(*replayer.Refusal()).c_str());
      program.client.log.Line(text::FromUtf8("The recording stops here: " + *replayer.Refusal()));
      diverged = true;
    } else if (replayer.Finished() && replayer.EndsEarly()) {
      const std::string where = "the recording ends early, after line " + std::to_string(replayer.LastLine()) +
                                ": the session went on unrecorded";
      std::fprintf(stderr, "game-client: %s: %s\n", text::EscapeControlCharacters(path).c_str(), where.c_str());
      program.client.log.Line(text::FromUtf8("The replay stops here: " + where));
    }
    // Held inside the block, while the program and its window still exist. A run that was quit
    // before the recording ran out skips this.
    if (replayer.Finished() || replayer.Refusal()) showing.HoldTheEnd();
  }
  // Only a start again that a key asked for runs the replay anew; any other end closes it.
  return controls.RestartRequested() && !showing.Closed() ? ShowEnd::kRestart : ShowEnd::kClosed;
}

}  // namespace

int ShowReplay(const ClientOptions& options) {
  platform::MonotonicClock real_time;
  return ShowReplay(
      options, {.openDesktop =
                    [](platform::EventLoop& loop) { return OpenDesktopOrSay(loop, " (--check replays without one)"); },
                .realTime = real_time});
}

int ShowReplay(const ClientOptions& options, const ReplayScreen& screen) {
  std::string error;
  // The header is read first, so that a file refused costs one line and no window.
  if (ReplaySeams::Open(*options.replayPath, error) == nullptr) {
    std::fprintf(stderr, "%s\n", text::EscapeControlCharacters(error).c_str());
    return 2;
  }
  platform::MakeStandardOutputBinary();
  // Only ever set to true, so a divergence in one run still gives exit code 1 when a later run is
  // closed before reaching it.
  bool diverged = false;
  ShowEnd end;
  // Kept across a start again: a seek back runs on to the time it asked for.
  record::ReplayControls controls;
  HeldKeys held;
  try {
    while ((end = ShowOnce(*options.replayPath, options, screen, controls, held, diverged)) == ShowEnd::kRestart) {
      controls.Restarted();
    }
  } catch (const std::bad_alloc&) {
    throw;  // main's word for it
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "game-client: %s\n", text::EscapeControlCharacters(failure.what()).c_str());
    return 2;
  }
  if (end == ShowEnd::kNoDesktop) return 1;
  return diverged ? 1 : 0;
}

}  // namespace app
