#pragma once
// MIDI short messages in the packed form the program builds them in:
// status + 256 * data1 + 65536 * data2 (status byte in bits 0-7, first data
// byte in bits 8-15, second in bits 16-23).

#include <cstdint>
#include <vector>

namespace sonorel {

constexpr std::uint32_t packShortMessage(int status, int data1 = 0, int data2 = 0)
{
    return static_cast<std::uint32_t>((status & 0xFF) | ((data1 & 0xFF) << 8) | ((data2 & 0xFF) << 16));
}

struct ShortMessage {
    std::uint8_t status = 0;  // 0x80..0xFF
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
    int length = 0;  // bytes on the wire: 1, 2 or 3

    int kind() const { return status & 0xF0; }  // 0x80 note-off .. 0xE0 pitch bend, 0xF0 system
    int channel() const { return status & 0x0F; }
};

// The message with its length, or nothing usable (length 0) when it cannot
// go on the wire as it is: no status byte, a data byte of 128 or more (it
// would be read as a status byte), or a system-exclusive start or end.
ShortMessage decodeShortMessage(std::uint32_t packed);

// The bytes to send for a packed message; empty when it is not usable.
std::vector<unsigned char> shortMessageBytes(std::uint32_t packed);

}  // namespace sonorel
