#include "line_transport.h"

#include <string>

#include "silence_watch.h"
#include "text/codepage.h"
#include "protocol/decimal_text.h"

namespace net {

namespace {

// Some 270 lines, most of a minute of reports and pings: enough to ride out a stall of the
// server, small enough that a server which never reads costs nothing.
constexpr std::size_t kMaxUnsentBytes = 16 * 1024;

void ReportDroppedLines(client::ConnectionState& connection, client::Log& log) {
  if (connection.droppedLines == 0) return;
  log.Line(u"Dropped " + protocol::DecimalText(connection.droppedLines) + u" outgoing lines the server did not take");
  connection.droppedLines = 0;
}

// Sends what waits from earlier lines; true when nothing waits any more.
bool SendUnsentBytes(const Link& link) {
  std::string& unsent = link.state.connection.unsentBytes;
  if (unsent.empty()) return true;
  const int sent = link.socket.Sendln(unsent, "");
  if (sent > 0) unsent.erase(0, static_cast<std::size_t>(sent));
  if (!unsent.empty()) return false;
  ReportDroppedLines(link.state.connection, link.log);
  return true;
}

}  // namespace

void SendLine(const Link& link, std::u16string_view text) {
  client::ConnectionState& connection = link.state.connection;
  const std::string line = text::ToCodePage(text) + "\r\n";
  if (SendUnsentBytes(link)) {
    const int sent = link.socket.Sendln(line, "");
    if (sent == static_cast<int>(line.size())) return;
    // Only a connection that is up keeps what it could not take (the socket is full now), like
    // the rest of a line the socket took only in part. A line refused while the connect is
    // still under way, or by a socket that is closed, is lost: sent later it would carry a
    // stale position or clock into a connection that did not exist when it was made.
    if (sent < 0 && !link.socket.ConnectionUp()) return;
    connection.unsentBytes = line.substr(sent < 0 ? 0 : static_cast<std::size_t>(sent));
    return;
  }
  if (connection.unsentBytes.size() + line.size() > kMaxUnsentBytes) {
    ++connection.droppedLines;
    link.state.networkGraph.CountDroppedLine();
    return;
  }
  connection.unsentBytes += line;
}

void ForgetUnsentLines(client::ConnectionState& connection, client::Log& log) {
  connection.unsentBytes.clear();
  ReportDroppedLines(connection, log);
}

void PumpReceive(const Link& link) {
  SendUnsentBytes(link);
  link.socket.Receiveln("\r\n");
}

std::size_t ReceiveWaitingLines(const Link& link, std::size_t budget) {
  SendUnsentBytes(link);
  return link.socket.ReceiveWaitingLines("\r\n", budget);
}

void OnSocketReceive(client::ConnectionState& connection, const char* buf, std::int32_t len) {
  if (len <= 0) return;
  NoteBytesReceived(connection.liveness);
  std::string_view bytes(buf, static_cast<std::size_t>(len));
  std::u16string& received = connection.receiveBuffer;
  // A zero byte ends its line, and no more: the lines after it in the same window are kept. (The
  // pump's search for a line end stops at a zero byte, so it takes whole windows of them.)
  for (std::size_t nul; (nul = bytes.find('\0')) != std::string_view::npos; bytes.remove_prefix(nul + 1)) {
    received += text::FromCodePage(bytes.substr(0, nul));
    received += u'\n';
  }
  received += text::FromCodePage(bytes);
}

}  // namespace net
