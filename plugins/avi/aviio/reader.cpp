// Reads AVI files through the installed codecs, with their PCM sound.
#include "callback/include/numbers.h"
#include "libs/media/avi_video.h"
#include "libs/media/cached_source.h"
#include "libs/media/wave_file.h"
#include "libs/win/file.h"
#include "pluginhost/include/format_shape.h"
#include "plugins/avi/aviio/frame_decoder.h"
#include "plugins/avi/aviio/sound_format.h"
#include "plugins/avi/common/video_settings.h"
#include "plugins/common/output_file.h"
#include "plugins/common/reading.h"

namespace plugin {
namespace {

using namespace avi;
using media::MutableByteSpan;
using media::PictureShape;

// Values above INT32_MAX are capped instead of turning negative.
int ToCount(uint32_t value) {
    return static_cast<int>(std::min<uint32_t>(value, INT32_MAX));
}

// A later stream of a type replaces an earlier one.
const media::AviStream* LastStream(const media::AviFile& file, uint32_t type) {
    // Stays null if the file has no stream of this type.
    const media::AviStream* last = nullptr;
    for (const media::AviStream& stream : file.streams) {
        if (stream.header.type == type) last = &stream;
    }
    return last;
}

// The smallest picture of the source's proportions that covers the request.
PictureShape FitToSource(media::PixelLayout layout, const ImageFormatStruct& request, int width, int height) {
    // For a 720 x 576 source and a 640 x 480 request, the height alone gives 600 x 480, which is
    // too narrow. The width then decides: 640 x 512. The products are taken in 64 bits so that
    // they cannot overflow.
    int64_t fittedWidth = int64_t{request.Height} * width / height, fittedHeight = request.Height;
    if (request.Width >= fittedWidth) {
        fittedWidth = request.Width;
        fittedHeight = int64_t{height} * request.Width / width;
    }
    // The fallback is the source's own size, which has already passed this check in
    // FrameDecoder::Open.
    if (!media::IsSanePictureSize(fittedWidth, fittedHeight)) return {layout, width, height};
    return {layout, static_cast<int>(fittedWidth), static_cast<int>(fittedHeight)};
}

// Serves pictures through decoder_ and sound through sound_, both from one open file. Load must
// succeed before the other calls. It fills the format lists, and these must not change afterwards,
// since GetInfo hands out pointers into them.
class CodecReader final : public Reader {
public:
    CodecReader(std::string path, win::File file) : path_(std::move(path)), file_(std::move(file)) {}

    bool Load() {
        // The walk through the chunks reads through a block, not the file for every header.
        const media::CachedSource cached(file_);
        media::AviChunkMap chunks;
        const auto avi =
            MapAviChunks(cached, cached.Size(), chunks) ? ReadAviFile(cached, chunks) : std::nullopt;
        if (!avi) return false;
        const media::AviStream* const video = LastStream(*avi, media::avi::kVideoStream);
        const media::AviStream* const audio = LastStream(*avi, media::avi::kAudioStream);
        // One walk of the movie lists serves every stream.
        auto indexes = media::ReadAviIndexes(cached, chunks, *avi);
        // Moves the index out, so it may be called once per stream. The video and audio streams
        // differ in type and thus are never the same one.
        const auto indexOf = [&](const media::AviStream& stream) {
            return std::move(indexes[static_cast<size_t>(stream.number)]);
        };
        // Video that cannot be decoded fails the whole file, while sound that cannot be used is
        // merely left out. A video stream without samples passes here with no decoder, so the file
        // may still open for its sound.
        if (video && !LoadVideo(cached, chunks, *video, indexOf(*video))) return false;
        if (audio) LoadAudio(*audio, indexOf(*audio));
        return decoder_ || sampleCount_ > 0;
    }

    bool GetInfo(ReadingFileInfoStruct& info) override {
        info.FileTime = file_.LastWriteTime();
        info.Flags = IsDv() ? FieldFlag::kFielded : 0;
        info.FrameCount = decoder_ ? decoder_->FrameCount() : 0;
        info.SampleCount = sampleCount_;
        // The lists and the path belong to the reader, so these pointers hold only while it lives.
        info.ImageFormats = imageFormats_.data();
        info.ImageFormatCount = static_cast<int>(imageFormats_.size());
        info.AudioFormats = audioFormats_.data();
        info.AudioFormatCount = static_cast<int>(audioFormats_.size());
        info.Path = path_.c_str();
        return true;
    }

