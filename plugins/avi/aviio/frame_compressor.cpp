#include "plugins/avi/aviio/frame_compressor.h"

#include "callback/include/texts.h"
#include "callback/texts/avi.h"
#include "libs/media/timecode.h"

namespace plugin::avi {
namespace {

constexpr double kKilobyte = 1024;
constexpr LONG kUnknownFrameCount = 2'000'000'000;
constexpr uint16_t kCompressedType = media::FourCc("00dc") >> 16;

// Codecs name the chunk by its last two characters, by all four, or not at all.
uint16_t ChunkType(DWORD id) {
    const auto type = static_cast<uint16_t>(HIWORD(id) ? HIWORD(id) : id);
    return type ? type : kCompressedType;
}

}  // namespace

void ReportCompressorFailure() {
    MyMessageBox(Text::CompressorWillNotStart, MyLoadString(Text::AviCaption), "", kWarningBox);
}

FrameCompressor::FrameCompressor(const AviCompressionSettings& settings, const DibFormat& input, int rate,
                                 int scale)
    : settings_(settings),
      input_(input),
      rate_(rate),
      scale_(scale),
      codec_(settings.fccHandler, ICMODE_COMPRESS) {
    settings_.KeyFrameRate = std::max(settings_.KeyFrameRate, 1);
    if (!codec_) return;
    codec_.SetState(settings_.state);
    codec_.SetQuality(settings_.Quality);
}

FrameCompressor::~FrameCompressor() {
    if (begun_) codec_.Send(ICM_COMPRESS_END);
}

bool FrameCompressor::IsUsable() const {
    return codec_ && codec_.Send(ICM_COMPRESS_QUERY, input_) >= ICERR_OK;
}

bool FrameCompressor::Begin(uint32_t slotSize) {
    if (begun_) return true;
    constexpr int kLargestFormat = 1 << 20;
    output_ = DibFormat(input_.Stored(),
                        std::clamp(codec_.Send(ICM_COMPRESS_GET_FORMAT, input_), 0, kLargestFormat));
    output_->biCompression = settings_.fccHandler;
    codec_.Send(ICM_COMPRESS_GET_FORMAT, input_, output_);
    if (!AnnounceFrames(slotSize)) return false;

    begun_ = codec_.Send(ICM_COMPRESS_BEGIN, input_, output_) == ICERR_OK;
    if (!begun_) {
        ReportCompressorFailure();
        return false;
    }
    compressed_.resize(
        std::max<int>(codec_.Send(ICM_COMPRESS_GET_SIZE, input_, output_), input_->biSizeImage));
    return true;
}

// False when the user would rather not go on without the data rate.
bool FrameCompressor::AnnounceFrames(uint32_t slotSize) {
    const double framesPerSecond = static_cast<double>(rate_) / scale_;
    const double overhead = framesPerSecond * (static_cast<double>(slotSize) + settings_.PaddingSize);
    double videoRate = settings_.DataRate ? settings_.DataRate * kKilobyte - overhead : 0;
    if (videoRate < 0) {
        if (MyMessageBox(Text::DataRateTooLow, MyLoadString(Text::AviCaption), "", kYesNoBox) != IDYES)
            return false;
        videoRate = 0;
    }
    if (codec_.Info().dwFlags & VIDCF_CRUNCH)
        frameBudget_ = media::TruncateToInt(videoRate / framesPerSecond);

    ICCOMPRESSFRAMES frames{.dwFlags = settings_.PaddingSize ? DWORD{ICCOMPRESSFRAMES_PADDING} : 0,
                            .lpbiOutput = output_.Get(),
                            .lpbiInput = input_.Get(),
                            .lFrameCount = kUnknownFrameCount,
                            .lQuality = settings_.Quality,
                            .lDataRate = media::TruncateToInt(videoRate),
                            .lKeyRate = settings_.KeyFrameRate,
                            .dwRate = static_cast<DWORD>(rate_),
                            .dwScale = static_cast<DWORD>(scale_),
                            .dwOverheadPerFrame = slotSize};
    codec_.Send(ICM_COMPRESS_FRAMES_INFO, &frames, int{sizeof frames});
    return true;
}

std::optional<VideoChunk> FrameCompressor::Compress(media::ByteSpan pixels, int frameNumber) {
    const bool keyFrame = sinceKeyFrame_ == 0 || previous_.empty();
    current_.assign(pixels.begin(), pixels.end());
    output_->biSizeImage = static_cast<DWORD>(compressed_.size());
    DWORD id = 0, flags = keyFrame ? media::avi::kKeyFrame : 0;
    ICCOMPRESS job{.dwFlags = keyFrame ? DWORD{ICCOMPRESS_KEYFRAME} : 0,
                   .lpbiOutput = output_.Get(),
                   .lpOutput = compressed_.data(),
                   .lpbiInput = input_.Get(),
                   .lpInput = current_.data(),
                   .lpckid = &id,
                   .lpdwFlags = &flags,
                   .lFrameNum = frameNumber,
                   .dwFrameSize = frameBudget_,
                   .dwQuality = static_cast<DWORD>(settings_.Quality),
                   .lpbiPrev = keyFrame ? nullptr : input_.Get(),
                   .lpPrev = keyFrame ? nullptr : previous_.data()};
    if (codec_.Send(ICM_COMPRESS, &job, int{sizeof job}) != ICERR_OK ||
        output_->biSizeImage > compressed_.size()) {
        ForgetPrevious();
        return std::nullopt;
    }
    std::swap(previous_, current_);
    sinceKeyFrame_ = (sinceKeyFrame_ + 1) % settings_.KeyFrameRate;
    return VideoChunk{media::ByteSpan(compressed_).first(output_->biSizeImage), ChunkType(id), flags};
}

}  // namespace plugin::avi
