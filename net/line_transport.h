#pragma once

#include <cstdint>
#include <string_view>

class TForm3;

// Wire framing: Windows-1252 text, every line ended by CR LF.
//   out: one send per line; what the socket does not take is lost, never queued or retried.
//   in:  each pump looks ahead at most 511 bytes at a time and takes up to and including the
//        first CR LF, so one pump moves one line into receiveBuffer.

void SendLine(TForm3& form, std::u16string_view text);
void PumpReceive(TForm3& form);
// The socket client's receive event: appends the bytes taken, up to a zero byte if one comes.
void TcpClient1Receive(TForm3& form, const char* buf, std::int32_t& len);
