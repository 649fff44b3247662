/*
 * Clears a file description, derives frame counts and scaled data rates from it, and sends
 * formatted text to the debugger.
 */
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "wmlib/include/wmlib.h"

// Zero bytes serve as the empty state, so every field must be of a kind for which that is valid.
WMLib_FileInfo::WMLib_FileInfo() {
    std::memset(static_cast<void*>(this), 0, sizeof *this);
}

// Video's duration goes before audio's. Ten seconds at 30000 / 1001 give 100,000,000 * 30000 /
// 10,010,000,000 = 299.7, cut to 299.
unsigned WMLib_FileInfo::GetNoFrames(unsigned rate, unsigned scale) const {
    const int64_t duration = m_Video ? m_VideoDuration : m_Audio ? m_AudioDuration : 0;
    const uint64_t divisor = uint64_t{scale} * 10'000'000;
    if (duration <= 0 || divisor == 0) return 0;
    return static_cast<unsigned>(static_cast<uint64_t>(duration) * rate / divisor);
}

unsigned WMLib_FileInfo::ComputeDataRate(double factor, unsigned divisor, unsigned multiplier) const {
    if (divisor == 0) return 0;
    const double value = multiplier * factor / divisor * m_DataRate;
    // Clamped first, because converting a double that is out of range is undefined.
    return value <= 0 ? 0 : value >= 4294967295.0 ? UINT32_MAX : static_cast<unsigned>(value);
}

void DebugOutput(const char* format, ...) {
    char line[4096];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    OutputDebugStringA(line);
}
