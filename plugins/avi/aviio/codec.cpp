#include "plugins/avi/aviio/codec.h"

#include "libs/media/avi_video.h"
#include "pluginhost/include/record.h"

namespace plugin::avi {
namespace {

constexpr DWORD kMaxColors = 256;
constexpr int kMaxStateSize = 16 << 20;

win::Mutex codecMutex;

}  // namespace

win::ScopedLock LockCodecs(DWORD timeoutMs) {
    return win::ScopedLock(codecMutex, timeoutMs);
}

DibFormat::DibFormat(media::ByteSpan stored, size_t room) : bytes_(stored.begin(), stored.end()) {
    const size_t headerRoom = std::max({stored.size(), room, sizeof(BITMAPV5HEADER)});
    bytes_.resize(headerRoom + kMaxColors * sizeof(RGBQUAD));
    BITMAPINFOHEADER& header = *Get();
    header.biSize = static_cast<DWORD>(std::clamp<size_t>(header.biSize, sizeof header, headerRoom));
    header.biClrUsed = header.biBitCount > 8 ? 0 : std::min(header.biClrUsed, kMaxColors);
}

DibFormat::DibFormat(media::PixelLayout layout, int width, int height)
    : DibFormat(media::StoreBitmapFormat(*media::AviBitmapFormat(layout, width, height))) {}

std::span<const RGBQUAD> DibFormat::Colors() const {
    const BITMAPINFOHEADER& header = *Get();
    const size_t start = std::min<size_t>(header.biSize, bytes_.size() - kMaxColors * sizeof(RGBQUAD));
    const DWORD implied = header.biBitCount > 0 && header.biBitCount <= 8 ? 1u << header.biBitCount : 0;
    return {reinterpret_cast<const RGBQUAD*>(&bytes_[start]),
            std::min(header.biClrUsed ? header.biClrUsed : implied, kMaxColors)};
}

media::ByteSpan DibFormat::Stored() const {
    return media::ByteSpan(bytes_).first(
        std::min<size_t>(Get()->biSize + Colors().size_bytes(), bytes_.size()));
}

ICINFO Codec::Info() const {
    ICINFO info{sizeof info};
    ICGetInfo(Get(), &info, sizeof info);
    return info;
}

media::Bytes Codec::State() const {
    const int size = Send(ICM_GETSTATE);
    if (size <= 0 || size > kMaxStateSize) return {};
    media::Bytes state(size);
    Send(ICM_GETSTATE, state.data(), size);
    return state;
}

void Codec::SetState(media::Bytes state) const {
    if (!state.empty()) Send(ICM_SETSTATE, state.data(), static_cast<int>(state.size()));
}

std::string DescriptionOf(const ICINFO& info) {
    char text[2 * std::size(ICINFO{}.szDescription)];
    const auto wideLength = static_cast<int>(wcsnlen(info.szDescription, kIdLength - 1));
    const int length =
        WideCharToMultiByte(CP_ACP, 0, info.szDescription, wideLength, text, sizeof text, nullptr, nullptr);
    return {text, static_cast<size_t>(length)};
}

}  // namespace plugin::avi
