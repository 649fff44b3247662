#include "plugins/avi/aviio/compressor_list.h"

#include "libs/media/avi_video.h"
#include "libs/media/text.h"
#include "plugins/avi/aviio/frame_compressor.h"

namespace plugin::avi {
namespace {

constexpr size_t kMaxCompressors = 99;
constexpr std::string_view kCodecKeyPrefix = "VIDC.";

// Closed for "no compression".
Codec OpenCompressor(const AviCompressionSettings& settings) {
    if (settings.IsUncompressed()) return {};
    Codec codec(settings.fccHandler, ICMODE_COMPRESS);
    if (codec) codec.SetState(settings.state);
    return codec;
}

bool ShowOwnDialog(const Codec& codec, UINT message, HWND owner) {
    constexpr INT_PTR kOnlyAsking = -1;
    return codec && codec.Send(message, owner ? reinterpret_cast<INT_PTR>(owner) : kOnlyAsking) == ICERR_OK;
}

bool AcceptsDepth(const Codec& codec, int bitCount) {
    const DibFormat input(*media::AviPixelLayout(media::avi::kUncompressed, bitCount), 160, 120);
    const DibFormat output({}, std::clamp(codec.Send(ICM_COMPRESS_GET_FORMAT, input), 0, 1 << 20));
    if (codec.Send(ICM_COMPRESS_GET_FORMAT, input, output) < ICERR_OK) return bitCount == 24;
    return codec.Send(ICM_COMPRESS_QUERY, input, output) == ICERR_OK;
}

}  // namespace

std::vector<CompressorInfo> BuildCompressorTable() {
    std::vector<CompressorInfo> table;
    for (const char* section : {"drivers", "drivers32"}) {
        char keys[5000];
        const DWORD length = GetPrivateProfileStringA(section, nullptr, "", keys, sizeof keys, "system.ini");
        for (const std::string_view key : media::Split({keys, length}, '\0')) {
            if (!media::StartsWithNoCase(key, kCodecKeyPrefix) || table.size() == kMaxCompressors) continue;
            const uint32_t handler = media::UpperCaseCode(CodeOf(key.substr(kCodecKeyPrefix.size())));
            if (std::ranges::count(table, handler, &CompressorInfo::handler) != 0) continue;
            if (const Codec codec(handler, ICMODE_COMPRESS); codec) {
                const ICINFO info = codec.Info();
                table.push_back({handler, info.dwFlags, DescriptionOf(info)});
            }
        }
    }
    table.push_back({media::avi::kUncompressed, 0, kUncompressedName});
    return table;
}

uint32_t DefaultCompressor() {
    constexpr uint32_t kVideo1 = media::FourCc("MSVC");
    const Codec codec(kVideo1, ICMODE_COMPRESS);
    const DibFormat input(media::PixelLayout::Bgr24, 160, 120);
    return codec && codec.Send(ICM_COMPRESS_QUERY, input) >= ICERR_OK ? kVideo1 : media::avi::kUncompressed;
}

std::vector<int> FindCompressorDepths(const AviCompressionSettings& settings) {
    const std::vector<int> all = {32, 24, 16};
    const Codec codec = OpenCompressor(settings);
    if (!codec && !settings.IsUncompressed()) ReportCompressorFailure();
    std::vector<int> depths = all;
    std::erase_if(depths, [&](int bitCount) { return !codec || !AcceptsDepth(codec, bitCount); });
    return depths.empty() ? all : depths;
}

std::vector<FrameSize> FindCompressorFrameSizes(const AviCompressionSettings& settings) {
    std::vector<FrameSize> sizes = {{720, 576}, {720, 486}, {720, 480}, {640, 480}, {320, 240},
                                    {240, 240}, {240, 176}, {176, 144}, {160, 120}, {160, 112}};
    if (settings.IsUncompressed()) return sizes;
    const Codec codec = OpenCompressor(settings);
    if (!codec) return {};
    codec.SetQuality(settings.Quality);
    std::erase_if(sizes, [&](FrameSize size) {
        const DibFormat input(media::PixelLayout::Bgr24, size.width, size.height);
        return codec.Send(ICM_COMPRESS_QUERY, input) == ICERR_BADFORMAT;
    });
    return sizes;
}

bool ConfigureCompressor(HWND owner, AviCompressionSettings& settings) {
    const Codec codec = OpenCompressor(settings);
    const bool shown = ShowOwnDialog(codec, ICM_CONFIGURE, owner);
    if (codec) settings.state = codec.State();
    return shown;
}

bool ShowCompressorAbout(HWND owner, const AviCompressionSettings& settings) {
    return ShowOwnDialog(OpenCompressor(settings), ICM_ABOUT, owner);
}

}  // namespace plugin::avi
