// Converts a compressed audio stream of an AVI file to 16-bit PCM through the Audio Compression Manager.
#pragma once

#include <windows.h>

#include <mmreg.h>
#include <mmsystem.h>
#include <msacm.h>

#include "wmlib/avi_handle.h"

class ACM_Tools {
public:
    explicit ACM_Tools(const wmlib::AviParse* parse) : parse_(parse) {}
    ACM_Tools(const ACM_Tools&) = delete;
    ACM_Tools& operator=(const ACM_Tools&) = delete;
    ~ACM_Tools() { ACM_Close(); }

    // Whether the manager converts the stream; sets what PerformAudioCompression answers.
    bool ACM_QueryAudioCompression();
    bool ACM_Open();
    void ACM_Close();
    // PCM sample frames from `first` on; false outside the stream.
    bool LoadAudioSamples(void* buffer, unsigned first, unsigned count, bool unused);

    bool PerformAudioCompression() const { return converting_; }
    unsigned GetDestTotalAudioSamples() const { return totalSamples_; }
    unsigned DestinationBits() const { return destination_.wBitsPerSample; }

private:
    bool ConvertChunk(size_t chunk);
    // Sample frames that the chunks before `chunk` decode to.
    uint64_t SamplesBefore(size_t chunk) const;

    const wmlib::AviParse* parse_;
    media::Bytes source_;  // the stream's WAVEFORMATEX
    WAVEFORMATEX destination_{};
    HACMSTREAM stream_ = nullptr;
    bool converting_ = false;
    unsigned totalSamples_ = 0;
    uint32_t samplesPerBlock_ = 0;  // from the format, when it says

    wmlib::AlignedBlock sourceBuffer_;
    media::Bytes converted_;  // what the last conversion gave
    size_t consumed_ = 0;     // of `converted_`, already delivered
    size_t nextChunk_ = 0;
    unsigned previousFirst_ = 0, previousCount_ = 0;
    bool haveContinuation_ = false;
};
