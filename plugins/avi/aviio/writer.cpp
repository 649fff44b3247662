// Writes AVI files through the installed codecs, with interleaved PCM sound.
#include "callback/include/numbers.h"
#include "callback/include/texts.h"
#include "callback/texts/avi.h"
#include "libs/media/avi_video.h"
#include "libs/media/interleaved_avi_writer.h"
#include "plugins/avi/aviio/frame_compressor.h"
#include "plugins/avi/aviio/sound_format.h"
#include "plugins/avi/common/incoming_frame.h"
#include "plugins/avi/common/video_settings.h"
#include "plugins/common/output_file.h"
#include "plugins/common/writing.h"

namespace plugin {
namespace {

using namespace avi;
using media::PixelLayout;

// The shift drops the stream number and keeps the two characters that give the chunk's type.
constexpr uint16_t kUncompressedType = media::FourCc("00xx") >> 16;
// The longest that one WriteSamples call is held back.
constexpr DWORD kSlotWaitMs = 10;
constexpr int kMaxChannels = 255;

// Frames and sound may arrive on different threads.
class CodecWriter final : public Writer {
public:
    // Checks the request without touching any file.
    bool Prepare(const OpenFileForWriteStruct& request) {
        // A count of zero skips that half. Without pictures imageFormats_ stays empty, which Start
        // later refuses.
        return (request.FrameCount == 0 || PrepareVideo(request)) &&
               (request.SampleCount == 0 || PrepareAudio(request.AudioFormat));
    }

    // The file is created by the first write.
    void SetPath(std::string path) { path_ = std::move(path); }

    bool GetInfo(WritingFileInfoStruct& info) override {
        // These pointers lead into the writer's own vectors, which Prepare fills, so they hold
        // only as long as the writer lives.
        info.ImageFormats = imageFormats_.data();
        info.ImageFormatCount = static_cast<int>(imageFormats_.size());
        info.AudioFormats = audioFormats_.data();
        info.AudioFormatCount = static_cast<int>(audioFormats_.size());
        info.Flags = imageFlags_;
        return true;
    }

    bool WriteFrame(WriteNextVideoFrameStruct& frame) override {
        const win::ScopedLock lock = LockCodecs();
        if (!lock || !Start()) return false;
        const auto incoming = PixelsOf(frame, imageFlags_ & FieldFlag::kEvenFirst);
        if (!incoming) return false;
        media::ByteSpan pixels = incoming->pixels;
        // A frame already laid out like shape_ is passed on without a copy; any other is converted
        // into scratch_ first.
        if (!SameStorage(incoming->shape, shape_)) {
            scratch_.resize(shape_.Bytes());
            if (!ConvertPicture(incoming->shape, pixels, shape_, scratch_)) return false;
            pixels = scratch_;
        }

        // The count of frames written so far is the number of this one. Uncompressed frames depend
        // on no other, so each is a key frame.
        const auto chunk = compressor_ ? compressor_->Compress(pixels, static_cast<int>(avi_->FrameCount()))
                                       : VideoChunk{pixels, kUncompressedType, media::avi::kKeyFrame};
        if (!chunk) return false;
        if (!avi_->WriteFrame(chunk->data, chunk->type, chunk->flags)) {
            // The compressor has moved on to a frame that never reached the file. The next one
            // must not be coded as a difference from it.
            if (compressor_) compressor_->ForgetPrevious();
            return false;
        }
        // Wakes a sound thread that WriteSamples is holding back.
        slotAppeared_.Set();
        return true;
    }

