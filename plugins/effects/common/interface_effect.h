// The object behind an instance handle. The exports check their records and then call it.
#pragma once

#include "callback/include/effect_parameters.h"
#include "plugins/effects/common/effect_module.h"

namespace plugin {

// Results are the exports': positive for success, 0 for failure. An exception counts as failure.
class InterfaceEffect {
public:
    virtual int About() { return 1; }
    virtual int GetInfo(EffectInfoRecord&) { return 0; }
    virtual int ReleaseFormatsFromGetInfo(EffectInfoRecord&) { return 1; }
    virtual int PrepareForAddToPlaylist(PrepareForAddToPlaylistStruct&) { return 1; }
    virtual int SetupParamsVideo(int /*number*/, VideoEffectStruct&) { return 1; }
    virtual int SetupParamsAudio(AudioEffectStruct&) { return 1; }
    virtual int CloseSetupParams(int /*number*/) { return 0; }
    virtual int ExecuteVideo(VideoEffectStruct&) { return 0; }
    virtual int ReleaseMemoryVideo(VideoEffectStruct&) { return 1; }
    virtual int ExecuteAudio(AudioEffectStruct&) { return 0; }
    virtual int ReleaseMemoryAudio(AudioEffectStruct&) { return 1; }
    virtual int Close(EffectCloseRecord&) { return 1; }
    virtual ~InterfaceEffect() = default;

    // Completes the construction. After a failure the object is destroyed without Close.
    virtual int Open(EffectInstanceRecord&) { return 1; }
    virtual int PreviewToolsNotify(PreviewToolsNotifyStruct&) { return 0; }

    void* Handle() { return this; }
};

// An effect that is all that its description says.
class StandardEffect : public InterfaceEffect {
public:
    explicit StandardEffect(const EffectDescription& effect);
    StandardEffect(const StandardEffect&) = delete;
    ~StandardEffect() override;

    int Open(EffectInstanceRecord& record) override;
    int About() override;
    int GetInfo(EffectInfoRecord& info) override;
    int SetupParamsVideo(int number, VideoEffectStruct& call) override;
    int CloseSetupParams(int number) override;
    int PreviewToolsNotify(PreviewToolsNotifyStruct& notification) override;
    int ExecuteVideo(VideoEffectStruct& call) override;
    int ExecuteAudio(AudioEffectStruct& call) override;
    int Close(EffectCloseRecord& record) override;

protected:
    struct EffectParamTables {
        std::vector<float> min, max, start, end;
        std::vector<uint32_t> flags;
        std::vector<const char*> names;
    };

    std::span<ImageFormatStruct> ImageFormats() {
        return {imageFormats_, static_cast<size_t>(imageFormatCount_)};
    }
    // May be changed before Open.
    EffectParamTables& Tables() { return tables_; }

private:
    void BuildParameterBlock(EffectInstanceRecord& record) const;

    const EffectDescription& effect_;
    EffectParamTables tables_;
    ImageFormatStruct* imageFormats_ = nullptr;
    int imageFormatCount_ = 0;
    std::vector<AudioFormatStruct> audioFormats_;
    std::unique_ptr<PreviewTools> tools_;
};

}  // namespace plugin
