// The system's look-up in worker threads, answered on the loop's thread through the loop's inbox.
// The look-ups are real, of names every machine answers without a name server: "localhost" from
// its hosts file, and a name with an empty label, which no resolver can put in a query (a name
// that is merely unknown, such as one under .invalid, goes to the name servers, whose answer may
// take longer than any test waits where they cannot be reached). The test waits for the workers,
// which are real threads, by running the loop until their answers have come.
#include "platform/socket/threaded_resolver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/event_loop.h"
#include "tests/support/ip_address_printer.h"
#include "tests/support/scripted_resolver.h"

namespace platform {
namespace {

// Runs the loop's passes until `done` holds; false when it did not within 30 s.
bool RunUntil(EventLoop& loop, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    loop.ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST(LoopInbox, EventsPostedByAnotherThreadRunOnTheLoopsThreadInOrderAtItsNextPass) {
  VirtualClock clock;
  EventLoop loop(clock);
  std::vector<int> ran;
  std::vector<std::thread::id> threads;
  std::thread poster([inbox = loop.Inbox(), &ran, &threads] {
    for (int i = 0; i < 3; ++i) {
      inbox->Post([i, &ran, &threads] {
        ran.push_back(i);
        threads.push_back(std::this_thread::get_id());
      });
    }
  });
  poster.join();
  EXPECT_TRUE(ran.empty()) << "nothing runs before the loop's pass";

  loop.ProcessMessages();
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(threads, std::vector<std::thread::id>(3, std::this_thread::get_id()));
}

TEST(ThreadedResolver, AnswersEachNameOnceOnTheLoopsThreadAndNeverFromInsideTheCall) {
  // localhost has 127.0.0.1 on every system, and ::1 too on many, before or after it.
  const struct {
    const char* name;
    testing::Matcher<std::vector<IpAddress>> addresses;
  } rows[] = {
      {"localhost", testing::AllOf(testing::Contains(LoopbackAddress()),
                                   testing::Each(testing::AnyOf(LoopbackAddress(), Ipv6LoopbackAddress())))},
      {"empty..label.example", testing::IsEmpty()},
  };
  struct Answered {
    int count = 0;
    std::vector<IpAddress> addresses;
    std::thread::id thread;
  };
  std::vector<Answered> answered(std::size(rows));
  VirtualClock clock;
  EventLoop loop(clock);
  ThreadedResolver resolver(loop);
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    resolver.LookUp(rows[i].name, [&got = answered[i]](std::vector<IpAddress> addresses) {
      ++got.count;
      got.addresses = std::move(addresses);
      got.thread = std::this_thread::get_id();
    });
    EXPECT_EQ(answered[i].count, 0) << rows[i].name;
  }

  ASSERT_TRUE(RunUntil(loop, [&answered] {
    return std::all_of(answered.begin(), answered.end(), [](const Answered& got) { return got.count > 0; });
  }));
  loop.ProcessMessages();
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(answered[i].count, 1);
    EXPECT_THAT(answered[i].addresses, rows[i].addresses);
    EXPECT_EQ(answered[i].thread, std::this_thread::get_id());
  }
}

TEST(ThreadedResolver, ALookUpMayOutliveTheLoopAndTheResolverAndItsAnswerThenGoesNowhere) {
  std::weak_ptr<LoopInbox> inbox;
  bool answered = false;
  {
    VirtualClock clock;
    EventLoop loop(clock);
    ThreadedResolver resolver(loop);
    inbox = loop.Inbox();
    resolver.LookUp("localhost", [&answered](std::vector<IpAddress>) { answered = true; });
  }
  // The worker holds the inbox until it has posted its answer there; then the inbox goes, with
  // the answer unrun.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!inbox.expired() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(inbox.expired());
  EXPECT_FALSE(answered);
}

}  // namespace
}  // namespace platform