    bool WriteSamples(WriteNextAudioSamplesStruct& samples) override {
        if (!layout_.audio || !IsPcm(samples.Format) || samples.Format.Channels != layout_.audio->channels)
            return false;
        media::Bytes converted;
        // Converts before taking the lock, so that the codecs are not held up. The result may
        // point into converted, which therefore lives outside the block.
        const media::ByteSpan bytes = InStoredForm(samples, converted);
        {
            const win::ScopedLock lock = LockCodecs();
            if (!lock || !Start()) return false;
            if (avi_->HasFreeSlot() && bytes.size() > avi_->SlotCapacity()) {
                MyMessageBox(Text::AviAudioWriteError, MyLoadString(Text::AviCaption), "", kWarningBox);
                return false;
            }
            // Decided before WriteAudio, which may use up a slot. Once all expected frames are
            // written no slot will follow, so sound is no longer slowed.
            const bool ahead = !avi_->HasFreeSlot() && avi_->FrameCount() < framesExpected_;
            if (!avi_->WriteAudio(bytes)) return false;
            if (!ahead) return true;
            // Reset under the lock that WriteFrame holds when it sets the event, so a frame
            // written right after the lock is released still ends the wait. Waiting inside the
            // lock would keep that frame out.
            slotAppeared_.Reset();
        }
        // Sound that is ahead of the pictures waits in memory; slowing it keeps that little.
        slotAppeared_.Wait(kSlotWaitMs);
        // Running out of time is no failure, as the sound has already been handed over.
        return true;
    }

    // Waits as long as it takes: giving up would leave the file without its index.
    bool Finish() override {
        const win::ScopedLock lock = LockCodecs(INFINITE);
        compressor_.reset();
        // With no AVI begun, this succeeds if no file was made either, and fails if a file was
        // created but could not be started.
        if (!avi_) return !file_;
        const bool finished = avi_->Finish() && file_.Truncate(avi_->Size());
        // Close stands first so that the file is closed even when finishing failed.
        return file_.Close() && finished;
    }

private:
    bool PrepareVideo(const OpenFileForWriteStruct& request) {
        const ImageFormatStruct& format = request.ImageFormat;
        const auto settings = CompressionSettingsOf(format);
        if (!settings || !media::IsSanePictureSize(format.Width, format.Height) ||
            FramesPerSecond(format) == 0) {
            return false;
        }
        // Every format other than these two is treated as 24 bits.
        const PixelLayout pixels = format.Is(FormatId::kRgba)    ? PixelLayout::Bgra32
                                   : format.Is(FormatId::kRgb16) ? PixelLayout::Rgb555
                                                                 : PixelLayout::Bgr24;
        shape_ = media::PaddedShape(pixels, format.Width, format.Height);
        const DibFormat input(pixels, format.Width, format.Height);
        // The data rate arrives in kilobytes and is stored in bytes: 800 becomes 819200. For
        // compressed video the format given here is replaced in Start.
        layout_ = {.videoFormat = {input.Stored().begin(), input.Stored().end()},
                   .handler = settings->fccHandler,
                   .rate = static_cast<uint32_t>(format.Rate),
                   .scale = static_cast<uint32_t>(format.Scale),
                   .quality = static_cast<uint32_t>(settings->Quality),
                   .bytesPerSecond = static_cast<uint32_t>(settings->DataRate) * 1024,
                   .padding = static_cast<uint32_t>(settings->PaddingSize),
                   .audioLeads = settings->offsetAudioandVideo};
        framesExpected_ = static_cast<uint32_t>(request.FrameCount);
        imageFlags_ = format.Flags;

        // Both layouts are offered whatever the file stores, because WriteFrame converts to
        // shape_.
        for (const char* guid : {FormatId::kRgb24, FormatId::kRgba}) {
            ImageFormatStruct& accepted = imageFormats_.emplace_back(WithoutExtra(format));
            media::CopyText(accepted.Guid, guid);
            accepted.ImageSize = FormatImageSize(guid, format.Width, format.Height);
            accepted.Flags =
                ImageFlag::kAlphaInvalid | (format.Flags & FieldFlag::kFielded ? ImageFlag::kInterleaved : 0);
        }
        // Leaving compressor_ empty is what makes WriteFrame store the pixels as they are.
        if (settings->IsUncompressed()) return true;
        compressor_.emplace(*settings, input, format.Rate, format.Scale);
        return compressor_->IsUsable();
    }

