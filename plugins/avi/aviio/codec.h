// The video codecs installed in Windows, and the bitmap headers that they are spoken to with.
#pragma once

#include <windows.h>

#include <mmsystem.h>
#include <vfw.h>

#include "libs/media/avi_headers.h"
#include "libs/media/picture.h"
#include "libs/win/sync.h"

namespace plugin::avi {

// Codecs need not be safe across threads, so readers and writers take turns. Test the result.
win::ScopedLock LockCodecs(DWORD timeoutMs = 10'000);

// A BITMAPINFOHEADER, always followed by room for a colour table.
class DibFormat {
public:
    DibFormat() : DibFormat(media::ByteSpan()) {}
    // Sizes that lead beyond the stored bytes are cut down.
    explicit DibFormat(media::ByteSpan stored, size_t room = 0);
    // Uncompressed, with padded rows.
    DibFormat(media::PixelLayout layout, int width, int height);

    BITMAPINFOHEADER* Get() const { return reinterpret_cast<BITMAPINFOHEADER*>(bytes_.data()); }
    BITMAPINFOHEADER* operator->() const { return Get(); }
    std::span<const RGBQUAD> Colors() const;
    // The header and its colour table.
    media::ByteSpan Stored() const;

private:
    mutable media::Bytes bytes_;  // codecs take even their inputs as writable
};

class Codec {
public:
    Codec() = default;
    // `mode` is ICMODE_COMPRESS or ICMODE_DECOMPRESS.
    Codec(uint32_t handler, UINT mode) : handle_(ICOpen(ICTYPE_VIDEO, handler, mode)) {}

    explicit operator bool() const { return static_cast<bool>(handle_); }
    HIC Get() const { return handle_.Get(); }

    // The arguments are numbers, pointers or formats. Codecs answer in 32 bits.
    template <typename First = int, typename Second = int>
    int Send(UINT message, const First& first = 0, const Second& second = 0) const {
        return static_cast<int>(ICSendMessage(Get(), message, Argument(first), Argument(second)));
    }

    ICINFO Info() const;
    void SetQuality(DWORD quality) const { Send(ICM_SETQUALITY, &quality); }
    media::Bytes State() const;
    void SetState(media::Bytes state) const;

private:
    static DWORD_PTR Argument(INT_PTR number) { return number; }
    static DWORD_PTR Argument(const void* pointer) { return reinterpret_cast<DWORD_PTR>(pointer); }
    static DWORD_PTR Argument(const DibFormat& format) { return Argument(format.Get()); }

    win::Unique<HIC, ICClose> handle_;
};

inline constexpr char kUncompressedName[] = "Uncompressed RGB";
inline constexpr char kMotionJpegName[] = "Motion-JPEG";
std::string DescriptionOf(const ICINFO& info);

}  // namespace plugin::avi
