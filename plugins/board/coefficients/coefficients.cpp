#include "plugins/board/coefficients/coefficients.h"

#include "libs/win/handle.h"

namespace board {
namespace {

// Up to `limit` bytes of a binary value; nothing when it is missing or longer.
std::optional<media::Bytes> ReadValue(HKEY key, const char* name, size_t limit) {
    media::Bytes bytes(limit);
    DWORD size = static_cast<DWORD>(limit), type = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, bytes.data(), &size) != ERROR_SUCCESS ||
        type != REG_BINARY)
        return std::nullopt;
    bytes.resize(size);
    return bytes;
}

template <typename Values, typename Parse>
void Load(HKEY key, const char* name, Values& values, Parse parse) {
    const auto stored = ReadValue(key, name, sizeof(Values));
    if (const auto parsed = stored ? parse(*stored) : std::nullopt) {
        values = *parsed;
        return;
    }
    // A short or broken value keeps its bytes; the defaults stand in for it only in memory.
    if (stored) return;
    const media::Bytes defaults = media::board::StoreCoefficients(values);
    RegSetValueExA(key, name, 0, REG_BINARY, defaults.data(), static_cast<DWORD>(defaults.size()));
}

}  // namespace

Coefficients LoadCoefficients(const char* keyName) {
    Coefficients coefficients;
    win::RegistryKey key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, keyName, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, key.Put(), nullptr) != ERROR_SUCCESS) {
        return coefficients;
    }
    Load(key.Get(), kYuvToRgbValue, coefficients.yuvToRgb, media::board::ParseYuvToRgb);
    Load(key.Get(), kRgbToYuvValue, coefficients.rgbToYuv, media::board::ParseRgbToYuv);
    return coefficients;
}

}  // namespace board
