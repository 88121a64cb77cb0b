#pragma once

// The socket calls: the recording's half, which makes each call of the system's and writes down
// what it answered, beside the replay's, which answers each from the file instead of a network.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/socket/call_table.h"
#include "record/recorder.h"
#include "record/replayer.h"

namespace record {

// What the socket holds of the last look at it and has not been taken since. A look sees those
// bytes again first and a receive takes them, so the file writes neither twice: a look as how
// many of them it kept ("keep") and the bytes after them ("d"), a receive that took the next of
// them as their count alone. Each half keeps one, the recording's to write the lines, the
// replay's to give the bytes back.
class UntakenLook {
 public:
  std::string_view Rest() const { return std::string_view(look_).substr(taken_); }
  void Looked(std::string_view bytes) {
    look_.assign(bytes);
    taken_ = 0;
  }
  void Took(std::size_t count) { taken_ += count; }
  void Clear() { Looked({}); }

 private:
  std::string look_;
  std::size_t taken_ = 0;
};

class RecordingSocketCalls final : public platform::SocketCalls {
 public:
  RecordingSocketCalls(platform::SocketCalls& inner, Recorder& recorder) : inner_(inner), recorder_(recorder) {}

  Socket OpenStream(platform::AddressFamily family, CallError& error) override;
  bool SetNonBlocking(Socket socket, CallError& error) override;
  void SetNoDelay(Socket socket) override { inner_.SetNoDelay(socket); }
  bool Connect(Socket socket, const platform::Endpoint& to, CallError& error) override;
  ConnectProgress CheckConnect(Socket socket, CallError& error) override;
  void ShutdownBoth(Socket socket) override { inner_.ShutdownBoth(socket); }
  void Release(Socket socket) override { inner_.Release(socket); }
  std::ptrdiff_t Send(Socket socket, const char* bytes, std::size_t size, CallError& error) override;
  std::ptrdiff_t Receive(Socket socket, char* buffer, std::size_t size, bool peek, CallError& error) override;
  bool HasPeer(Socket socket) override;

 private:
  platform::SocketCalls& inner_;
  Recorder& recorder_;
  UntakenLook untaken_;
};

class ReplaySocketCalls final : public platform::SocketCalls {
 public:
  explicit ReplaySocketCalls(Replayer& replayer) : replayer_(replayer) {}

  Socket OpenStream(platform::AddressFamily family, CallError& error) override;
  bool SetNonBlocking(Socket socket, CallError& error) override;
  void SetNoDelay(Socket) override {}
  bool Connect(Socket socket, const platform::Endpoint& to, CallError& error) override;
  ConnectProgress CheckConnect(Socket socket, CallError& error) override;
  void ShutdownBoth(Socket) override {}
  void Release(Socket) override {}
  std::ptrdiff_t Send(Socket socket, const char* bytes, std::size_t size, CallError& error) override;
  std::ptrdiff_t Receive(Socket socket, char* buffer, std::size_t size, bool peek, CallError& error) override;
  bool HasPeer(Socket socket) override;

 private:
  Replayer& replayer_;
  UntakenLook untaken_;
};

}  // namespace record
