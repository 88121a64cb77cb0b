/*
 * Drives a real RelayServer over loopback sockets and compares the exact lines each client
 * receives. The fixture runs the server's event loop on a second thread, and the tests act as
 * several clients at once through TestClient. Silence is proved with Drain: a ping's pong marks
 * the point by which the client's earlier lines have been handled, so a second client drained
 * after that must already have everything those lines caused. The order of the Drain calls
 * therefore matters.
 */
#include "server/relay_server.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/server/test_client.h"

namespace server {
namespace {

using server_test::TestClient;
using Lines = std::vector<std::string>;

// Connect, Tick and Remove spell lines exactly as the server writes them, without spaces. The name
// goes in unescaped, so these fit only names that need no JSON escaping.
std::string Connect(const std::string& name) { return R"({"Type":"PlayerConnect","Username":")" + name + R"("})"; }
std::string Tick(const std::string& name, int x, int y) {
  return R"({"Type":"PlayerTick","Username":")" + name + R"(","X":)" + std::to_string(x) + R"(,"Y":)" +
         std::to_string(y) + "}";
}
std::string Remove(const std::string& name) { return R"({"Type":"PlayerRemove","Username":")" + name + R"("})"; }
// What a real client sends when its avatar stops at (x, y).
std::string ClientTick(const std::string& name, int x, int y) {
  return R"({"Type": "PlayerTick", "Username": ")" + name + R"(", "X": )" + std::to_string(x) + R"(, "Y": )" +
         std::to_string(y) + "}";
}

// The server runs on its own thread, as in the real process; the test talks to it only through
// sockets and stops it through its event loop.
class RelayServerTest : public ::testing::Test {
 protected:
  // Port 0 lets the system choose a free port, so tests can run side by side. The chosen port is
  // read before the thread starts, while nothing else touches the server.
  void StartServer(RelayConfig config = {}) {
    config.endpoint = asio::ip::tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), 0);
    server_.emplace(io_, config);
    port_ = server_->LocalEndpoint().port();
    thread_ = std::thread([this] { io_.run(); });
  }

  void TearDown() override {
    // A test that never called StartServer has no thread to stop.
    if (!thread_.joinable()) return;
    // Stop is posted so that it runs on the loop's own thread and not beside the server's
    // handlers. The join then waits until io_.run has returned, after which the members can be
    // destroyed.
    asio::post(io_, [this] { server_->Stop(); });
    thread_.join();
  }

  // A connected client that has said its name and whose introduction has been read.
  std::unique_ptr<TestClient> Player(const std::string& name) {
    auto client = std::make_unique<TestClient>(port_);
    EXPECT_TRUE(client->LogIn(name));
    client->Drain();
    return client;
  }

  asio::io_context io_;
  // Optional because the configuration is known only in StartServer. It is declared after io_ so
  // that it is destroyed before the io_context it uses.
  std::optional<RelayServer> server_;
  std::thread thread_;
  std::uint16_t port_ = 0;
};

TEST_F(RelayServerTest, NewcomerMeetsEveryRegisteredPlayer) {
  StartServer();
  TestClient a(port_);
  ASSERT_EQ(a.ReadLine(), R"({"Type":"Login"})");
  a.SendLine(R"({"Type": "PlayerConnect", "Username": "qH7"})");
  a.SendLine(ClientTick("qH7", 56, 200));
  // Besides showing that a hears nothing of its own moves, this makes sure the server knows qH7's
  // name and position before b connects.
  EXPECT_EQ(a.Drain(), Lines{});

  TestClient b(port_);
  ASSERT_EQ(b.ReadLine(), R"({"Type":"Login"})");
  b.SendLine(R"({"Type": "PlayerConnect", "Username": "aB1"})");
  EXPECT_EQ(b.Drain(), (Lines{Connect("qH7"), Tick("qH7", 56, 200)}));
  EXPECT_EQ(a.Drain(), Lines{Connect("aB1")});

  // aB1 never moved, so nobody knows where it stands: it is introduced by name alone.
  TestClient c(port_);
  ASSERT_TRUE(c.LogIn("cD2"));
  EXPECT_EQ(c.Drain(), (Lines{Connect("qH7"), Tick("qH7", 56, 200), Connect("aB1")}));
  EXPECT_EQ(a.Drain(), Lines{Connect("cD2")});
  EXPECT_EQ(b.Drain(), Lines{Connect("cD2")});
}

