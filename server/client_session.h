#pragma once

// One client's connection: cuts what it sends into lines and queues what it is sent.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "server/asio.h"
#include "server/line_reader.h"

namespace server {

struct SessionLimits {
  // A longer line cannot be a message of the game; its sender is cut off.
  std::size_t maxLineBytes = 64 * 1024;
  // Output waiting for a client that has stopped reading; past this the client is cut off
  // rather than letting its backlog grow without end.
  std::size_t maxQueuedBytes = 1024 * 1024;
};

class ClientSession : public std::enable_shared_from_this<ClientSession> {
 public:
  class Owner {
   public:
    virtual void OnSessionLine(ClientSession& session, std::string_view line) = 0;
    // Called once, whoever closed the connection.
    virtual void OnSessionClosed(ClientSession& session, std::string_view reason) = 0;

   protected:
    ~Owner() = default;
  };

  ClientSession(asio::ip::tcp::socket socket, std::uint64_t id, Owner& owner, SessionLimits limits);

  std::uint64_t Id() const { return id_; }
  const std::string& Peer() const { return peer_; }

  void Start();
  // Queues one line; the CR LF is added here. A client whose queue overflows is closed from a
  // fresh handler, never from inside this call, so callers may send while walking their lists.
  void Send(std::string_view text);
  void Close(std::string_view reason);

 private:
  void Read();
  void OnRead(const std::error_code& error, std::size_t count);
  void Write();
  void OnWritten(const std::error_code& error);

  asio::ip::tcp::socket socket_;
  std::uint64_t id_;
  Owner& owner_;
  SessionLimits limits_;
  std::string peer_;
  LineReader reader_;
  std::array<char, 8192> read_buffer_{};
  std::string pending_;    // queued after the write in flight
  std::string in_flight_;  // handed to the socket, not yet confirmed
  bool closing_ = false;   // a close is on its way; send nothing more
  bool closed_ = false;
};

}  // namespace server
