/*
 * Reads the RIFF header of a file, tells WAVE from AVI, and builds tables of where each video and
 * audio chunk lies, with the formats, rates and totals that go with them. The constructor does the
 * whole parse and then closes the file, so the tables stay usable but reading chunk data needs a
 * new call to Open. For an AVI the video is taken first, because it decides whether the sound lies
 * inside DV frames and supplies the frame count, frame rate and sample rate from which that
 * sound's length is computed. A chunk size of zero marks a dropped frame throughout.
 */
#include "wmlib/avi_handle.h"

#include <algorithm>

#include "libs/media/cached_source.h"
#include "libs/media/dv_audio.h"
#include "libs/media/wave_file.h"
#include "wmlib/include/wmlib.h"

namespace wmlib {
namespace {

constexpr uint32_t kDvType1 = media::FourCc("iavs");
constexpr uint32_t kDvsd = media::FourCc("dvsd");

// Builds the 40 bytes of a BITMAPINFOHEADER for a stream of type "iavs". The size of 720 by 480 is
// only a start: TakeVideo overwrites it when the first frame can be analyzed.
media::Bytes DvBitmapFormat() {
    media::ByteWriter out;
    out.U32(40);
    out.I32(720);
    out.I32(480);
    out.U16(1);
    out.U16(16);
    out.U32(kDvsd);
    out.U32(120000);
    out.Zeros(16);
    return out.Take();
}

uint32_t LargestOf(const std::vector<media::AviSample>& chunks) {
    uint32_t largest = 0;
    for (const media::AviSample& chunk : chunks) largest = std::max(largest, chunk.size);
    return largest;
}

}  // namespace

// `failed_` starts out true and is cleared only when one of the two parsers succeeds, so each
// early return here leaves the parse failed.
AviParse::AviParse(const std::string& path, bool noVideo, bool noAudio)
    : path_(path), noVideo_(noVideo), noAudio_(noAudio) {
    if (!Open()) {
        DebugOutput("avihandle::avihandle Unable to open file");
        return;
    }
    uint8_t head[12] = {};
    if (!file_.ReadAt(0, head)) {
        DebugOutput("RIFF header not found");
        Close();
        return;
    }
    media::ByteReader reader(head);
    const uint32_t id = reader.U32();
    reader.Skip(4);
    const uint32_t form = reader.U32();
    if (id != media::kRiffId) {
        DebugOutput("RIFF header not found");
    } else if (form == media::FourCc("WAVE")) {
        // A WAVE file has nothing but sound to offer, so it fails when audio is not wanted.
        failed_ = noAudio_ || !ParseWave();
    } else if (form == media::avi::kForm) {
        failed_ = !ParseAvi();
    } else {
        DebugOutput("avihandle::avihandle Error:RIFF type AVI or AVIX expected");
    }
    Close();
}

// Does nothing when the file is already open, so repeated calls keep the same handle.
bool AviParse::Open() {
    if (!file_) file_ = SectorFile::Open(path_);
    return static_cast<bool>(file_);
}

void AviParse::Close() {
    file_ = SectorFile();
}

// The handler is compared in upper case, so "dvsd" and "DVSD" both match.
bool AviParse::IsDv() const {
    const uint32_t handler = media::UpperCaseCode(videoHandler_);
    return handler == media::FourCc("DVSD") || handler == media::FourCc("CDVC") || dvAudio_;
}

// Presents the file as a stream of one chunk that covers all its data, with one table entry. A
// unit is one sample frame here, so units and samples have the same total.
bool AviParse::ParseWave() {
    const auto parsed = media::ParseWaveFile(file_);
    const auto* wave = std::get_if<media::WaveFile>(&parsed);
    if (!wave) {
        DebugOutput("avihandle::handleWAVE unsupported or damaged wave file");
        return false;
    }
    audioFormat_.channels = static_cast<uint16_t>(wave->layout.channels);
    audioFormat_.samplesPerSecond = static_cast<uint32_t>(wave->layout.samplesPerSecond);
    audioFormat_.bitsPerSample = static_cast<uint16_t>(wave->layout.bitsPerSample);
    audioFormat_.blockAlign = static_cast<uint16_t>(wave->layout.BlockAlign());
    audioFormat_.averageBytesPerSecond = audioFormat_.blockAlign * audioFormat_.samplesPerSecond;
    const auto bytes =
        static_cast<uint32_t>(uint64_t{static_cast<uint32_t>(wave->frameCount)} * audioFormat_.blockAlign);
    audioChunks_ = {{wave->dataPosition, bytes, 0, true}};
    sampleTable_ = {{0, static_cast<uint32_t>(wave->frameCount)}};
    totalAudioSamples_ = totalAudioUnits_ = static_cast<uint32_t>(wave->frameCount);
    // A fixed read size rather than the chunk's size, which here is the whole file's sound;
    // ReadPcm goes through the chunk in pieces.
    audioBufferSize_ = 100000;
    totalFrames_ = 1;
    scale_ = 1;
    rate_ = audioFormat_.samplesPerSecond;
    hasAudio_ = true;
    return true;
}

bool AviParse::ParseAvi() {
    fileSize_ = file_.Size();
    // Each read of the file is a sector read of its own: the walk through the chunks reads through a block.
    const media::CachedSource cached(file_);
    media::AviChunkMap map;
    if (!media::MapAviChunks(cached, cached.Size(), map)) {
        DebugOutput("avihandle::avihandle Error:unable to walk the RIFF chunks");
        return false;
    }
    const auto avi = media::ReadAviFile(cached, map);
    if (!avi || avi->streams.empty()) {
        DebugOutput("avihandle::avihandle Error:no stream header");
        return false;
    }
    totalFrames_ = avi->header.frameCount;
    // The OpenDML total replaces the main header's count, which covers only the first RIFF part of
    // a longer file. TakeVideo in turn replaces either with the length of the index.
    if (const media::ChunkPlace* odml = map.First(media::FourCc("dmlh")); odml && odml->size >= 4) {
        const media::Bytes total = media::ReadChunkBody(cached, odml, 4);
        totalFrames_ = media::ByteReader(total).U32();
    }
    // Each role goes to the first stream that can take it.
    const media::AviStream* video = nullptr;
    const media::AviStream* audio = nullptr;
    for (const media::AviStream& stream : avi->streams) {
        const uint32_t type = stream.header.type;
        // An "iavs" stream qualifies for both roles, since its frames carry picture and sound
        // together.
        if (!video && (type == media::avi::kVideoStream || type == kDvType1)) video = &stream;
        if (!audio && (type == media::avi::kAudioStream || type == kDvType1)) audio = &stream;
    }
    // One walk of the movie lists serves every stream.
    auto indexes = media::ReadAviIndexes(cached, map, *avi);
    // Moves the index out of the list, so each stream's index can be taken once.
    const auto indexOf = [&](const media::AviStream& stream) {
        return std::move(indexes[static_cast<size_t>(stream.number)]);
    };
    if (video) {
        TakeVideo(*video, indexOf(*video));
        if (hasVideo_) largestVideoChunk_ = std::max(largestVideoChunk_, avi->header.bufferSize);
    }
    // Must follow TakeVideo, which sets `dvAudio_` and the totals and rates that TakeDvAudio
    // reads.
    if (dvAudio_) {
        TakeDvAudio();
    } else if (audio && !noAudio_) {
        TakeAudio(*audio, indexOf(*audio));
    }
    return true;
}

void AviParse::TakeVideo(const media::AviStream& stream, std::optional<media::AviStreamIndex> index) {
    if (!index || index->samples.empty()) {
        DebugOutput("avihandle::avihandle warning: the video stream has no chunks");
        return;
    }
    videoChunks_ = std::move(index->samples);
    // The index, not a header, says how many frames there are.
    totalFrames_ = static_cast<uint32_t>(videoChunks_.size());
    largestVideoChunk_ = LargestOf(videoChunks_);
    scale_ = stream.header.scale;
    rate_ = stream.header.rate;
    // A scale of zero counts as a rate of zero and so falls back too, which keeps `scale_` usable
    // as a divisor in FramesPerSecond.
    const double fps = scale_ ? rate_ / scale_ : 0;
    if (!(fps >= 1 && fps <= 300)) {
        DebugOutput("Warning: framerate is corrupt! reverting to 29.97");
        scale_ = 1001;
        rate_ = 30000;
    }
    if (stream.header.type == kDvType1) {
        dvAudio_ = !noAudio_;
        videoFormat_ = DvBitmapFormat();
        videoHandler_ = kDvsd;
    } else {
        videoFormat_ = stream.format;
        const auto bitmap = media::ParseBitmapFormat(videoFormat_);
        // Returning here leaves `hasVideo_` false, so the picture is not offered even though its
        // chunks are known.
        if (!bitmap) return;
        videoHandler_ = stream.header.handler ? stream.header.handler : bitmap->compression;
    }
    if (IsDv()) {
        AlignedBlock block(ReadRoom(largestVideoChunk_));
        size_t got = 0;
        const uint8_t* data = file_.ReadInto(videoChunks_[0].position, videoChunks_[0].size, block, got);
        const media::dv::FrameInfo info = media::dv::AnalyzeFrame({data, data ? got : 0});
        // When the first frame cannot be analyzed, the rate decides: 27.5 lies between the 25
        // frames of 625-line video and the 29.97 of 525-line video.
        const bool system625 = info.valid ? info.system625 : FramesPerSecond() < 27.5;
        DropShortVideoChunks(system625 ? media::dv::kFrameSize625 : media::dv::kFrameSize525);
        if (info.valid) {
            media::ByteWriter size;
            size.I32(info.width);
            size.I32(info.height);
            // Bytes 4 to 11 of a BITMAPINFOHEADER are its width and height, 32 bits each.
            std::copy(size.View().begin(), size.View().end(), videoFormat_.begin() + 4);
            if (dvAudio_ && info.SampleRate()) audioFormat_.samplesPerSecond = info.SampleRate();
        }
    }
    // Set last and from the caller's wish: the steps above run even when video is unwanted,
    // because DV sound needs the video chunks.
    hasVideo_ = !noVideo_;
}

// Resets the format to its defaults except for the sample rate, which TakeVideo may have read from
// the first frame.
void AviParse::TakeDvAudio() {
    audioFormat_ = WaveFormat{.samplesPerSecond = audioFormat_.samplesPerSecond};
    audioFormat_.averageBytesPerSecond = audioFormat_.blockAlign * audioFormat_.samplesPerSecond;
    audioBufferSize_ = static_cast<uint32_t>(media::dv::kMostSampleFrames * 4);
    // The length follows from the picture: 250 frames at 25 a second last 10 seconds, which at
    // 48000 Hz is 480000 sample frames.
    totalAudioSamples_ =
        static_cast<uint32_t>(totalFrames_ / FramesPerSecond() * audioFormat_.samplesPerSecond);
    hasAudio_ = true;
}

void AviParse::TakeAudio(const media::AviStream& stream, std::optional<media::AviStreamIndex> index) {
    auto parsed = media::ParseWaveFormat(stream.format);
    if (!parsed) {
        DebugOutput("avihandle::handleLISTstrl warning: unusable audio format, the audio is ignored");
        return;
    }
    // Samples are read a block at a time into room that the channels and bits give.
    WaveFormat& wave = *parsed;
    if (!wave.BlockAlignmentAgrees()) {
        DebugOutput(
            "avihandle::handleLISTstrl warning: block alignment %u does not agree with %u channels of %u "
            "bits, "
            "the audio is ignored",
            wave.blockAlign, wave.channels, wave.bitsPerSample);
        return;
    }
    if (!index) return;
    audioFormat_ = std::move(wave);
    audioChunks_ = std::move(index->samples);
    uint32_t total = 0;
    for (const media::AviSample& chunk : audioChunks_) {
        // A unit is one block, which for PCM is one sample frame. An incomplete block at a chunk's
        // end is not counted: 4099 bytes in blocks of 4 give 1024 units.
        const uint32_t count = chunk.size / audioFormat_.blockAlign;
        sampleTable_.push_back({total, count});
        total += count;
    }
    totalAudioUnits_ = total;
    totalAudioSamples_ = total;
    // A shorter length in the header trims the sound only for PCM; `totalAudioUnits_` keeps the
    // full count either way.
    if (stream.header.length && stream.header.length < total && audioFormat_.IsPcm()) {
        totalAudioSamples_ = stream.header.length;
    } else if (stream.header.length > total) {
        DebugOutput("avihandle::avihandle warning: Header Audio Sample length=%x vs. Actual=%x",
                    stream.header.length, total);
    }
    audioBufferSize_ = std::max(LargestOf(audioChunks_), stream.header.bufferSize);
    hasAudio_ = !audioChunks_.empty();
}

// With chunk sizes 0, 0, 500, 0, frame 3 goes back to frame 2 and frame 0 goes forward to it. A
// number past the end counts as the last frame, and nothing is returned when every chunk is empty.
std::optional<media::AviSample> AviParse::VideoChunk(uint32_t frame) const {
    if (videoChunks_.empty()) return std::nullopt;
    for (auto n = static_cast<int64_t>(std::min<size_t>(frame, videoChunks_.size() - 1)); n >= 0; --n) {
        if (videoChunks_[static_cast<size_t>(n)].size != 0) return videoChunks_[static_cast<size_t>(n)];
    }
    // Dropped frames at the start show the first picture after them.
    for (size_t n = frame; n < videoChunks_.size(); ++n) {
        if (videoChunks_[n].size != 0) return videoChunks_[n];
    }
    return std::nullopt;
}

// Only the size is cleared and the entry stays, so later frames keep their numbers. A chunk of
// 1000 bytes that starts 600 bytes before the file's end counts as holding 600.
void AviParse::DropShortVideoChunks(uint64_t wholeFrame) {
    for (media::AviSample& chunk : videoChunks_) {
        const uint64_t held =
            chunk.position < fileSize_ ? std::min<uint64_t>(chunk.size, fileSize_ - chunk.position) : 0;
        if (held < wholeFrame) chunk.size = 0;
    }
}

bool AviParse::IsEmptyVideoChunk(uint32_t frame) const {
    return frame < videoChunks_.size() && videoChunks_[frame].size == 0;
}

// An empty entry is no key frame whatever its flag says, since there is nothing in it to begin
// decoding from.
bool AviParse::IsKeyFrame(uint32_t frame) const {
    return frame < videoChunks_.size() && videoChunks_[frame].keyFrame && videoChunks_[frame].size != 0;
}

}  // namespace wmlib
