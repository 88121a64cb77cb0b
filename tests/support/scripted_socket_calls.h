#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/socket/call_table.h"
#include "platform/socket/ip_address.h"
#include "platform/socket/winsock_codes.h"

// Socket calls that a test scripts instead of a network: sockets numbered from 3 whose connects
// behave as their address is scripted, on connections where nothing ever arrives, every call
// written down as "open v4 3", "connect 3 127.0.0.1:8080", "check 3 pending", "release 3",
// "peek 4".
class ScriptedSocketCalls final : public platform::SocketCalls {
 public:
  using AddressFamily = platform::AddressFamily;
  using Endpoint = platform::Endpoint;
  static constexpr int kRefused = 10061;

  struct Address {
    int connectCode = platform::wsa::kWouldBlock;  // 0: connects at once
    ConnectProgress progress = ConnectProgress::kPending;
    int failure = kRefused;  // what a failed look reports
  };
  // By address and port, as "[::1]:8080"; an address not listed stays under way for good.
  std::map<std::string, Address> addresses;
  std::vector<std::string> calls;
  // Set: the system opens no IPv6 socket, and says so with this code.
  int ipv6OpenFailure = 0;

  Socket OpenStream(AddressFamily family, CallError& error) override {
    if (family == AddressFamily::kIpv6 && ipv6OpenFailure != 0) {
      calls.push_back("open v6 refused");
      error = {ipv6OpenFailure, false};
      return platform::socket_calls::kNoSocket;
    }
    const Socket socket = next_++;
    calls.push_back(Join("open", family == AddressFamily::kIpv6 ? "v6" : "v4", socket));
    return socket;
  }
  bool SetNonBlocking(Socket socket, CallError&) override {
    calls.push_back(Join("nonblock", socket));
    return true;
  }
  void SetNoDelay(Socket) override {}
  bool Connect(Socket socket, const Endpoint& to, CallError& error) override {
    calls.push_back(Join("connect", socket, to.Text()));
    endpoint_of_[socket] = to.Text();
    const Address& address = addresses[to.Text()];
    if (address.connectCode == 0) return true;
    error = {address.connectCode, false};
    return false;
  }
  ConnectProgress CheckConnect(Socket socket, CallError& error) override {
    const Address& address = addresses[endpoint_of_[socket]];
    static constexpr const char* kNames[] = {"pending", "up", "failed"};
    calls.push_back(Join("check", socket, kNames[static_cast<int>(address.progress)]));
    if (address.progress == ConnectProgress::kFailed) error = {address.failure, false};
    return address.progress;
  }
  void ShutdownBoth(Socket socket) override { calls.push_back(Join("shutdown", socket)); }
  void Release(Socket socket) override { calls.push_back(Join("release", socket)); }
  std::ptrdiff_t Send(Socket socket, const char*, std::size_t size, CallError&) override {
    calls.push_back(Join("send", socket));
    return static_cast<std::ptrdiff_t>(size);
  }
  // Nothing ever arrives: each look would block, as on an idle connection.
  std::ptrdiff_t Receive(Socket socket, char*, std::size_t, bool peek, CallError& error) override {
    calls.push_back(Join(peek ? "peek" : "recv", socket));
    error = {platform::wsa::kWouldBlock, false};
    return -1;
  }
  bool HasPeer(Socket socket) override {
    calls.push_back(Join("peer", socket));
    return true;
  }

  // The calls since the last time they were taken.
  std::vector<std::string> Take() { return std::exchange(calls, {}); }

 private:
  static std::string Join(const std::string& call, Socket socket, const std::string& more = "") {
    return call + " " + std::to_string(socket) + (more.empty() ? "" : " " + more);
  }
  static std::string Join(const std::string& call, const std::string& family, Socket socket) {
    return call + " " + family + " " + std::to_string(socket);
  }

  Socket next_ = 3;
  std::map<Socket, std::string> endpoint_of_;
};
