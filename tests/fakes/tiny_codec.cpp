// A lossless Video for Windows codec for 24-bit frames, "TINY". A chunk is 'K' and the frame, or 'D' and its
// difference from the one before; then comes the codec's one setting, which Configure counts up.
#include <windows.h>

#include <cstring>
#include <mmsystem.h>
#include <utility>
#include <vfw.h>

#include "libs/media/bytes.h"
#include "pluginhost/include/record.h"

namespace {

constexpr DWORD kCode = media::FourCc("TINY");
constexpr DWORD kFormatSize = 700;  // more than fits the usual header area of a file

// One for each opening of the driver: DRV_OPEN allocates it, its address comes back as the id of
// later messages, and DRV_CLOSE frees it.
struct Instance {
    uint8_t setting = 0;
};

// Counted across all instances, and only for chunks that Decompress accepted.
int decodedChunks = 0;

// Rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes (15 + 3) / 4 * 4
// = 16.
DWORD FrameBytes(const BITMAPINFOHEADER& format) {
    return (format.biWidth * 3 + 3) / 4 * 4 * format.biHeight;
}

bool IsPlain24(const BITMAPINFOHEADER& format) {
    return format.biCompression == BI_RGB && format.biBitCount == 24 && format.biWidth <= 640;
}

LRESULT Compress(const Instance& instance, const ICCOMPRESS& job) {
    const DWORD size = FrameBytes(*job.lpbiInput);
    const auto *frame = static_cast<const uint8_t*>(job.lpInput),
               *previous = static_cast<const uint8_t*>(job.lpPrev);
    auto* const chunk = static_cast<uint8_t*>(job.lpOutput);
    const bool key = job.dwFlags & ICCOMPRESS_KEYFRAME;
    chunk[0] = key ? 'K' : 'D';
    // Differences wrap modulo 256, which keeps them lossless in one byte: 3 after 250 is stored as
    // 9, and 250 + 9 wraps back to 3. The previous frame is read only for a difference chunk.
    for (DWORD i = 0; i < size; ++i) chunk[1 + i] = frame[i] - (key ? 0 : previous[i]);
    chunk[1 + size] = instance.setting;
    // The marker byte in front and the setting byte behind make the 2 extra bytes;
    // ICM_COMPRESS_GET_SIZE promises the same total.
    job.lpbiOutput->biSizeImage = size + 2;
    *job.lpdwFlags = key ? AVIIF_KEYFRAME : 0;
    return ICERR_OK;
}

// A 'D' chunk is added onto what the output buffer already holds, so that buffer must still
// contain the frame before, and chunks must be decoded in order from a 'K' on. An unknown marker
// fails before the buffer or the count is touched.
LRESULT Decompress(const ICDECOMPRESS& job) {
    const auto* const chunk = static_cast<const uint8_t*>(job.lpInput);
    auto* const frame = static_cast<uint8_t*>(job.lpOutput);
    if (chunk[0] != 'K' && chunk[0] != 'D') return ICERR_ERROR;
    for (DWORD i = 0; i < FrameBytes(*job.lpbiOutput); ++i)
        frame[i] = chunk[1 + i] + (chunk[0] == 'K' ? 0 : frame[i]);
    ++decodedChunks;
    return ICERR_OK;
}

LRESULT CALLBACK DriverProcedure(DWORD_PTR id, HDRVR, UINT message, LPARAM first, LPARAM second) {
    auto* const instance = reinterpret_cast<Instance*>(id);
    auto* const input = reinterpret_cast<BITMAPINFOHEADER*>(first);
    auto* const output = reinterpret_cast<BITMAPINFOHEADER*>(second);
    switch (message) {
        case DRV_OPEN: return reinterpret_cast<LRESULT>(new Instance);
        case DRV_CLOSE: delete instance; return 1;
        // These are answered without using the instance.
        case DRV_LOAD:
        case DRV_ENABLE: return 1;
        case ICM_GETINFO:
            *reinterpret_cast<ICINFO*>(first) = {.dwSize = sizeof(ICINFO),
                                                 .dwFlags = VIDCF_QUALITY | VIDCF_CRUNCH | VIDCF_TEMPORAL,
                                                 .szDescription = L"Tiny codec"};
            return sizeof(ICINFO);
        // A parameter of -1 only asks whether the codec can be configured, so it leaves the
        // setting alone. Any other call adds 1, and 255 wraps to 0.
        case ICM_CONFIGURE: instance->setting += first != -1; return ICERR_OK;
        case ICM_GETSTATE:
            // Without a buffer the caller is only asking for the size of the state, which is one
            // byte.
            if (first) *reinterpret_cast<uint8_t*>(first) = instance->setting;
            return 1;
        case ICM_SETSTATE: instance->setting = *reinterpret_cast<uint8_t*>(first); return 1;
        case ICM_COMPRESS_QUERY: return IsPlain24(*input) ? ICERR_OK : ICERR_BADFORMAT;
        case ICM_COMPRESS_GET_SIZE: return FrameBytes(*input) + 2;
        case ICM_COMPRESS_GET_FORMAT:
            // Without an output header this is a question about how much room the format needs.
            if (!output) return kFormatSize;
            // The header fills only the start of the block; clearing all of it keeps stray memory
            // out of the rest, which belongs to the format too.
            std::memset(output, 0, kFormatSize);
            *output = {kFormatSize, input->biWidth, input->biHeight, 1, 24, kCode};
            return ICERR_OK;
        case ICM_COMPRESS: return Compress(*instance, *reinterpret_cast<ICCOMPRESS*>(first));
        case ICM_DECOMPRESS_QUERY:
            return IsPlain24(*output) && output->biWidth == input->biWidth ? ICERR_OK : ICERR_BADFORMAT;
        case ICM_DECOMPRESS: return Decompress(*reinterpret_cast<ICDECOMPRESS*>(first));
        case ICM_COMPRESS_BEGIN:
        case ICM_DECOMPRESS_BEGIN: return ICERR_OK;
        default: return ICERR_UNSUPPORTED;
    }
}

}  // namespace

// Reading also resets the count, so a call tells the chunks decoded since the last one.
CORVEL_EXPORT int TakeDecodedChunkCount() {
    return std::exchange(decodedChunks, 0);
}

// For this process. The key that lists it stays, but names nothing that another process could open.
CORVEL_EXPORT void InstallTinyCodec() {
    ICInstall(ICTYPE_VIDEO, kCode, reinterpret_cast<LPARAM>(DriverProcedure), nullptr, ICINSTALL_FUNCTION);
    WritePrivateProfileStringA("drivers", "vidc.tiny", "tiny_codec.dll", "system.ini");
}
