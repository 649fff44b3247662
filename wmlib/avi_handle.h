// The parse of an AVI file (with its "AVIX" parts and OpenDML or "idx1" index) or a PCM WAV file: its
// streams' roles and formats, and where each chunk of the video and the audio stream lies.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "libs/media/avi_file.h"
#include "wmlib/sector_file.h"

namespace wmlib {

// One audio chunk's place in the stream's own units.
struct AudioSampleInfo {
    uint32_t first = 0;
    uint32_t count = 0;
};

using WaveFormat = media::WaveFormat;

class AviParse {
public:
    AviParse(const std::string& path, bool noVideo, bool noAudio);

    bool Failed() const { return failed_; }

    bool Open();
    void Close();
    bool IsOpen() const { return static_cast<bool>(file_); }
    const SectorFile& File() const { return file_; }

    bool HasVideo() const { return hasVideo_; }
    bool HasAudio() const { return hasAudio_; }
    // The audio lies inside the DV video frames (one "iavs" stream).
    bool DvAudio() const { return dvAudio_; }
    bool IsDv() const;

    uint32_t TotalFrames() const { return totalFrames_; }
    double Rate() const { return rate_; }
    double Scale() const { return scale_; }
    double FramesPerSecond() const { return rate_ / scale_; }

    // The video stream's BITMAPINFOHEADER, any colour table behind it.
    const media::Bytes& VideoFormat() const { return videoFormat_; }
    uint32_t VideoHandler() const { return videoHandler_; }
    const WaveFormat& AudioFormat() const { return audioFormat_; }
    // Room that one raw chunk needs, from the largest entry of the index.
    uint32_t LargestVideoChunk() const { return largestVideoChunk_; }
    uint32_t AudioBufferSize() const { return audioBufferSize_; }
    uint32_t TotalAudioSamples() const { return totalAudioSamples_; }
    uint32_t TotalAudioUnits() const { return totalAudioUnits_; }

    // Frame n of the video stream; an empty (dropped) entry stands for the last one with data before it.
    std::optional<media::AviSample> VideoChunk(uint32_t frame) const;
    bool IsEmptyVideoChunk(uint32_t frame) const;
    // Chunks that hold fewer than `wholeFrame` bytes of the file are dropped frames: no decoder can make a
    // picture of them, and their bytes may be another stream's.
    void DropShortVideoChunks(uint64_t wholeFrame);
    bool IsKeyFrame(uint32_t frame) const;
    const std::vector<media::AviSample>& AudioChunks() const { return audioChunks_; }
    const std::vector<AudioSampleInfo>& SampleTable() const { return sampleTable_; }

private:
    bool ParseAvi();
    bool ParseWave();
    void TakeVideo(const media::AviStream& stream, std::optional<media::AviStreamIndex> index);
    void TakeAudio(const media::AviStream& stream, std::optional<media::AviStreamIndex> index);
    void TakeDvAudio();

    std::string path_;
    bool noVideo_, noAudio_;
    bool failed_ = true;
    SectorFile file_;

    bool hasVideo_ = false, hasAudio_ = false, dvAudio_ = false;
    uint32_t totalFrames_ = 0;
    double rate_ = 30000, scale_ = 1001;
    media::Bytes videoFormat_;
    uint32_t videoHandler_ = 0;
    WaveFormat audioFormat_;
    uint32_t largestVideoChunk_ = 0, audioBufferSize_ = 0;
    uint32_t totalAudioSamples_ = 0, totalAudioUnits_ = 0;
    uint64_t fileSize_ = 0;
    std::vector<media::AviSample> videoChunks_, audioChunks_;
    std::vector<AudioSampleInfo> sampleTable_;
};

}  // namespace wmlib
