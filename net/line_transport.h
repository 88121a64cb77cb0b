#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

class TForm3;

// Wire framing: Windows-1252 text, every line ended by CR LF.
//   out: one send per line; what the socket does not take is lost, never queued or retried.
//   in:  each pump looks ahead at most 511 bytes at a time and takes up to and including the
//        first CR LF, so one pump moves one line into receiveBuffer; a dispatch tick runs
//        pumps until the socket has nothing more or the tick has taken its share.

void SendLine(TForm3& form, std::u16string_view text);
void PumpReceive(TForm3& form);
// Pumps until the socket has nothing more or `budget` bytes have moved; returns the bytes moved.
std::size_t ReceiveWaitingLines(TForm3& form, std::size_t budget);
// The socket client's receive event: appends the bytes taken, up to a zero byte if one comes.
void TcpClient1Receive(TForm3& form, const char* buf, std::int32_t& len);
