// Keys parts of a clip away by shapes drawn on the monitor, kept at key frames and interpolated between them.
#include "callback/include/texts.h"
#include "callback/texts/garbage_matte.h"
#include "callback/texts/parameter_names.h"
#include "interface/include/interface.h"
#include "libs/media/text.h"
#include "plugins/effects/common/interface_effect.h"
#include "plugins/effects/mattecut/matte_mask.h"
#include "plugins/effects/mattecut/matte_module.h"
#include "plugins/effects/mattecut/matte_tools.h"
#include "plugins/effects/mattecut/tool_window.h"

namespace plugin::matte {
namespace {

// The matte is a control of the module's own; "Blend" is announced beside it, and nothing reads it.
constexpr int kParameterCount = 2;
// The block is created with both parameters, but the page is given a count of one, so it gets only
// the first entry of the arrays below: the custom control. "Blend" comes second and must stay
// behind it, since the page's count cuts from the end.
constexpr int kShownParameters = 1;
constexpr float kStartValues[kParameterCount] = {0, 0};
constexpr float kEndValues[kParameterCount] = {0, 100};
constexpr uint32_t kParameterFlags[kParameterCount] = {ParamFlags::kCustomControl, 0};
// Serves as both minimum and maximum of the page, which gives the shown parameter the range 0 to
// 0; its content is edited by the custom control, not by a number.
constexpr float kPageLimits[kParameterCount] = {0, 0};

// The monitor tools take every monitor that shows the item, the effect's input as its result, and paint
// its frame themselves.
constexpr uint32_t kToolFlags = MonitorFlag::kSource | MonitorFlag::kResult | MonitorFlag::kToolDrawsFrame;

// Callback for the parameter page. It is a plain function without an object, so it takes the host,
// instance and number from Setup(). It returns 0 when the host offers no such function, or once
// CloseSetupParams has cleared the host.
int RefreshPreview(ParamChangeRecord* change) {
    const MatteSetup& setup = Setup();
    return setup.host.RefreshPreview ? setup.host.RefreshPreview(setup.instance, setup.number, change) : 0;
}

int ParamsChanged(ParamChangeRecord* change) {
    const MatteSetup& setup = Setup();
    return setup.host.ParamsChanged ? setup.host.ParamsChanged(setup.instance, setup.number, change) : 0;
}

// Every render reads the block afresh into a matte of its own: the engine runs one instance on several
// threads.
bool Render(const EffectFrame& frame) {
    // The same mutex HandOver holds while it replaces the parameters, so a render does not parse a
    // block that HandOver is exchanging. It stays held until the mask is drawn; a wait longer than
    // kMatteWaitMs fails the frame.
    const win::ScopedLock lock(MatteLock(), kMatteWaitMs);
    if (!lock) return false;
    const VideoEffectStruct& call = frame.Call();
    media::ByteSpan block;
    // The size is signed in the call. Testing it before the cast matters, because a negative value
    // would become a huge size_t; a null or empty block leaves the span empty.
    if (call.Params && call.ParamsSize > 0)
        block = media::AsBytes(call.Params, static_cast<size_t>(call.ParamsSize));
    // A block that does not parse is replaced by a default matte, so the frame still goes through
    // the mask code instead of failing.
    const MatteDocument matte = ParseMatteBlock(block).value_or(MatteDocument());
    RenderMatteMask(matte, frame.Position(), frame.Fielded(), frame.Input());
    return true;
}

// Keeps no matte of its own: the parameters live in the host's records, and the state of the open
// page lives in Setup(), where the free callbacks can reach it.
class MatteEffect final : public StandardEffect {
public:
    explicit MatteEffect(const EffectDescription& effect) : StandardEffect(effect) {}

    int Open(EffectInstanceRecord& record) override {
        if (!StandardEffect::Open(record)) return 0;
        InterfaceInitParamsStruct request{.Version = record.Version,
                                          .FieldFlags = record.FieldFlags,
                                          .Count = kParameterCount,
                                          .StartValues = kStartValues,
                                          .EndValues = kEndValues,
                                          .Flags = kParameterFlags,
                                          .StoredParams = record.StoredParams,
                                          .StoredSize = record.StoredSize,
                                          .ProgramDirectory = record.ProgramDirectory,
                                          .GraphicsDirectories = record.GraphicsDirectories};
        media::CopyText(request.DataFile, media::FieldText(record.DataFile));
        // If this fails, the record keeps the parameters it came with and the effect still opens;
        // Render copes with a missing block.
        if (InterFace_InitDefaultParams(&request)) {
            record.Params = request.Params;
            record.ParamsSize = request.ParamsSize;
            media::CopyText(record.DataFile, media::FieldText(request.DataFile));
        }
        return 1;
    }

