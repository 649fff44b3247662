// The title generator: a title of text and graphic objects, kept in the effect's parameter block in its byte
// form and drawn into every output frame.
#include <algorithm>
#include <cstring>
#include <vector>

#include "libs/media/text.h"
#include "libs/win/module.h"
#include "plugins/effects/common/interface_effect.h"
#include "plugins/effects/glyphfx/editor/about_box.h"
#include "plugins/effects/glyphfx/editor/edited_title.h"
#include "plugins/effects/glyphfx/resource_ids.h"
#include "plugins/effects/glyphfx/title_fx.h"

namespace glyphfx {
namespace {

constexpr char kName[] = "glyphfx";
constexpr char kDescription[] =
    "Vexil glyphfx Debug, Ondrel's high performance, low cost, and versatile Character Generator for Vexil";
constexpr uint32_t kOutputFormatFlags = 0x380;
constexpr uint32_t kInfoFlags = 8;

// The bits of a bitmap resource after its header, which the module keeps loaded.
const void* IconBits() {
    const HMODULE module = win::ThisModule();
    // Type 2 is RT_BITMAP. A step that fails passes null to the next, so a missing resource ends
    // as a null result.
    const HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(kIconBitmap), MAKEINTRESOURCEA(2));
    const HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const auto* header = static_cast<const BITMAPINFOHEADER*>(loaded ? LockResource(loaded) : nullptr);
    // A bitmap resource starts at its info header, with no file header before it, so the offset is
    // the header's own size.
    return header ? reinterpret_cast<const uint8_t*>(header) + header->biSize : nullptr;
}

// Connects the host's calls to the title: Open loads it from the parameter block, ExecuteVideo
// draws it, and the setup and preview calls go to the editor. Open and ExecuteVideo each hold a
// TitleLock while they work on the title.
class CTitleFxPellam final : public plugin::InterfaceEffect, public EditedTitle {
public:
    explicit CTitleFxPellam(const plugin::EffectDescription&) {}

    int Open(EffectInstanceRecord& record) override {
        // Having nothing stored is no failure: the record stays as it is and the title keeps its
        // initial state.
        if (!record.StoredParams || record.StoredSize <= 0) return 1;
        const auto* stored = static_cast<const uint8_t*>(record.StoredParams);
        // The bytes are copied before the record is pointed at them, so Params refers to this
        // object's memory. Changing the size of block_ later would leave that pointer stale.
        block_.assign(stored, stored + record.StoredSize);
        record.Params = block_.data();
        record.ParamsSize = static_cast<int32_t>(block_.size());
        const TitleLock lock(*this);
        // A block that cannot be loaded does not fail the call; the editor is told of it instead.
        if (LoadTitle(block_) != FlowError::kNone) Editor().KeepUnreadableBlock();
        return 1;
    }

    int About() override { return CAboutBoxDlg().Show(GetActiveWindow()); }

    int GetInfo(EffectInfoRecord& info) override {
        // Built on the first call only. The record receives pointers into formats_, so the vector
        // must not be resized afterwards.
        if (formats_.empty()) {
            formats_.resize(2);
            media::CopyText(formats_[0].Guid, FormatId::kRgba);
            media::CopyText(formats_[1].Guid, FormatId::kYuva);
            for (ImageFormatStruct& format : formats_) format.Flags = kOutputFormatFlags;
            icon_ = IconBits();
        }
        info.MinInputs = 0;
        info.MaxInputs = 0;
        info.Name = kName;
        info.Description = kDescription;
        info.Version = 1;
        info.Reserved1 = 0;
        // The flag follows the lookup, so it never announces an icon while the pointer is null.
        info.HasIcon = icon_ ? 1 : 0;
        info.IconPixels = icon_;
        info.Flags = kInfoFlags;
        info.ImageFormats = formats_.data();
        info.ImageFormatCount = static_cast<int32_t>(formats_.size());
        std::fill(std::begin(info.Reserved2), std::end(info.Reserved2), 0u);
        info.AudioFormats = nullptr;
        info.AudioFormatCount = 0;
        std::fill(std::begin(info.Reserved3), std::end(info.Reserved3), 0u);
        return 1;
    }