    bool PrepareAudio(const AudioFormatStruct& format) {
        if (!IsPcm(format) || format.Channels < 1 || format.Channels > kMaxChannels ||
            format.SamplesPerSecond < 1) {
            return false;
        }
        layout_.audio = {static_cast<uint16_t>(format.Channels),
                         static_cast<uint32_t>(format.SamplesPerSecond),
                         static_cast<uint16_t>(BitsPerSample(format))};
        audioFormats_ = WithWidenedCopy(format.SamplesPerSecond, format.Channels, BitsPerSample(format));
        return true;
    }

    // Runs under the codec lock on each write and does its work until it first succeeds. A failed
    // start is tried again by the next write.
    bool Start() {
        if (avi_) return true;
        if (imageFormats_.empty()) {
            MyMessageBox(Text::AviNeedsVideo, MyLoadString(Text::AviNoVideoCaption), "", kWarningBox);
            return false;
        }
        if (compressor_) {
            // The compressor begins before the AVI, because its output format goes into the
            // stream's description.
            if (!compressor_->Begin(layout_.SlotSize())) return false;
            const media::ByteSpan format = compressor_->Output().Stored();
            layout_.videoFormat.assign(format.begin(), format.end());
        }
        // A file left from a failed start is used again, not created anew.
        if (!file_) file_ = win::File::Create(path_);
        if (file_ && !avi_.emplace(file_, layout_).Begin()) avi_.reset();
        return avi_.has_value();
    }

    media::ByteSpan InStoredForm(const WriteNextAudioSamplesStruct& samples, media::Bytes& converted) const {
        // Measured in the stored width: 1000 stereo samples at 16 bits take 4000 bytes. Where the
        // widths agree this is also the size of the caller's buffer.
        const size_t size = static_cast<size_t>(samples.SampleCount) * layout_.audio->FrameBytes();
        if (BitsPerSample(samples.Format) == layout_.audio->bitsPerSample)
            return media::AsBytes(samples.Buffer, size);
        converted.resize(size);
        // Counts single values, not sample frames: 1000 stereo samples are 2000.
        const int count = samples.SampleCount * layout_.audio->channels;
        if (layout_.audio->bitsPerSample == 8) {
            ConvertAudio16To8(static_cast<const int16_t*>(samples.Buffer), converted.data(), count);
        } else {
            ConvertAudio8To16(reinterpret_cast<int16_t*>(converted.data()),
                              static_cast<const uint8_t*>(samples.Buffer), count);
        }
        return converted;
    }

    std::string path_;
    std::vector<ImageFormatStruct> imageFormats_;
    std::vector<AudioFormatStruct> audioFormats_;
    uint32_t imageFlags_ = 0;
    uint32_t framesExpected_ = 0;
    media::PictureShape shape_;  // as the file or its compressor takes frames
    media::InterleavedAviSettings layout_;
    std::optional<FrameCompressor> compressor_;
    // Declared before avi_, which is built on it, so that it is destroyed after it.
    win::File file_;
    std::optional<media::InterleavedAviWriter> avi_;
    media::Bytes scratch_;
    win::Event slotAppeared_;
};

}  // namespace

std::unique_ptr<Writer> OpenWriter(OpenFileForWriteStruct& request) {
    auto writer = std::make_unique<CodecWriter>();
    // The request is checked first, so one that cannot be served leaves an existing file in place.
    if (!writer->Prepare(request) || !ClaimOutputPath(request, "avi")) return nullptr;
    const char* const path = request.Path->Text();
    // An old file is removed now, although Start creates the new one only at the first write.
    if (win::FileExists(path) && !DeleteFileA(path)) return nullptr;
    writer->SetPath(path);
    return writer;
}

}  // namespace plugin
