// Drives an installed effect or transition module through its exports, as the editor does.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "callback/include/myimage.h"
#include "libs/media/parameter_block.h"
#include "pluginhost/include/effects.h"
#include "tests/support/plugins.h"

namespace test {

// A frame buffer with guard words on both sides. Rows count from the bottom.
class EffectPicture {
public:
    EffectPicture(int width, int height, uint32_t pixel, const char* guid = FormatId::kRgba,
                  uint32_t flags = 0);
    // Different for each seed, with every kind of alpha.
    static EffectPicture Noise(int width, int height, uint32_t seed, const char* guid = FormatId::kRgba);

    myimage Image() { return {storage_.data() + kGuardWords, format}; }
    std::span<const uint32_t> Pixels() const {
        return std::span(storage_).subspan(kGuardWords, PixelCount());
    }
    uint32_t At(int x, int y) const { return const_cast<EffectPicture*>(this)->Image().Row(y)[x]; }
    bool GuardsIntact() const;

    bool operator==(const EffectPicture& other) const { return storage_ == other.storage_; }

    ImageFormatStruct format;

private:
    static constexpr size_t kGuardWords = 256;
    size_t PixelCount() const { return storage_.size() - 2 * kGuardWords; }

    std::vector<uint32_t> storage_;
};

struct EffectTime {
    int position = 0;
    int length = 10;
    uint32_t fieldFlags = 0;
    int quality = kBestQuality;
};

struct EffectSound {
    std::vector<int16_t> samples;
    int channels = 2;
    int rate = 48000;
};

// The modules in the install's EFFECTS and TRANS folders, as OpenedEffect takes them.
std::vector<std::string> InstalledEffectsAndTransitions();

// What an output buffer holds before the call.
inline constexpr uint32_t kUnwritten = 0xA5C3C3A5;

class OpenedEffect {
public:
    // `file` is relative to the install, such as "EFFECTS\\twirl.vfx". Throws when it does not open.
    explicit OpenedEffect(const std::string& file, int number = 1, uint32_t fieldFlags = 0,
                          std::vector<uint8_t> stored = {});
    ~OpenedEffect();

    HMODULE Module() const { return module_; }
    void* Handle() const { return handle_; }
    const EffectInfoRecord& Info() const { return info_; }

    // Parameters count from 0.
    void Set(size_t index, float value) { SetRamp(index, value, value); }
    void SetRamp(size_t index, float start, float end);

    // Renders into `output`. The inputs may be changed. A broken guard word fails the test.
    bool ExecuteInto(std::span<EffectPicture> inputs, EffectPicture& output,
                     const EffectTime& time = {}) const;
    // Into a picture like the first input; throws when the effect fails.
    EffectPicture Execute(std::vector<EffectPicture> inputs, const EffectTime& time = {}) const;
    // Replaces the samples of `output`, which gives the format and the length.
    bool ExecuteAudio(std::vector<EffectSound> inputs, EffectSound& output, int position = 0) const;

    // The parameter block or graph buffer that is handed to each call; at first the block that opening made.
    std::vector<uint8_t> data;
    // The host's answer to a request for another frame. By default a grey that depends on the frame.
    std::function<void(const SourceFrameRequest& request, const myimage& target)> sourceFrames;

private:
    void FillCall(EffectCall& call, int position, int length) const;

    HMODULE module_;
    int number_;
    void* handle_ = nullptr;
    EffectInstanceRecord record_;
    EffectInfoRecord info_;
};

}  // namespace test
