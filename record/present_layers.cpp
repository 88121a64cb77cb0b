/*
 * Each present paints first, then may add a frame line from the FrameWatch, then flushes the
 * recorder and runs afterPresent; FrameDifference words a mismatch between such a line and a
 * replayed frame.
 */
#include "record/present_layers.h"

#include "record/record_line.h"

namespace record {

void RecordingDesktop::PaintAndPresent() {
  inner_.PaintAndPresent();
  if (std::optional<FrameDigest> digest = watch_.Presented()) WriteFrame(recorder_, *digest);
  // Comes after the frame line, so that line goes to the file with its own present.
  recorder_.Flush();
  if (afterPresent) afterPresent();
}

void WriteFrame(Recorder& recorder, const FrameDigest& digest) {
  LineWriter line = recorder.Event("frame");
  line.Add("n", digest.frame).Add("digest", digest.digest).Add("title", digest.title).Add("log", digest.log);
  recorder.Write(line);
}

std::string FrameDifference(const Event& expected, const FrameDigest& shown) {
  std::string what;
  if (expected.digest != shown.digest)
    what += Join({", digest ", expected.digest, " expected, ", shown.digest, " shown"});
  if (expected.title != shown.title) {
    what += Join({", title \"", expected.title, "\" expected, \"", shown.title, "\" shown"});
  }
  if (expected.log != shown.log) what += Join({", console lines ", expected.log, " expected, ", shown.log, " shown"});
  return what;
}

}  // namespace record
