// The end of a recording, on whichever thread ends the process: on the loop's own at once, with
// the clock reads made so far; from another after the loop's next present, which that thread
// waits for a bounded while; one end line whatever comes after.
#include "record/recording_end.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "record/recorder.h"
#include "record/recording_file.h"
#include "tests/support/recording_text.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

// A recorder begun on a fresh file, as the client's is once it has started.
struct Recording {
  // `before_begin` runs between the file's check and its making, as the game starts between them.
  explicit Recording(const std::string& file_path, const std::function<void()>& before_begin = {}) : path(file_path) {
    record::Header header;
    header.clientVersion = "test";
    std::string why;
    recorder = std::make_unique<record::Recorder>(record::RecordingFile::Open(path, why), header);
    if (before_begin) before_begin();
    recorder->Begin();
  }
  // `count` more reads of the loop's clock, each a millisecond on.
  void Read(int count) {
    for (int i = 0; i < count; ++i) recorder->ClockRead(++now);
  }
  // The "r" of each end line of the file.
  std::vector<std::string> EndReads() const {
    std::vector<std::string> reads;
    const std::string text = RecordingText(path);
    for (std::size_t at = text.find("{\"k\":\"end\""); at != std::string::npos;
         at = text.find("{\"k\":\"end\"", at + 1)) {
      const std::size_t r = text.find("\"r\":", at) + 4;
      reads.push_back(text.substr(r, text.find('}', r) - r));
    }
    return reads;
  }

  std::string path;
  std::unique_ptr<record::Recorder> recorder;
  platform::Micros now = 0;
};

TEST(RecordingEnd, OnTheLoopsThreadTheFileEndsAtOnceAfterTheReadsMadeSoFar) {
  Recording recording(testing::TempDir() + "/recording_end_loop.rec");
  record::RecordingEnd end(*recording.recorder);
  recording.Read(5);
  end.FinishBeforeTheProcessEnds(std::chrono::milliseconds(0));
  EXPECT_FALSE(recording.recorder->Recording());
  // The loop's own end, and whatever the loop reads meanwhile, add nothing.
  recording.Read(3);
  end.AfterPresent();
  end.Finish();
  EXPECT_EQ(recording.EndReads(), std::vector<std::string>{"5"});
  EXPECT_TRUE(RecordingText(recording.path).ends_with("\"r\":5}\n"));
}

TEST(RecordingEnd, AnotherThreadWaitsForTheLoopToFinishAfterItsNextPresent) {
  Recording recording(testing::TempDir() + "/recording_end_other.rec");
  record::RecordingEnd end(*recording.recorder);
  std::atomic<bool> returned{false};
  std::thread asker([&] {
    end.FinishBeforeTheProcessEnds(std::chrono::seconds(60));
    returned = true;
  });
  // The loop's passes, each reading the clock and presenting, until one present finishes the file.
  std::int64_t reads_at_the_end = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (recording.recorder->Recording() && std::chrono::steady_clock::now() < deadline) {
    recording.Read(2);
    EXPECT_FALSE(returned) << "returned before the loop finished the file";
    reads_at_the_end = recording.recorder->Reads();
    end.AfterPresent();
    std::this_thread::yield();
  }
  asker.join();
  EXPECT_TRUE(returned);
  EXPECT_EQ(recording.EndReads(), std::vector<std::string>{std::to_string(reads_at_the_end)});
}

TEST(RecordingEnd, AnotherThreadThatWaitedInVainLeavesTheFileToTheLoop) {
  Recording recording(testing::TempDir() + "/recording_end_in_vain.rec");
  record::RecordingEnd end(*recording.recorder);
  recording.Read(4);
  std::thread asker([&] { end.FinishBeforeTheProcessEnds(std::chrono::milliseconds(20)); });
  asker.join();
  EXPECT_TRUE(recording.recorder->Recording()) << "the recorder is the loop's";
  // Asked once, the loop finishes at its next present all the same.
  recording.Read(1);
  end.AfterPresent();
  EXPECT_EQ(recording.EndReads(), std::vector<std::string>{"5"});
}

#ifndef _WIN32
TEST(RecordingEnd, AFileThatCannotBeFinishedSaysWhyOnce) {
  // A disk that fills up once the game has begun: the file was fine when it was looked at.
  const std::string path = testing::TempDir() + "/recording_end_full.rec";
  std::remove(path.c_str());
  Recording recording(path, [&path] { ASSERT_EQ(symlink("/dev/full", path.c_str()), 0); });
  record::RecordingEnd end(*recording.recorder);
  std::vector<std::string> said;
  end.onIncomplete = [&said](const std::string& why) { said.push_back(why); };
  recording.Read(2);
  end.FinishBeforeTheProcessEnds(std::chrono::milliseconds(0));
  end.Finish();
  EXPECT_EQ(said, std::vector<std::string>{"no space left on the disk"});
  std::remove(path.c_str());
}
#endif

}  // namespace