    bool ReadFrame(ReadImageFrameStruct& request) override {
        const auto layout = PixelLayoutOf(request.Requested.Guid);
        if (!decoder_ || !layout || request.Frame < 0 || request.Frame >= decoder_->FrameCount())
            return false;
        // The decoder may be used only under this lock. It is held to the end of the call because
        // picture->pixels points into the decoder's buffers, which another Decode would overwrite.
        const win::ScopedLock lock = LockCodecs();
        if (!lock) return false;
        const auto picture =
            decoder_->Decode(file_, request.Frame,
                             FitToSource(*layout, request.Requested, decoder_->Width(), decoder_->Height()));
        if (!picture) return false;

        // Only the layout is converted to the requested one. The size stays as decoded, so the
        // caller must take it from Delivered, not from its request.
        const PictureShape shape{*layout, picture->shape.width, picture->shape.height};
        const MutableByteSpan target(static_cast<uint8_t*>(request.Buffer), request.BufferSize);
        if (!ConvertPicture(picture->shape, picture->pixels, shape, target)) return false;

        ImageFormatStruct& delivered = request.Delivered = WithoutExtra(request.Requested);
        delivered.Width = shape.width;
        delivered.Height = shape.height;
        delivered.ImageSize = static_cast<int>(shape.Bytes());
        delivered.Flags = ImageFlag::kAlphaInvalid;
        // Uncompressed pictures are not reported as interleaved; for the others the request's own
        // flag is echoed.
        if (decoder_->Handler() != media::avi::kUncompressed) {
            delivered.Flags |= request.Requested.Flags & ImageFlag::kInterleaved;
        }
        return true;
    }

    bool ReadSamples(ReadAudioSamplesStruct& request) override {
        const auto format = std::ranges::find_if(audioFormats_, [&](const AudioFormatStruct& offered) {
            return request.Requested.Is(offered.Guid);
        });
        if (format == audioFormats_.end() || request.FirstSample < 0 || request.SampleCount < 0) return false;
        // Counts the samples that exist in the requested range. Of 1,000 samples, a request for
        // 200 from 900 gets 100, and one from 1,200 gets 0. The clamp needs an upper bound of at
        // least 0, hence the test for negative counts above.
        const int count = std::clamp(sampleCount_ - request.FirstSample, 0, request.SampleCount);
        if (int64_t{count} * format->BlockAlign > request.BufferSize) return false;

        const MutableByteSpan buffer(static_cast<uint8_t*>(request.Buffer), request.BufferSize);
        // The whole buffer is silenced first and the real samples then overwrite its start, so the
        // order matters.
        if (count < request.SampleCount) std::ranges::fill(buffer, SilenceOf(*format));
        // A format was found above, so the list cannot be empty.
        const AudioFormatStruct& stored = audioFormats_.front();
        // The file position is counted in the stored format even if the widened one was asked for.
        // Sample 1,000 of 8-bit stereo lies at byte 2,000, though it takes 4 bytes in the 16-bit
        // copy.
        const uint64_t position = uint64_t{ToSize(request.FirstSample)} * stored.BlockAlign;
        if (format == audioFormats_.begin()) {
            if (!sound_.Read(file_, position, buffer.first(ToSize(count) * stored.BlockAlign),
                             SilenceOf(stored)))
                return false;
        } else {
            // The 8-bit data needs a buffer of its own before widening. The conversion counts
            // single values, not samples: 100 stereo samples are 200 bytes here and become 200
            // 16-bit values.
            media::Bytes narrow(ToSize(count) * stored.BlockAlign);
            if (!sound_.Read(file_, position, narrow, SilenceOf(stored))) return false;
            ConvertAudio8To16(static_cast<int16_t*>(request.Buffer), narrow.data(),
                              static_cast<int>(narrow.size()));
        }
        // A request that starts past the end is reported as fully delivered silence, while one
        // that crosses the end reports only the real samples: 100 in the case of 200 from 900.
        request.DeliveredCount = request.FirstSample >= sampleCount_ ? request.SampleCount : count;
        request.Delivered = *format;
        return true;
    }

private:
    static size_t ToSize(int count) { return static_cast<size_t>(count); }
    static uint8_t SilenceOf(const AudioFormatStruct& format) {
        return media::PcmSilenceByte(BitsPerSample(format));
    }

    bool IsDv() const { return decoder_ && decoder_->Handler() == media::FourCc("dvsd"); }

