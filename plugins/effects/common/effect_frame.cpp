/*
 * Carries one video call from the host's record to the effect's render function and back. Render
 * builds an EffectFrame on the stack, checks the output, wraps the inputs and only then lets the
 * effect draw; a result left in the first input is handed back last. While drawing, the effect
 * reads its parameter values for a moment of the item, or for each field through Passes, and can
 * ask the host for further pictures.
 */
#include "plugins/effects/common/effect_frame.h"

#include "libs/media/scaler.h"
#include "plugins/effects/common/effect_module.h"

namespace plugin {
namespace {

// A size of 0 is one that the host left out.
bool Fits(const myimage& picture, uint32_t bufferSize) {
    // The 64-bit product keeps a huge size from wrapping: 65536 x 16384 pixels need 2^32 bytes,
    // which 32 bits would hold as 0.
    const uint64_t bytes = uint64_t{sizeof(uint32_t)} * picture.Width() * picture.Height();
    return picture.Usable() && (bufferSize == 0 || bytes <= bufferSize);
}

myimage Resized(const myimage& picture, const ImageFormatStruct& format) {
    myimage resized(format.Width, format.Height, format.Guid);
    media::ScalePicture(picture.View(), resized.View(),
                        media::WholePictureJob(picture.View(), resized.View()));
    return resized;
}

}  // namespace

FieldTimes FieldTimesAt(int position, int length, uint32_t flags) {
    if (length <= 0) return {};
    const double early = static_cast<double>(position) / length;
    const double late = (position + 0.5) / length;
    if (!(flags & FieldFlag::kFielded)) return {early, early};
    return flags & FieldFlag::kEvenFirst ? FieldTimes{early, late} : FieldTimes{late, early};
}

EffectFrame::EffectFrame(const EffectDescription& effect, void* instance, VideoEffectStruct& call)
    : effect_(effect), instance_(instance), call_(call), output_(call.Output, call.OutputFormat) {
    if (!effect.parameters.empty()) block_ = media::ParseParameterBlock(call.Params, call.ParamsSize);
}

bool EffectFrame::Render(const EffectDescription& effect, void* instance, VideoEffectStruct& call) {
    if (call.InputCount < effect.minInputs) return false;
    EffectFrame frame(effect, instance, call);
    if (!Fits(frame.output_, call.OutputSize) || !frame.WrapInputs() || !effect.render(frame)) return false;
    if (effect.infoFlags & EffectInfoFlag::kResultInFirstInput) frame.HandBackFirstInput();
    return true;
}

bool EffectFrame::WrapInputs() {
    const int count = std::min({call_.InputCount, effect_.maxInputs, kMostEffectInputs});
    if (count > 0 && !call_.InputFormats) return false;
    for (int at = 0; at < count; ++at) {
        const ImageFormatStruct& format = call_.InputFormats[at];
        myimage input(call_.Inputs[at], format);
        // Resizing changes only the size, so a different format is refused here, for raw inputs
        // too.
        if (!format.Is(call_.OutputFormat.Guid) || !Fits(input, call_.InputSizes[at])) return false;
        if (!effect_.rawInputs) {
            // Alpha is made valid before the scaler reads the picture, so that it does not blend
            // meaningless alpha into the copy.
            input.MakeAlphaValid();
            if (!SameFormats(&format, &call_.OutputFormat)) input = Resized(input, call_.OutputFormat);
        }
        inputs_.push_back(std::move(input));
    }
    return true;
}

// The host copies the first input's buffer to the output. When the effect worked on a resized copy of it, the
// result goes to the output here, and into as much of that buffer as the host could copy over it.
void EffectFrame::HandBackFirstInput() const {
    // Equal addresses mean that the input was not resized and the host's own copy will do.
    if (inputs_.empty() || Input().Pixels().data() == call_.Inputs[0]) return;
    output_.CopyFullImage(Input());
    // The first entry of inputs_ is the resized copy by now, so the host's buffer is wrapped anew.
    const auto original = myimage(call_.Inputs[0], call_.InputFormats[0]).Pixels();
    std::copy_n(output_.Pixels().begin(), std::min(original.size(), output_.Pixels().size()),
                original.begin());
}

// Each parameter adds exactly one value, because the number of values so far is also the index of
// its record. A custom control therefore gets a 0 as placeholder.
ParameterValues EffectFrame::ValuesAt(double time) const {
    ParameterValues values;
    for (const Parameter& parameter : effect_.parameters) {
        const size_t at = values.size();
        if (parameter.flags & ParamFlags::kCustomControl) {
            values.push_back(0);
        } else if (block_ && at < block_->records.size() && block_->records[at].PointCount() > 0) {
            // The start and end values widen the range when they lie outside min and max. With min
            // 0, max 100 and end 120, a stored 150 becomes 120.
            const auto [lowest, highest] =
                std::minmax({parameter.min, parameter.max, parameter.start, parameter.end});
            values.push_back(std::clamp(block_->records[at].ValueAt(time, parameter.flags), lowest, highest));
        } else {
            values.push_back(effect_.missingMeansStart ? parameter.start : 0);
        }
    }
    return values;
}

std::vector<FieldPass> EffectFrame::Passes() const {
    const FieldTimes times = Times();
    if (!Fielded()) return {{media::RowSet::All, ValuesAt(times.a)}};
    return {{media::RowSet::Odd, ValuesAt(times.a)}, {media::RowSet::Even, ValuesAt(times.b)}};
}

std::span<const uint8_t> EffectFrame::CustomRecord(size_t index) const {
    if (!block_ || index >= block_->records.size()) return {};
    return block_->records[index].Bytes();
}

bool EffectFrame::FetchSource(int input, int frame, const myimage& target) const {
    if (!(effect_.infoFlags & EffectInfoFlag::kFetchesSource)) return false;
    // The host writes straight into the target's pixels, so they may have changed even when the
    // fetch fails.
    SourceFrameRequest request{.Input = input,
                               .Frame = frame,
                               .Buffer = target.Pixels().data(),
                               .BufferSize = static_cast<uint32_t>(target.Pixels().size_bytes()),
                               .Requested = call_.OutputFormat};
    if (!call_.Host.GetSource || !call_.Host.GetSource(instance_, 1, &request)) return false;
    // The host also answers success when it delivered nothing.
    if (!SameFormats(&request.Delivered, &call_.OutputFormat)) return false;
    if (request.Delivered.Flags & ImageFlag::kAlphaInvalid) media::MakeOpaque(target.Pixels());
    return true;
}

}  // namespace plugin
