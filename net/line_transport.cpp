#include "line_transport.h"

#include <cstring>
#include <string>

#include "platform/codepage.h"
#include "ui/game_form.h"

void SendLine(TForm3& form, std::u16string_view text) {
  form.TcpClient1->Sendln(platform::ToCodePage(text), "\r\n");
}

void PumpReceive(TForm3& form) { form.TcpClient1->Receiveln("\r\n"); }

std::size_t ReceiveWaitingLines(TForm3& form, std::size_t budget) {
  return form.TcpClient1->ReceiveWaitingLines("\r\n", budget);
}

void TcpClient1Receive(TForm3& form, const char* buf, std::int32_t& len) {
  if (len <= 0) return;
  const auto count = static_cast<std::size_t>(len);
  const void* nul = std::memchr(buf, 0, count);
  const std::size_t taken = nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - buf) : count;
  std::u16string& received = form.state.receiveBuffer;
  received += platform::FromCodePage(std::string_view(buf, taken));
  // The bytes after a zero byte are lost with the rest of their window, and with them perhaps
  // the end of the line. The line ends here, or the next one would run on into it.
  if (nul != nullptr && !received.empty() && received.back() != u'\r' && received.back() != u'\n') {
    received += u'\n';
  }
}
