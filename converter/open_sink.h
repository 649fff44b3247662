// A sink plug-in's open sink, reached through the sink interface alone. One thread at a time.
#pragma once

#include "converter/program.h"
#include "pluginhost/include/sink.h"

namespace converter {

struct SinkSetup {
    HMODULE module = nullptr;
    uint32_t openFlags = 0;
    uint32_t fieldFlags = 0;
    ImageFormatStruct* outputFormat = nullptr;  // with the sink's settings
    ImageFormatStruct programFormat;
};

class OpenSink : win::Pinned {
public:
    OpenSink(const SinkSetup& setup, HWND window);
    ~OpenSink();

    // False when the sink did not open, or takes no format that a picture can be converted to.
    explicit operator bool() const { return format_.Guid[0] != '\0'; }

    uint32_t Flags() const { return flags_; }
    // A DV output opened for a print with sound: the pictures' sound goes along (DvSound).
    bool CarriesDvSound() const {
        const uint32_t withSound = OpenSinkFlag::kAudioOn | OpenSinkFlag::kRenderEffects;
        return (flags_ & SinkFlag::kDvOutput) && (request_.Flags & withSound) == withSound;
    }
    HMODULE Module() const { return module_; }
    void* Handle() const { return handle_; }
    uint32_t DisplayCapabilities() const { return displayCapabilities_; }
    bool DrawsInWindow() const { return displayCapabilities_ & DisplayCapability::kDrawsInWindow; }
    // The size at which the user wants moving pictures rendered.
    SIZE PlayingSize() const;

    // False when the sink had no room within `waitMs`, or refused the frame.
    bool Send(const render::VideoFrame& picture, int64_t timeUs, uint32_t flags, DWORD waitMs);

    bool Queue() { return queue_(handle_) > 0; }
    bool Start() { return start_(handle_) > 0; }
    void Stop() { stop_(handle_); }

private:
    void ReadInfo();
    ImageFormatStruct FormatFor(const render::VideoFrame& picture) const;

    const HMODULE module_;
    decltype(AVFILE_QueueSink)* const queue_;
    decltype(AVFILE_StartSink)* const start_;
    decltype(AVFILE_StopSink)* const stop_;
    decltype(AVFILE_SinkGetEmptyBuffer)* const getEmptyBuffer_;
    decltype(AVFILE_SinkAddFullBuffer)* const addFullBuffer_;

    // The sink may keep pointers to these.
    ImageFormatStruct program_;
    std::vector<ImageFormatStruct> offeredFormats_;
    WritingFileInfoStruct offered_;
    OpenSinkStruct request_;

    void* handle_ = nullptr;
    uint32_t flags_ = 0;
    uint32_t displayCapabilities_ = 0;
    ImageFormatStruct format_;  // the one chosen from the sink's list
};

}  // namespace converter
