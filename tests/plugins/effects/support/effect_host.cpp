/*
 * Opens one effect or transition of a loaded module, calls its video and audio exports with call
 * records built here, and checks that they write inside their buffers. The constructor opens the
 * instance and copies its parameter block into `data`; SetRamp rewrites that copy, and FillCall
 * hands it to each run. During a video run `executing` points at the object, so that the plain
 * callback GetSourceFrame can reach its `sourceFrames`. Guard values lie around the pixels and the
 * output samples and are checked after the call, even when it fails. The destructor closes the
 * instance with the block from opening, not with `data`.
 */
#include "tests/plugins/effects/support/effect_host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "pluginhost/include/format_catalogue.h"
#include "tests/support/folders.h"

namespace test {
namespace {

constexpr uint32_t kGuard = 0x600DF00D;

// The callback takes no pointer to the OpenedEffect from its arguments, so ExecuteInto leaves it
// here. As this is kept per thread, a module must ask for frames on the thread that called it.
thread_local const OpenedEffect* executing = nullptr;

int GetSourceFrame(void*, int, SourceFrameRequest* request) {
    executing->sourceFrames(*request, myimage(request->Buffer, request->Requested));
    request->Delivered = request->Requested;
    return 1;
}

void FillWithFrameGrey(const SourceFrameRequest& request, const myimage& target) {
    target.Fill(target.Space().FromRgb(request.Frame, request.Frame, request.Frame));
}

int NeverAborted() {
    return 0;
}

}  // namespace

// Takes one 32-bit word for each pixel, whatever format `guid` names: 4 x 3 needs 12 + 512 words,
// and ImageSize is set to 48 bytes.
EffectPicture::EffectPicture(int width, int height, uint32_t pixel, const char* guid, uint32_t flags)
    : format(MakeImageFormat(guid, width, height, flags)),
      storage_(width * height + 2 * kGuardWords, kGuard) {
    format.Rate = 25;
    format.Scale = 1;
    format.ImageSize = static_cast<int>(Pixels().size_bytes());
    std::fill_n(storage_.begin() + kGuardWords, PixelCount(), pixel);
}

EffectPicture EffectPicture::Noise(int width, int height, uint32_t seed, const char* guid) {
    EffectPicture picture(width, height, 0, guid);
    for (uint32_t& pixel : picture.Image().Pixels()) {
        // The low bits of such a generator repeat after a few steps, so the high bits are mixed
        // into them.
        seed = seed * 1664525 + 1013904223;
        pixel = seed ^ seed >> 15;
    }
    return picture;
}

bool EffectPicture::GuardsIntact() const {
    return std::count(storage_.begin(), storage_.begin() + kGuardWords, kGuard) == kGuardWords &&
           std::count(storage_.end() - kGuardWords, storage_.end(), kGuard) == kGuardWords;
}

std::vector<std::string> InstalledEffectsAndTransitions() {
    std::vector<std::string> files;
    for (const auto& [folder, pattern] : {std::pair("EFFECTS\\", "*.vfx"), std::pair("TRANS\\", "*.tra")}) {
        WIN32_FIND_DATAA found;
        const win::FindHandle search(
            FindFirstFileA(Installed(std::string(folder) + pattern).c_str(), &found));
        // FindFirstFileA has already filled in the first match, so that one is stored before the
        // next is asked for.
        for (bool more = static_cast<bool>(search); more; more = FindNextFileA(search.Get(), &found)) {
            files.push_back(std::string(folder) + found.cFileName);
        }
    }
    return files;
}

OpenedEffect::OpenedEffect(const std::string& file, int number, uint32_t fieldFlags,
                           std::vector<uint8_t> stored)
    : sourceFrames(FillWithFrameGrey), module_(LoadPlugin(file)), number_(number) {
    record_.FieldFlags = fieldFlags;
    record_.StoredParams = stored.data();
    record_.StoredSize = static_cast<int>(stored.size());
    const auto open = FIND_EXPORT(Module(), AVFILE_OpenEffect);
    if (!open || !open(&handle_, number, &record_) ||
        !FIND_EXPORT(Module(), AVFILE_GetInfoEffect)(handle_, number, &info_)) {
        throw std::runtime_error("cannot open an effect of " + file);
    }
    const auto* block = static_cast<const uint8_t*>(record_.Params);
    data.assign(block, block + record_.ParamsSize);
}

OpenedEffect::~OpenedEffect() {
    // The block goes back as opening made it, because `data` is a copy that tests may replace.
    // Closing must clear the pointer.
    EffectCloseRecord record{.Params = record_.Params, .ParamsSize = record_.ParamsSize};
    EXPECT_EQ(FIND_EXPORT(Module(), AVFILE_CloseEffect)(handle_, number_, &record), 1);
    EXPECT_EQ(record.Params, nullptr);
}

// Throws when `data` holds no parameter block or the block has no such record.
void OpenedEffect::SetRamp(size_t index, float start, float end) {
    auto block = media::ParseParameterBlock(data).value();
    block.records.at(index) = media::ParameterRecord::Ramp(start, end, 0);
    data = media::WriteParameterBlock(block);
}

void OpenedEffect::FillCall(EffectCall& call, int position, int length) const {
    call.Params = data.empty() ? nullptr : const_cast<uint8_t*>(data.data());
    call.ParamsSize = static_cast<int>(data.size());
    call.Position = position;
    call.Length = length;
}

bool OpenedEffect::ExecuteInto(std::span<EffectPicture> inputs, EffectPicture& output,
                               const EffectTime& time) const {
    VideoEffectStruct call;
    FillCall(call, time.position, time.length);
    call.Flags = time.fieldFlags;
    call.RenderQuality = time.quality;
    call.Host = {.GetSource = GetSourceFrame, .IsAborted = NeverAborted};
    std::vector<ImageFormatStruct> formats;
    for (EffectPicture& input : inputs) {
        formats.push_back(input.format);
        call.Inputs[call.InputCount] = input.Image().Pixels().data();
        call.InputSizes[call.InputCount++] = input.format.ImageSize;
    }
    // Taken after the loop, as growing the vector can move its elements.
    call.InputFormats = formats.data();
    call.OutputFormat = output.format;
    call.Output = output.Image().Pixels().data();
    call.OutputSize = output.format.ImageSize;

    executing = this;
    const bool rendered = FIND_EXPORT(Module(), AVFILE_ExecuteEffectVideo)(handle_, number_, &call);
    // A module with this flag leaves its result in the first input. It is copied so that callers
    // find it in `output`, but just when it fits.
    if (rendered && (info_.Flags & EffectInfoFlag::kResultInFirstInput) &&
        call.InputSizes[0] <= call.OutputSize) {
        std::memcpy(call.Output, call.Inputs[0], call.InputSizes[0]);
    }
    EXPECT_TRUE(output.GuardsIntact());
    for (const EffectPicture& input : inputs) EXPECT_TRUE(input.GuardsIntact());
    return rendered;
}

EffectPicture OpenedEffect::Execute(std::vector<EffectPicture> inputs, const EffectTime& time) const {
    const ImageFormatStruct& like = inputs.at(0).format;
    EffectPicture output(like.Width, like.Height, kUnwritten, like.Guid);
    if (!ExecuteInto(inputs, output, time)) throw std::runtime_error("the effect failed");
    return output;
}

bool OpenedEffect::ExecuteAudio(std::vector<EffectSound> inputs, EffectSound& output, int position) const {
    const auto frameCount = [](const EffectSound& sound) {
        return static_cast<int>(sound.samples.size()) / sound.channels;
    };
    AudioEffectStruct call;
    FillCall(call, position, position + frameCount(output));
    std::vector<AudioFormatStruct> formats;
    for (EffectSound& input : inputs) {
        formats.push_back(MakePcmFormat(input.rate, input.channels));
        call.Inputs[call.InputCount++] = input.samples.data();
        // One count serves for the inputs together, so they must be equally long.
        call.InputSampleCount = frameCount(input);
    }
    call.InputFormats = formats.data();
    call.OutputFormat = MakePcmFormat(output.rate, output.channels);
    call.OutputSampleCount = frameCount(output);

    constexpr auto kGuardSample = static_cast<int16_t>(kGuard);
    // One guard sample lies on each side, and samples that the module leaves alone come back as
    // the guard value.
    std::vector<int16_t> buffer(output.samples.size() + 2, kGuardSample);
    call.Output = &buffer[1];
    const bool rendered = FIND_EXPORT(Module(), AVFILE_ExecuteEffectAudio)(handle_, number_, &call);
    EXPECT_TRUE(buffer.front() == kGuardSample && buffer.back() == kGuardSample);
    output.samples.assign(buffer.begin() + 1, buffer.end() - 1);
    return rendered;
}

}  // namespace test