TEST_F(RelayServerTest, RelaysPositionsToEveryOtherPlayer) {
  StartServer();
  auto a = Player("qH7");
  auto b = Player("aB1");
  auto c = Player("cD2");
  TestClient nameless(port_);
  ASSERT_EQ(nameless.ReadLine(), R"({"Type":"Login"})");
  // Clears the introductions of the players who joined after a and b. Player has already drained
  // c, which came last.
  a->Drain();
  b->Drain();

  a->SendLine(ClientTick("qH7", -3, 0));
  a->SendLine(ClientTick("qH7", 10, 20));
  // The sender is drained first: its pong shows that both ticks were handled, so the drains of b
  // and c cannot run too early.
  EXPECT_EQ(a->Drain(), Lines{});
  EXPECT_EQ(b->Drain(), (Lines{Tick("qH7", -3, 0), Tick("qH7", 10, 20)}));
  EXPECT_EQ(c->Drain(), (Lines{Tick("qH7", -3, 0), Tick("qH7", 10, 20)}));
  EXPECT_EQ(nameless.Drain(), Lines{});

  // A client that has not said its name is nobody: its reports go nowhere.
  nameless.SendLine(ClientTick("zZ9", 1, 1));
  EXPECT_EQ(nameless.Drain(), Lines{});
  EXPECT_EQ(a->Drain(), Lines{});
}

TEST_F(RelayServerTest, AConnectionKeepsItsFirstName) {
  StartServer();
  auto a = Player("qH7");
  auto b = Player("aB1");
  a->Drain();

  // The second PlayerConnect must change nothing, and the name inside a tick is not believed:
  // xX1's report reaches b as qH7's.
  a->SendLine(Connect("zZ9"));
  a->SendLine(ClientTick("xX1", 5, 6));
  EXPECT_EQ(a->Drain(), Lines{});
  EXPECT_EQ(b->Drain(), Lines{Tick("qH7", 5, 6)});
}

struct PingCase {
  std::string ping;
  std::string pong;
};

TEST_F(RelayServerTest, AnswersPingWithTheSameEpoc) {
  StartServer();
  TestClient client(port_);
  ASSERT_EQ(client.ReadLine(), R"({"Type":"Login"})");
  // The epoc may arrive as a string or a number, but the pong carries it as a string.
  // 9223372036854775807 is the largest signed 64-bit value and must survive unrounded, which a
  // double could not manage. A missing epoc counts as 0.
  const PingCase cases[] = {
      {R"({"Type":"Ping", "epoc":"1700000000000"})", R"({"Type":"Pong","epoc":"1700000000000"})"},
      {R"({"Type":"Ping","epoc":1700000000000})", R"({"Type":"Pong","epoc":"1700000000000"})"},
      {R"({"Type":"Ping","epoc":"9223372036854775807"})", R"({"Type":"Pong","epoc":"9223372036854775807"})"},
      {R"({"Type":"Ping","epoc":"-42"})", R"({"Type":"Pong","epoc":"-42"})"},
      {R"({"Type":"Ping"})", R"({"Type":"Pong","epoc":"0"})"},
  };
  for (const PingCase& test : cases) {
    client.SendLine(test.ping);
    EXPECT_EQ(client.ReadLine(), test.pong) << test.ping;
  }
}

TEST_F(RelayServerTest, TellsTheOthersWhenAPlayerLeaves) {
  StartServer();
  auto a = Player("qH7");
  auto b = Player("aB1");
  auto nameless = std::make_unique<TestClient>(port_);
  ASSERT_EQ(nameless->ReadLine(), R"({"Type":"Login"})");
  a->Drain();

  b->Disconnect();
  nameless->Disconnect();
  // The two leavings reach the server in no fixed order, so wait until the one that must be
  // told has been, then check nothing else came.
  EXPECT_EQ(a->ReadLine(), Remove("aB1"));
  EXPECT_EQ(a->Drain(), Lines{});

  // A newcomer no longer hears of the player who left.
  auto c = std::make_unique<TestClient>(port_);
  ASSERT_TRUE(c->LogIn("cD2"));
  EXPECT_EQ(c->Drain(), Lines{Connect("qH7")});
}

