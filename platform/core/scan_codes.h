#pragma once

#include <cstdint>

namespace platform {

// The place (virtual_keys.h) of the key with a PC keyboard's scan code (set 1), as Windows key
// messages carry it: the code in bits 16 to 23 of the message's data, and bit 24 for the keys
// whose codes come after an E0 byte (the arrows, the right Ctrl and Alt, the block above the
// arrows, the keypad's Enter and /). 0 for a scan code the table does not hold.
//
// A fixed table, not the system's: Windows' own mapping (MapVirtualKey) follows the layout in
// use, and a place must not.
std::uint16_t KeyPlaceFromScanCode(std::uint8_t scan_code, bool extended);

}  // namespace platform
