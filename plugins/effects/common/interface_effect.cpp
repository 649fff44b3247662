#include "plugins/effects/common/interface_effect.h"

#include "callback/include/texts.h"
#include "libs/media/text.h"
#include "libs/win/module.h"
#include "pluginhost/include/format_catalogue.h"
#include "plugins/effects/common/audio_block.h"
#include "plugins/effects/common/preview_tools.h"

namespace plugin {
namespace {

constexpr int kInfoVersion = 2;

// The module's one open parameter page. Only the user-interface thread touches it.
struct OpenPage {
    void* instance = nullptr;
    int number = 0;
    EffectCallbacks<SourceFrameRequest> host;
} openPage;

int RefreshPreview(ParamChangeRecord* change) {
    return openPage.host.RefreshPreview
               ? openPage.host.RefreshPreview(openPage.instance, openPage.number, change)
               : 0;
}

int ParamsChanged(ParamChangeRecord* change) {
    return openPage.host.ParamsChanged
               ? openPage.host.ParamsChanged(openPage.instance, openPage.number, change)
               : 0;
}

const void* IconPixels(ptrdiff_t number) {
    const std::string name = media::Format("_%dPICON1", static_cast<int>(number));
    const HRSRC resource = FindResourceA(win::ThisModule(), name.c_str(), RT_BITMAP);
    const void* header = resource ? LockResource(LoadResource(win::ThisModule(), resource)) : nullptr;
    return header ? static_cast<const BITMAPINFOHEADER*>(header) + 1 : nullptr;
}

}  // namespace

StandardEffect::StandardEffect(const EffectDescription& effect) : effect_(effect) {
    for (const Parameter& parameter : effect.parameters) {
        tables_.min.push_back(parameter.min);
        tables_.max.push_back(parameter.max);
        tables_.start.push_back(parameter.start);
        tables_.end.push_back(parameter.end);
        tables_.flags.push_back(parameter.flags);
        tables_.names.push_back(MyLoadString(parameter.name));
    }
}

StandardEffect::~StandardEffect() {
    FreeAvailbleImageFormats(&imageFormats_, imageFormatCount_);
}

int StandardEffect::Open(EffectInstanceRecord& record) {
    if (effect_.renderAudio) {
        audioFormats_.push_back(MakePcmFormat(0, 0));
    } else if (!GetAvailbleImageFormats(&imageFormats_, &imageFormatCount_, effect_.formats)) {
        return 0;
    }
    if (effect_.createTools) tools_ = effect_.createTools();
    if (!effect_.parameters.empty()) BuildParameterBlock(record);
    return 1;
}

void StandardEffect::BuildParameterBlock(EffectInstanceRecord& record) const {
    const auto custom = effect_.customRecords ? effect_.customRecords() : std::vector<uint8_t>();
    InitParamsStruct request{.Version = record.Version,
                             .FieldFlags = record.FieldFlags,
                             .Count = static_cast<int>(tables_.flags.size()),
                             .StartValues = tables_.start.data(),
                             .EndValues = tables_.end.data(),
                             .Flags = tables_.flags.data(),
                             .StoredParams = record.StoredParams,
                             .StoredSize = record.StoredSize,
                             .ProgramDirectory = record.ProgramDirectory,
                             .GraphicsDirectories = record.GraphicsDirectories,
                             .CustomRecords = custom.data(),
                             .CustomSize = static_cast<int>(custom.size())};
    media::CopyText(request.DataFile, media::FieldText(record.DataFile));
    const bool built = AVEff_InitDefaultParams(&request);
    record.Params = request.Params;
    record.ParamsSize = request.ParamsSize;
    media::CopyText(record.DataFile, built ? request.DataFile : "");
}

int StandardEffect::About() {
    AboutEffectMessageBox(MyLoadString(effect_.name), MyLoadString(effect_.title), imageFormats_,
                          imageFormatCount_);
    return 1;
}

int StandardEffect::GetInfo(EffectInfoRecord& info) {
    info.MinInputs = effect_.minInputs;
    info.MaxInputs = effect_.maxInputs;
    info.Name = MyLoadString(effect_.name);
    info.Description = MyLoadString(effect_.description);
    info.Version = kInfoVersion;
    info.IconPixels = IconPixels(&effect_ - kEffectModule.effects.data() + 1);
    info.HasIcon = info.IconPixels != nullptr;
    info.Flags = effect_.infoFlags;
    info.ImageFormats = imageFormats_;
    info.ImageFormatCount = imageFormatCount_;
    info.AudioFormats = audioFormats_.data();
    info.AudioFormatCount = static_cast<int>(audioFormats_.size());
    return 1;
}

int StandardEffect::SetupParamsVideo(int number, VideoEffectStruct& call) {
    if (effect_.parameters.empty()) return kSetupFinished;
    openPage = {Handle(), number, call.Host};
    if (tools_) tools_->EndDrag();

    SetupParamsTABStruct request{.Version = static_cast<int>(call.Version),
                                 .Params = call.Params,
                                 .ParamsSize = call.ParamsSize,
                                 .FieldFlags = call.Flags,
                                 .Parent = call.Parent,
                                 .Count = static_cast<int>(tables_.flags.size()),
                                 .MinValues = tables_.min.data(),
                                 .MaxValues = tables_.max.data(),
                                 .Names = tables_.names.data(),
                                 .Flags = tables_.flags.data(),
                                 .Title = MyLoadString(effect_.title),
                                 .EffectName = MyLoadString(effect_.name),
                                 .ProgramDirectory = call.ProgramDirectory,
                                 .GraphicsDirectories = call.GraphicsDirectories,
                                 .InputFormats = call.InputFormats,
                                 .OutputFormat = call.OutputFormat,
                                 .InputCount = call.InputCount,
                                 .FrameCount = call.Length,
                                 .Frame = call.Position,
                                 .RefreshPreview = RefreshPreview,
                                 .ParamsChanged = ParamsChanged,
                                 .CreateControl = effect_.createControl};
    media::CopyText(request.DataFile, media::FieldText(call.DataFile));
    const int result = AVEff_SetupParamsTAB(&request);
    if (result == 0) return 0;

    call.Params = request.Params;
    call.ParamsSize = request.ParamsSize;
    media::CopyText(call.DataFile, media::FieldText(request.DataFile));
    if (result == kSetupPageOpen && effect_.toolFlags != 0 && call.Host.RegisterPreviewTools) {
        PreviewToolsRegistration registration{.Notify = AVFILE_PreviewToolsNotify,
                                              .Flags = effect_.toolFlags};
        call.Host.RegisterPreviewTools(Handle(), number, &registration);
    }
    return result;
}

int StandardEffect::CloseSetupParams(int number) {
    if (openPage.instance != Handle() || openPage.number != number) return 0;
    if (tools_) tools_->EndDrag();
    return AVEff_SetupParamsTABClose(Handle(), number);
}

int StandardEffect::PreviewToolsNotify(PreviewToolsNotifyStruct& notification) {
    return tools_ ? tools_->Notify(PreviewMonitor(notification, static_cast<int>(effect_.parameters.size())))
                  : 0;
}

int StandardEffect::ExecuteVideo(VideoEffectStruct& call) {
    return effect_.render && EffectFrame::Render(effect_, Handle(), call);
}

int StandardEffect::ExecuteAudio(AudioEffectStruct& call) {
    return effect_.renderAudio && AudioBlock::Render(effect_, call);
}

int StandardEffect::Close(EffectCloseRecord& record) {
    if (!effect_.parameters.empty()) AVEff_FreeParams(std::exchange(record.Params, nullptr));
    return 1;
}

}  // namespace plugin