TEST_F(RelayServerTest, SkipsMalformedLinesAndKeepsTheConnection) {
  StartServer();
  auto a = Player("qH7");
  auto b = Player("aB1");
  a->Drain();
  // Some of these come close to valid: an object missing its brace, a ping wrapped in an array, a
  // type in the wrong case, and a PlayerRemove, which a client may not use to remove another. The
  // line of 60000 brackets checks that deep nesting does no harm. The string with a NUL needs its
  // length of 5 spelled out.
  const std::string junk[] = {
      "",
      "hello",
      "{",
      R"({"Type":"PlayerTick","Username":"qH7","X":1)",
      R"([{"Type":"Ping","epoc":"1"}])",
      R"({"Type":"playertick","Username":"qH7","X":1,"Y":2})",
      R"({"Type":"PlayerRemove","Username":"aB1"})",
      std::string("\0\xff\xfe{}", 5),
      "\x01\x02\x03",
      std::string(60000, '['),
  };
  for (const std::string& line : junk) {
    a->SendLine(line);
    // A closed connection would give nullopt, which is not equal to an empty list, so this also
    // checks that the client was kept. The message is cut to 80 characters because of the
    // 60000-byte line.
    EXPECT_EQ(a->Drain(), Lines{}) << line.substr(0, 80);
    EXPECT_EQ(b->Drain(), Lines{}) << line.substr(0, 80);
  }
}

struct NameCase {
  std::string sent;     // the Username member as the client wrote it
  std::string relayed;  // the Username member the others get
};

TEST_F(RelayServerTest, NoNameCanBreakAnotherClientsLines) {
  StartServer();
  auto watcher = Player("wW0");
  // Escaped line breaks must come back escaped, since raw ones would split the watcher's line. The
  // single byte E9 is passed on unchanged although it is not valid UTF-8, and the number 42 turns
  // into the string "42".
  const NameCase cases[] = {
      {R"("qH7")", R"("qH7")"},
      {R"("a\"b\\c")", R"("a\"b\\c")"},
      {R"("x\r\ny")", R"("x\u000d\u000ay")"},
      {"\"caf\xE9\"", "\"caf\xE9\""},
      {"42", R"("42")"},
  };
  for (const NameCase& test : cases) {
    TestClient client(port_);
    ASSERT_EQ(client.ReadLine(), R"({"Type":"Login"})");
    client.SendLine(R"({"Type":"PlayerConnect","Username":)" + test.sent + "}");
    // Waits until the server has handled the name, so that the watcher's Drain cannot miss the
    // introduction.
    client.Drain();
    EXPECT_EQ(watcher->Drain(), Lines{R"({"Type":"PlayerConnect","Username":)" + test.relayed + "}"}) << test.sent;
    client.Disconnect();
    // Reading the removal also leaves the watcher with nothing pending before the next case.
    EXPECT_EQ(watcher->ReadLine(), R"({"Type":"PlayerRemove","Username":)" + test.relayed + "}");
  }
}

TEST_F(RelayServerTest, CutsOffOnlyTheClientWhoseLineNeverEnds) {
  RelayConfig config;
  config.limits.maxLineBytes = 1000;
  StartServer(config);
  auto a = Player("qH7");
  auto b = Player("aB1");
  a->Drain();

  // One byte over the limit and no line end: the server has to act on the unfinished line.
  a->SendBytes(std::string(1001, 'x'));
  EXPECT_TRUE(a->WaitForClose());
  EXPECT_EQ(b->ReadLine(), Remove("qH7"));
  EXPECT_EQ(b->Drain(), Lines{});
}

