#pragma once

// The look-up of the server's name: the recording's half writes down the answer and the loop pass
// that ran it, the replay's hands the same answer back in the same pass (Replayer).
#include <string>

#include "platform/socket/host_resolver.h"
#include "record/recorder.h"
#include "record/replayer.h"

namespace record {

class RecordingResolver final : public platform::HostResolver {
 public:
  RecordingResolver(platform::HostResolver& inner, Recorder& recorder) : inner_(inner), recorder_(recorder) {}
  void LookUp(const std::string& name, Answer answer) override;

 private:
  platform::HostResolver& inner_;
  Recorder& recorder_;
};

class ReplayResolver final : public platform::HostResolver {
 public:
  explicit ReplayResolver(Replayer& replayer) : replayer_(replayer) {}
  void LookUp(const std::string&, Answer answer) override { replayer_.AskLookUp(std::move(answer)); }

 private:
  Replayer& replayer_;
};

}  // namespace record
