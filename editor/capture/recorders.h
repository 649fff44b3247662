// The recording devices of the current quality, open for as long as the Capture dialog is. Main thread.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "libs/win/handle.h"
#include "pluginhost/include/recording.h"

namespace corvel {

struct Recorder {
    HMODULE module = nullptr;
    void* handle = nullptr;
    RecordingInfoStruct info{};  // without its formats

    bool WritesOwnFiles() const { return info.Flags & RecordingFlag::kWritesOwnFiles; }
    explicit operator bool() const { return handle != nullptr; }
};

// Left and right, from 0 to 1.
struct RecordingLevels {
    std::array<float, 2> levels{};
    std::array<float, 2> peaks{};
    bool clipped = false;
};

class Recorders : win::Pinned {
public:
    ~Recorders() { CloseRecordingDevices(); }

    // Opens the recorder of each medium that is switched on and has one, with pass-through. A failure has
    // been reported.
    bool OpenRecordingDevices();
    void CloseRecordingDevices();
    void EnableCapturePassThrough(bool on) const;

    // The same recorder twice when the video recorder takes the sound too.
    const Recorder& Of(bool video) const { return video || (recordsAudio_ && video_) ? video_ : audio_; }
    bool Offers(bool video) const { return video ? bool(video_) : recordsAudio_ || audio_; }

    // The tracks that the user wants, and what follows from them for a run.
    bool CaptureVideo = false;
    bool CaptureAudio = false;
    bool CaptureInterleaved() const { return canInterleave_ && CaptureVideo && CaptureAudio; }
    bool UsesAudioRecorder() const { return CaptureAudio && (!recordsAudio_ || !CaptureVideo); }
    bool NeedsAudioFile() const { return CaptureAudio && !CaptureInterleaved(); }

    // The ms that fit into a directory. An interleaved file's sound is counted with its video.
    struct FreeTime {
        int videoMs = 0;
        int audioMs = 0;
    };
    FreeTime FreeTimeIn(bool video, const std::string& directory) const;

    std::optional<RecordingLevels> ReadLevels() const;

private:
    bool Open(bool video);

    Recorder video_;
    Recorder audio_;
    bool recordsAudio_ = false;
    bool canInterleave_ = false;
};

}  // namespace corvel
