/*
 * Runs one connection as two chains of asynchronous operations: each read hands its lines to the
 * owner and starts the next, and each write sends what was queued during the last. The handlers
 * hold a shared_ptr to the session, so it must already be owned by one before Start or Send is
 * called. Close ends both chains.
 */
#include "server/client_session.h"

#include <sstream>
#include <utility>

namespace server {
namespace {

std::string DescribePeer(const asio::ip::tcp::socket& socket) {
  std::error_code error;
  asio::ip::tcp::endpoint peer = socket.remote_endpoint(error);
  if (error) return "unknown peer";
  std::ostringstream text;
  text << peer;
  return text.str();
}

}  // namespace

// The peer's address is kept as text because a closed socket can no longer give it.
ClientSession::ClientSession(asio::ip::tcp::socket socket, std::uint64_t id, Owner& owner, SessionLimits limits)
    : socket_(std::move(socket)),
      id_(id),
      owner_(owner),
      limits_(limits),
      peer_(DescribePeer(socket_)),
      reader_(limits.maxLineBytes) {}

void ClientSession::Start() { Read(); }

void ClientSession::Send(std::string_view text) {
  if (closing_ || closed_) return;
  pending_ += text;
  pending_ += "\r\n";
  if (pending_.size() + in_flight_.size() > limits_.maxQueuedBytes) {
    // Makes later Sends return at once, so only one close is posted.
    closing_ = true;
    asio::post(socket_.get_executor(), [self = shared_from_this()] {
      self->Close("it stopped reading: more than " + std::to_string(self->limits_.maxQueuedBytes) + " bytes queued");
    });
    return;
  }
  // With a write under way the text just waits in pending_; OnWritten sends it, so two writes
  // never overlap.
  if (in_flight_.empty()) Write();
}

void ClientSession::Close(std::string_view reason) {
  if (closed_) return;
  closed_ = true;
  closing_ = true;
  std::error_code ignored;
  socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
  socket_.close(ignored);
  owner_.OnSessionClosed(*this, reason);
}

void ClientSession::Read() {
  socket_.async_read_some(
      asio::buffer(read_buffer_),
      [self = shared_from_this()](const std::error_code& error, std::size_t count) { self->OnRead(error, count); });
}

void ClientSession::OnRead(const std::error_code& error, std::size_t count) {
  if (closed_) return;
  if (error == asio::error::eof) return Close("it left");
  if (error) return Close("connection lost: " + error.message());
  reader_.Append(std::string_view(read_buffer_.data(), count));
  // The owner may close the session while handling a line, so the flag is checked before each one.
  while (!closed_) {
    std::optional<std::string_view> line = reader_.NextLine();
    if (!line) break;
    owner_.OnSessionLine(*this, *line);
  }
  if (closed_) return;
  if (reader_.TooLong()) {
    return Close("it sent a line longer than " + std::to_string(limits_.maxLineBytes) + " bytes");
  }
  Read();
}

void ClientSession::Write() {
  // in_flight_ is empty here, so the swap empties pending_. The socket reads from in_flight_ until
  // OnWritten, so it must not change before then.
  in_flight_.swap(pending_);
  asio::async_write(socket_, asio::buffer(in_flight_),
                    [self = shared_from_this()](const std::error_code& error, std::size_t) { self->OnWritten(error); });
}

void ClientSession::OnWritten(const std::error_code& error) {
  if (closed_) return;
  if (error) return Close("connection lost: " + error.message());
  in_flight_.clear();
  if (!pending_.empty()) Write();
}

}  // namespace server
