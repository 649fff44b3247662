#include "plugins/avi/aviio/compression_settings.h"

#include "libs/media/avi_headers.h"
#include "pluginhost/include/format_catalogue.h"

namespace plugin::avi {
namespace {

constexpr uint32_t kFixedSize = 148;

}  // namespace

uint32_t CodeOf(std::string_view text) {
    std::string padded(text);
    padded.resize(4, ' ');
    return media::ByteReader(media::AsBytes(padded)).U32();
}

bool AviCompressionSettings::IsUncompressed() const {
    return media::UpperCaseCode(fccHandler) == media::avi::kUncompressed;
}

std::optional<AviCompressionSettings> CompressionSettingsOf(const ImageFormatStruct& format) {
    media::ByteReader bytes(ExtraBytes(format));
    const auto count = [&] { return std::max(bytes.I32(), 0); };
    AviCompressionSettings settings;
    bytes.Skip(sizeof kFixedSize);
    settings.fccHandler = bytes.U32();
    settings.Quality = count();
    bytes.Skip(4);  // reserved
    settings.PaddingSize = count();
    settings.KeyFrameRate = count();
    settings.DataRate = count();
    settings.offsetAudioandVideo = bytes.I32() != 0;
    settings.FieldRendering = bytes.I32();
    settings.recompressAlways = bytes.I32() != 0;
    settings.recompressToMatch = bytes.I32() != 0;
    settings.description = bytes.Text(kIdLength);
    const uint32_t stateSize = bytes.U32();
    if (!bytes.Ok()) return std::nullopt;
    const media::ByteSpan state = bytes.Take(stateSize);
    settings.state.assign(state.begin(), state.end());
    return settings;
}

void AttachCompressionSettings(ImageFormatStruct& format, const AviCompressionSettings& s) {
    media::ByteWriter out;
    out.U32(kFixedSize);
    out.U32(s.fccHandler);
    for (const int word :
         {s.Quality, 0, s.PaddingSize, s.KeyFrameRate, s.DataRate, int{s.offsetAudioandVideo},
          s.FieldRendering, int{s.recompressAlways}, int{s.recompressToMatch}}) {
        out.I32(word);
    }
    out.Text(s.description, kIdLength);
    out.U32(static_cast<uint32_t>(s.state.size()));
    out.Write(s.state);
    AttachExtra(format, out.View());
}

}  // namespace plugin::avi