    int SetupParamsVideo(int number, VideoEffectStruct& call) override {
        return Editor().Open(Handle(), number, call, AVFILE_PreviewToolsNotify);
    }
    int CloseSetupParams(int) override {
        Editor().Close();
        return 1;
    }
    int PreviewToolsNotify(PreviewToolsNotifyStruct& notification) override {
        return Editor().Notify(notification);
    }

    int ExecuteVideo(VideoEffectStruct& call) override {
        const int width = call.OutputFormat.Width;
        const int height = call.OutputFormat.Height;
        // The size is checked by division, as a product of width and height could overflow. A 720
        // x 480 frame needs 1,382,400 bytes: a quarter of that over 720 is 480 rows, which passes,
        // while one byte less gives 479 and is refused. The width is tested first, so the division
        // never meets zero.
        if (!call.Output || width <= 0 || height <= 0 ||
            call.OutputSize / 4 / static_cast<uint32_t>(width) < static_cast<uint32_t>(height)) {
            return 0;
        }
        // Held until the return, so the frame settings and the drawing below belong to one locked
        // stretch.
        const TitleLock lock(*this);
        // Taken only while no directory is set; later calls do not replace it.
        if (GetProgramDir().empty() && call.ProgramDirectory) SetProgramDir(call.ProgramDirectory);
        SetFrame(call.Position, call.Length);
        // A format that is neither of the two leaves the colour space of the previous frame, or
        // RGB at the start.
        if (call.OutputFormat.Is(FormatId::kRgba)) space_ = ColorSpace::Rgb;
        if (call.OutputFormat.Is(FormatId::kYuva)) space_ = ColorSpace::YCbCr;
        const bool topDown = space_ == ColorSpace::YCbCr;
        OutputState state;
        state.width = width;
        state.height = height;
        state.colorSpace = space_;
        state.finalQuality = call.RenderQuality == kBestQuality;
        state.fielded = (call.Flags & FieldFlag::kFielded) != 0;
        // Parity is 0 when the even-first flag is set and 1 otherwise, also for frames that are
        // not fielded.
        state.fieldParity = call.Flags & FieldFlag::kEvenFirst ? 0 : 1;
        // The row order is given for the output agent alone: YCbCr frames run from the top, RGB
        // frames do not. The second call sets the size without an agent.
        SetFrameSize(width, height, true, topDown, &output_);
        SetFrameSize(width, height);
        output_.AttachPixels(static_cast<uint32_t*>(call.Output));
        SetOutputState(state);
        DrawFrame(output_);
        // The agent outlives this call but the pixels are the host's, so the pointer is not kept
        // between frames.
        output_.AttachPixels(nullptr);
        Editor().AfterRender();
        return 1;
    }

    // The block goes with the object.
    int Close(EffectCloseRecord& record) override {
        record.Params = nullptr;
        record.ParamsSize = 0;
        return 1;
    }

    ~CTitleFxPellam() override = default;

private:
    std::vector<ImageFormatStruct> formats_;
    const void* icon_ = nullptr;
    CAlphaAgent output_{CAlphaAgent::Mode::Output};
    ColorSpace space_ = ColorSpace::Rgb;
};

// Both limits repeat the zero inputs that GetInfo reports; the two places have to agree.
constexpr plugin::EffectDescription kEffects[] = {
    {.minInputs = 0, .maxInputs = 0, .create = plugin::CreateEffect<CTitleFxPellam>},
};

}  // namespace
}  // namespace glyphfx

const plugin::EffectModule plugin::kEffectModule = {
    .deviceId = "????",
    .implementationId = "????",
    .capabilities = 1,
    .effects = glyphfx::kEffects,
    .aboutNeedsInstance = true,
};