    // Setup() must be filled before InterFace_SetupParamsTAB runs, because the callbacks and the
    // tool window passed to it are given no instance here and RefreshPreview and ParamsChanged
    // read theirs from there.
    int SetupParamsVideo(int number, VideoEffectStruct& call) override {
        MatteSetup& setup = Setup();
        ++setup.openPages;
        setup.instance = Handle();
        setup.number = number;
        setup.host = call.Host;

        static const char* const names[kParameterCount] = {"", MyLoadString(Text::ParamBlend)};
        InterfaceSetupParamsTABStruct request{.Version = static_cast<int>(call.Version),
                                              .Params = call.Params,
                                              .ParamsSize = call.ParamsSize,
                                              .FieldFlags = call.Flags,
                                              .Parent = call.Parent,
                                              .Count = kShownParameters,
                                              .MinValues = kPageLimits,
                                              .MaxValues = kPageLimits,
                                              .Names = names,
                                              .Flags = kParameterFlags,
                                              .Title = MyLoadString(Text::MatteTitle),
                                              .EffectName = MyLoadString(Text::MatteName),
                                              .ProgramDirectory = call.ProgramDirectory,
                                              .GraphicsDirectories = call.GraphicsDirectories,
                                              .InputFormats = call.InputFormats,
                                              .OutputFormat = call.OutputFormat,
                                              .InputCount = call.InputCount,
                                              .FrameCount = call.Length,
                                              .Frame = call.Position,
                                              .RefreshPreview = RefreshPreview,
                                              .ParamsChanged = ParamsChanged,
                                              .CreateControl = CreateToolWindow};
        media::CopyText(request.DataFile, media::FieldText(call.DataFile));
        const int result = InterFace_SetupParamsTAB(&request);
        // The monitor tools are registered only for a page that really opened, and only with a
        // host that has the function; otherwise the page's result is returned unchanged.
        if (result == kSetupPageOpen && call.Host.RegisterPreviewTools) {
            PreviewToolsRegistration registration{.Notify = AVFILE_PreviewToolsNotify, .Flags = kToolFlags};
            call.Host.RegisterPreviewTools(Handle(), number, &registration);
        }
        return result;
    }

    // Setup() describes the page opened last. If page 1 and then page 2 were opened, closing page
    // 1 lowers the count from 2 to 1 and returns 0, leaving the host and tool window of page 2 in
    // place.
    int CloseSetupParams(int number) override {
        MatteSetup& setup = Setup();
        --setup.openPages;
        if (setup.instance != Handle() || setup.number != number) return 0;
        const int result = InterFace_SetupParamsTABClose(Handle(), number);
        // Cleared only after the page has closed, so a callback arriving during the close still
        // finds its host. From here on RefreshPreview and ParamsChanged return 0.
        setup.instance = nullptr;
        setup.host = {};
        setup.toolWindow = nullptr;
        return result;
    }

    int PreviewToolsNotify(PreviewToolsNotifyStruct& notification) override {
        return NotifyMatteTools(notification);
    }

    // Frees the block that Open obtained from InterFace_InitDefaultParams. Clearing the pointer
    // and size keeps a repeated close with the same record from freeing it twice.
    int Close(EffectCloseRecord& record) override {
        if (record.Params) InterFace_FreeParams(record.Params);
        record.Params = nullptr;
        record.ParamsSize = 0;
        return 1;
    }
};

constexpr EffectDescription kEffects[] = {{
    .title = Text::MatteTitle,
    .name = Text::MatteName,
    .description = Text::MatteDescription,
    .infoFlags = EffectInfoFlag::kResultInFirstInput | EffectInfoFlag::kOwnOpacity,
    .formats = kAllAlphaFormats,
    .render = Render,
    .create = CreateEffect<MatteEffect>,
}};

constexpr char kMatteId[] = "615241A9-9801-11d1-9F7A-080036460C03";

}  // namespace

// A local static is built on the first call, and the language makes that safe between threads, so
// renders and edits share one mutex whatever order the modules initialise in.
win::Mutex& MatteLock() {
    static win::Mutex lock;
    return lock;
}

MatteSetup& Setup() {
    static MatteSetup setup;
    return setup;
}

// Saves the matte and sets it as the parameters for the given frame under one lock, so Render sees
// the block either before or after the edit. False means the lock was not obtained in time and
// nothing was handed over; the caller's matte then differs from the host's.
bool HandOver(MatteDocument& matte, int frame) {
    const win::ScopedLock lock(MatteLock(), kMatteWaitMs);
    if (!lock) return false;
    const media::Bytes bytes = matte.Save();
    InterFace_SetParamsNow(frame, bytes.data(), static_cast<int>(bytes.size()));
    return true;
}

}  // namespace plugin::matte

namespace plugin {
constexpr EffectModule kEffectModule = {.deviceId = matte::kMatteId,
                                        .implementationId = matte::kMatteId,
                                        .capabilities = 3,
                                        .effects = matte::kEffects};
}  // namespace plugin
