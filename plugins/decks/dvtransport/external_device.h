// What DirectShow's external-device interfaces lack in MinGW's headers, and the AV/C commands that we send
// through them.
#pragma once

#include <windows.h>

#include <dshow.h>
#include <edevdefs.h>

#include <array>
#include <cstdint>

namespace dvtransport {

// Transport basic parameters.
inline constexpr long kRawAvcCommand =
    5016;  // the buffer holds the command, and then the reply: response first
inline constexpr long kInputSignal = 5036;
inline constexpr long kOutputSignal = 5037;

// Frame-rate formats of a timecode sample.
inline constexpr WORD kTimecode30 = 4502;
inline constexpr WORD kTimecode30Drop = 4503;
inline constexpr WORD kTimecode25 = 4504;

inline constexpr long kPort1394 = 8;         // DEV_PORT_1394
inline constexpr long kCapabilityTrue = -1;  // OATRUE

inline constexpr uint8_t kAvcRejected = 0x0A;

using AvcCommand = std::array<uint8_t, 8>;

// Sends a raw AV/C command; the response code, or 0 when the driver refused the call.
uint8_t SendAvc(IAMExtTransport& transport, const uint8_t* command, size_t length);

namespace Avc {
inline constexpr uint8_t kEject[] = {0x00, 0x20, 0xC1, 0x60};
// Forward or reverse play at a speed; 0x30 and 0x40 step one frame.
inline constexpr uint8_t kPlayOpcode = 0xC3;
inline constexpr uint8_t kWindOpcode = 0xC4;
inline constexpr uint8_t kTimecodeStatus[] = {0x01, 0x20, 0x51, 0x71, 0xFF, 0xFF, 0xFF, 0xFF};
}  // namespace Avc

}  // namespace dvtransport
