#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/loop_inbox.h"
#include "platform/socket/host_resolver.h"
#include "platform/socket/ip_address.h"

// A resolver that answers when the test says so, or never: it notes every name asked and keeps
// each look-up open until the test answers it. Answering runs the answer at once on the test's
// thread, which is the loop's thread, as the loop would run it.
class ScriptedResolver final : public platform::HostResolver {
 public:
  void LookUp(const std::string& name, Answer answer) override {
    asked.push_back(name);
    open_.push_back(std::move(answer));
  }

  // Answers the oldest look-up still open with `addresses` (none: the name has none); false
  // when none is open.
  bool AnswerNext(std::vector<platform::IpAddress> addresses) {
    if (open_.empty()) return false;
    const Answer answer = std::move(open_.front());
    open_.pop_front();
    answer(std::move(addresses));
    return true;
  }
  std::size_t OpenLookUps() const { return open_.size(); }

  std::vector<std::string> asked;

 private:
  std::deque<Answer> open_;
};

// A resolver for which no name has an address: each look-up fails on the loop's next pass, as the
// system's would for a name that cannot exist, but in no time on the test's virtual clock, where a
// real look-up would answer after an arbitrary number of virtual seconds.
class NoAddressResolver final : public platform::HostResolver {
 public:
  void LookUp(const std::string&, Answer answer) override {
    if (inbox_ == nullptr) {
      early_.push_back(std::move(answer));
    } else {
      inbox_->Post([answer = std::move(answer)] { answer({}); });
    }
  }

  // The inbox of the loop the client runs on, which exists only once the client does: look-ups
  // asked while the client was being made are answered from there too.
  void AnswerThrough(std::shared_ptr<platform::LoopInbox> inbox) {
    inbox_ = std::move(inbox);
    for (Answer& answer : early_) LookUp({}, std::move(answer));
    early_.clear();
  }

 private:
  std::shared_ptr<platform::LoopInbox> inbox_;
  std::vector<Answer> early_;
};

// 127.0.0.1 and ::1, as a look-up answers them.
inline platform::IpAddress LoopbackAddress() { return *platform::IpAddress::FromText("127.0.0.1"); }
inline platform::IpAddress Ipv6LoopbackAddress() { return *platform::IpAddress::FromText("::1"); }