    bool LoadVideo(const media::ByteSource& source, const media::AviChunkMap& chunks,
                   const media::AviStream& stream, std::optional<media::AviStreamIndex> index) {
        if (!index) return false;
        if (index->fieldIndex) JoinFields(*index);
        // FrameDecoder::Open needs at least one chunk. No samples is not a failure, just a file
        // without pictures.
        if (index->samples.empty()) return true;
        decoder_ = FrameDecoder::Open(stream, std::move(index->samples));
        if (!decoder_) return false;
        const auto fields = media::ReadAviFieldInfo(source, chunks);
        // Without field information, or where it leaves the order open, the first of two JPEG
        // pictures counts as the bottom field.
        decoder_->SetTopFieldFirst(fields && fields->topFirst.value_or(false));

        const int width = decoder_->Width(), height = decoder_->Height();
        // One format per layout, in the decoder's order of preference, all at the source's size.
        for (const media::PixelLayout layout : decoder_->Layouts()) {
            const uint32_t flags = ImageFlag::kAlphaInvalid | (IsDv() ? ImageFlag::kInterleaved : 0);
            ImageFormatStruct& format =
                imageFormats_.emplace_back(MakeImageFormat(GuidOf(layout), width, height, flags));
            // A zero in the header becomes 1, so neither value can end up as a zero divisor.
            format.Rate = std::max(ToCount(stream.header.rate), 1);
            format.Scale = std::max(ToCount(stream.header.scale), 1);
            media::CopyText(format.Description,
                            media::Format("%i X %i %i Bit %s", width, height, decoder_->BitCount(),
                                          decoder_->Description().c_str()));
        }
        return true;
    }

    // A codec takes a frame's chunk whole.
    static void JoinFields(media::AviStreamIndex& index) {
        // Merges pairs in place, reading at or ahead of the entry being written: sizes 10, 12, 11,
        // 9 become 22, 20. Position and key flag come from the first field, so the joined sample
        // covers both only where the second directly follows the first. An odd last field is
        // dropped.
        std::vector<media::AviSample>& samples = index.samples;
        for (size_t i = 0; i < samples.size() / 2; ++i) {
            const uint32_t size = samples[2 * i].size + samples[2 * i + 1].size;
            samples[i] = samples[2 * i];
            samples[i].size = size;
        }
        samples.resize(samples.size() / 2);
    }

    // Sound that is not 8- or 16-bit PCM is not offered.
    void LoadAudio(const media::AviStream& stream, std::optional<media::AviStreamIndex> index) {
        const auto pcm = media::ParsePcmFormat(stream.format);
        // Leaving early keeps sampleCount_ at 0 and the format list empty, which makes ReadSamples
        // refuse every request.
        if (!index || !pcm || stream.header.length == 0) return;
        // Summed before the samples are moved into sound_, and in 64 bits because the chunk sizes
        // together can exceed 32. With 4-byte samples, a header length of 100,000 but only 300,000
        // bytes present gives 75,000.
        uint64_t bytes = 0;
        for (const media::AviSample& chunk : index->samples) bytes += chunk.size;
        sound_ = media::AviByteTrack(std::move(index->samples));
        // A file cut short holds less than its header says: only what is there is offered.
        sampleCount_ = ToCount(static_cast<uint32_t>(
            std::min<uint64_t>(stream.header.length, bytes / std::max(pcm->FrameBytes(), 1u))));
        if (sampleCount_ == 0) return;
        audioFormats_ =
            WithWidenedCopy(static_cast<int>(pcm->samplesPerSecond), pcm->channels, pcm->bitsPerSample);
    }

    std::string path_;
    win::File file_;
    // Null when the file has no pictures to offer.
    std::unique_ptr<FrameDecoder> decoder_;
    std::vector<ImageFormatStruct> imageFormats_;
    // Lets ReadSamples address the audio chunks by one running byte position.
    media::AviByteTrack sound_;
    int sampleCount_ = 0;
    std::vector<AudioFormatStruct> audioFormats_;  // the stored one first
};

}  // namespace

std::unique_ptr<Reader> OpenReader(const PluginPath& path, int&) {
    std::string name = WithDefaultExtension(path, "avi");
    // The length is tested after the extension was added, as that is the name actually opened. A
    // name that is too long ends like a file that fails to open.
    win::File file = name.size() <= PluginPath::kLongest ? win::File::OpenForReading(name) : win::File();
    if (!file) return nullptr;
    auto reader = std::make_unique<CodecReader>(std::move(name), std::move(file));
    return reader->Load() ? std::move(reader) : nullptr;
}

}  // namespace plugin