TEST_F(RelayServerTest, TakesLinesUpToTheLimit) {
  RelayConfig config;
  config.limits.maxLineBytes = 1000;
  StartServer(config);
  auto a = Player("qH7");
  std::string ping = R"({"Type":"Ping","epoc":"7"})";
  // Trailing spaces are legal JSON whitespace, so they pad the ping to exactly 1000 bytes without
  // changing it. The CR LF that SendLine adds is not counted.
  a->SendLine(ping + std::string(1000 - ping.size(), ' '));
  EXPECT_EQ(a->ReadLine(), R"({"Type":"Pong","epoc":"7"})");
}

TEST_F(RelayServerTest, CutsOffAClientThatStopsReading) {
  RelayConfig config;
  config.limits.maxQueuedBytes = 64 * 1024;
  StartServer(config);
  // A small receive buffer means that little data can pile up on the client's side before the
  // server's sends stall.
  TestClient sleeper(port_, 4096);
  ASSERT_TRUE(sleeper.LogIn("zZ9"));
  // Every report is relayed under the name its sender logged in with; a long one makes each
  // relayed line big, so the kernel's buffers and then the queue fill after a few bursts.
  auto mover = Player(std::string(2000, 'm'));

  std::string burst;
  // The reports themselves say only "m" and stay short, but each is relayed with the
  // 2000-character name. One burst thus becomes more than 2 MB for the sleeper, against a queue
  // limit of 64 KB.
  for (int i = 0; i < 1000; ++i) burst += ClientTick("m", i, i) + "\r\n";
  bool removed = false;
  // How much the kernel buffers differs between systems, so bursts are repeated until the removal
  // shows up, with 100 rounds as the ceiling.
  for (int round = 0; round < 100 && !removed; ++round) {
    mover->SendBytes(burst);
    std::optional<Lines> lines = mover->Drain();
    // The mover keeps reading, so it must stay connected throughout.
    ASSERT_TRUE(lines);
    removed = !lines->empty() && lines->back() == Remove("zZ9");
  }
  EXPECT_TRUE(removed);
  EXPECT_TRUE(sleeper.WaitForClose());
  EXPECT_EQ(mover->Drain(), Lines{});
}

bool IsBotName(const std::string& name) { return std::regex_match(name, std::regex("[a-z][A-Z][0-9]")); }

TEST_F(RelayServerTest, BotsAreIntroducedAndMoveInsideTheWindow) {
  RelayConfig config;
  config.bots = 3;
  config.botReportInterval = std::chrono::milliseconds(20);
  StartServer(config);
  TestClient client(port_);
  ASSERT_TRUE(client.LogIn("qH7"));

  const std::regex connect(R"re(\{"Type":"PlayerConnect","Username":"(...)"\})re");
  const std::regex tick(R"re(\{"Type":"PlayerTick","Username":"(...)","X":(-?\d+),"Y":(-?\d+)\})re");
  std::set<std::string> introduced;
  std::map<std::string, std::set<std::pair<int, int>>> seen_at;
  // Reads until each of the three bots has been seen in three different places. The cap of 5000
  // lines ends the test if some bot never moves.
  for (int count = 0; count < 5000; ++count) {
    std::optional<std::string> line = client.ReadLine();
    ASSERT_TRUE(line);
    std::smatch match;
    if (std::regex_match(*line, match, connect)) {
      ASSERT_TRUE(IsBotName(match[1])) << *line;
      introduced.insert(match[1]);
      continue;
    }
    ASSERT_TRUE(std::regex_match(*line, match, tick)) << *line;
    // A bot's name must arrive before its first position, or a client would have to move an avatar
    // it does not know.
    ASSERT_TRUE(introduced.count(match[1])) << *line;
    int x = std::stoi(match[2]);
    int y = std::stoi(match[3]);
    ASSERT_TRUE(x >= 0 && x <= 570 && y >= 0 && y <= 234) << *line;
    // A set, so a bot reporting the same spot repeatedly does not count as moving.
    seen_at[match[1]].insert({x, y});
    bool all_moved = seen_at.size() == 3;
    for (const auto& [name, places] : seen_at) all_moved = all_moved && places.size() >= 3;
    if (all_moved) break;
  }
  EXPECT_EQ(introduced.size(), 3u);
  ASSERT_EQ(seen_at.size(), 3u);
  for (const auto& [name, places] : seen_at) EXPECT_GE(places.size(), 3u) << name;
}

}  // namespace
}  // namespace server
