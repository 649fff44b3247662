/*
 * Settles which settings and which image format the sink will be opened with. SetSinkSettings
 * starts from the settings carried by the incoming format or, failing those, from the stored ones,
 * then fits the format to the DV device found. If asked, it lets the user edit the settings in a
 * dialog that works on them by reference. The result leaves with the settings attached to the
 * output format, which is where AVFILE_OpenSink looks for them.
 */
#include "plugins/dv/dvoutput/negotiation.h"

#include <algorithm>

#include "callback/include/texts.h"
#include "callback/texts/dialog_words.h"
#include "callback/texts/dv_devices.h"
#include "callback/texts/video_output.h"
#include "libs/media/text.h"
#include "libs/media/timecode.h"
#include "libs/win/dialog.h"
#include "plugins/dv/common/dv_device_list.h"
#include "plugins/dv/dvoutput/display_table.h"
#include "plugins/dv/dvoutput/resource.h"
#include "plugins/dv/dvoutput/sink_settings.h"

namespace dv {
namespace {

constexpr int kRefreshScale = 10'000;

struct Resolution {
    const char* name;
    uint32_t flag;
};
// The order is that of the list in the dialog: a row's index is the choice's index, and row 0 is
// the fallback for a flag not found here.
constexpr Resolution kResolutions[] = {
    {"Broadcast", 0}, {"Preview", ImageFlag::kHalfResolution}, {"Draft", ImageFlag::kQuarterResolution}};

constexpr std::pair<int, TextId> kLabels[] = {
    {IDC_OUTPUT_METHOD_GROUP, Text::ChoosePlayback},
    {IDC_OUTPUT_OVERLAY, Text::PlayOnOverlay},
    {IDC_OUTPUT_BLIT, Text::PlayWithBlit},
    {IDC_OUTPUT_GDI, Text::PlayWithGdi},
    {IDC_OUTPUT_DV, Text::PlayToFirewire},
    {IDC_OUTPUT_IMAGE_GROUP, Text::PlaybackImageSettings},
    {IDC_OUTPUT_RESOLUTION_LABEL, Text::PlaybackResolution},
    {IDC_OUTPUT_FORCE_RENDER, Text::ForceEffectRender},
    {IDOK, Text::Ok},
    {IDCANCEL, Text::Cancel},
};

// Changes the settings only when it ends with OK.
class CPlaybackSettingsDlg final : public win::Dialog {
public:
    // Both arguments are kept as references and must outlive the dialog.
    CPlaybackSettingsDlg(SinkSettings& settings, const DVDeviceList& devices)
        : settings_(settings), devices_(devices) {}

private:
    void OnInit() override {
        SetTitle(MyLoadString(Text::VideoOutputTitle));
        for (const auto& [id, text] : kLabels) SetText(id, MyLoadString(text));
        // Ports come first, since the button checked below depends on whether DV can be used.
        const bool hasDv = ListPorts();

        const DisplayDevice display = GetDisplayDeviceTable().Row(settings_.display);
        Enable(IDC_OUTPUT_BLIT, display.blitWorks);
        Enable(IDC_OUTPUT_OVERLAY, display.overlayWorks);
        Check(settings_.dvOutputOn && hasDv ? IDC_OUTPUT_DV : MethodButton(display), true);

        for (const Resolution& resolution : kResolutions) AddChoice(IDC_OUTPUT_RESOLUTION, resolution.name);
        Check(IDC_OUTPUT_FORCE_RENDER, settings_.forceRender);
        // Comes last because it reads the check box and selects from the list, both filled just
        // above.
        ShowResolution();
    }

    // Answers whether DV output can be chosen. The number after each name is the port itself, so
    // the list index can be stored as dvPort.
    bool ListPorts() {
        for (int port = 0; port < devices_.Count(); ++port)
            AddChoice(IDC_OUTPUT_PORT, MyLoadString(Text::DvDevicePrefix) + std::to_string(port));
        Choose(IDC_OUTPUT_PORT, devices_.ClampPort(settings_.dvPort));
        const bool usable = kHasDvSink && devices_.Count() > 0;
        for (const int id : {IDC_OUTPUT_DV, IDC_OUTPUT_PORT_LABEL, IDC_OUTPUT_PORT}) Enable(id, usable);
        return usable;
    }

    // Picks a button that is enabled, falling back to GDI. A stored Overlay that does not work
    // here turns into Blit if that works. A stored Blit that does not work goes straight to GDI,
    // even where overlay works.
    int MethodButton(const DisplayDevice& display) const {
        if (settings_.method == DisplayMethod::Gdi) return IDC_OUTPUT_GDI;
        if (settings_.method != DisplayMethod::Blit && display.overlayWorks) return IDC_OUTPUT_OVERLAY;
        return display.blitWorks ? IDC_OUTPUT_BLIT : IDC_OUTPUT_GDI;
    }

    // What is rendered ahead is played at full resolution.
    void ShowResolution() {
        // While rendering is forced, the list shows row 0 and is disabled. Clearing the box brings
        // back the resolution the dialog was opened with, not one picked since: for a stored
        // quarter resolution, row 2.
        const bool forced = IsChecked(IDC_OUTPUT_FORCE_RENDER);
        const auto* stored = std::ranges::find(kResolutions, settings_.resolution, &Resolution::flag);
        Choose(IDC_OUTPUT_RESOLUTION,
               forced || stored == std::end(kResolutions) ? 0 : static_cast<int>(stored - kResolutions));
        Enable(IDC_OUTPUT_RESOLUTION, !forced);
    }

    void OnCommand(const win::Command& command) override {
        if (command.id == IDC_OUTPUT_FORCE_RENDER) ShowResolution();
    }

    void OnOk() override {
        settings_.forceRender = IsChecked(IDC_OUTPUT_FORCE_RENDER);
        settings_.dvPreviewVga = false;
        // When the DV button is the one checked, neither test holds and the method becomes Gdi.
        settings_.method = IsChecked(IDC_OUTPUT_OVERLAY) ? DisplayMethod::Overlay
                           : IsChecked(IDC_OUTPUT_BLIT)  ? DisplayMethod::Blit
                                                         : DisplayMethod::Gdi;
        settings_.dvOutputOn = IsChecked(IDC_OUTPUT_DV);
        // Without devices the port list is empty, so the earlier port is kept.
        if (devices_.Count() > 0) settings_.dvPort = Choice(IDC_OUTPUT_PORT);
        // A list without a selection may answer a negative index, which must not reach the array.
        settings_.resolution = kResolutions[std::max(Choice(IDC_OUTPUT_RESOLUTION), 0)].flag;
        End(IDOK);
    }

    SinkSettings& settings_;
    const DVDeviceList& devices_;
};

// Sets only rate, size and image size; the format's identifier and flags stay as they were.
void SetDvStandard(ImageFormatStruct& format, bool ntsc) {
    format.Rate = ntsc ? 30 : 25;
    format.Scale = 1;
    format.Width = 720;
    format.Height = ntsc ? 480 : 576;
    format.ImageSize = ntsc ? 120'000 : 144'000;
}

// DV starts out as NTSC, which the caller replaces once a device reports its standard. For the
// display, the refresh rate becomes a fraction: 59.94 Hz gives 599,400 over 10,000.
ImageFormatStruct DefaultFormat(const SinkSettings& settings) {
    ImageFormatStruct format{.Flags = ImageFlag::kAlphaInvalid};
    media::CopyText(format.Guid, settings.dvOutputOn ? FormatId::kDv : FormatId::kYuy2);
    media::CopyText(format.Description, settings.dvOutputOn ? "DV Output output" : "direct draw");
    if (settings.dvOutputOn) {
        SetDvStandard(format, true);
    } else {
        format.Rate = media::RoundHalfAway(GetDisplayDeviceTable().Row(0).refreshHz * kRefreshScale);
        format.Scale = kRefreshScale;
    }
    return format;
}

}  // namespace

void SetSinkSettings(SetSettingsStruct& request) {
    const bool useDefaults = request.Flags & SettingsFlag::kUseDefaults;
    // Empty when defaults are asked for or the format carries no settings; the stored settings are
    // used in both cases.
    const std::optional<SinkSettings> proposed =
        useDefaults ? std::nullopt : SettingsOf(request.InputImageFormat);
    SinkSettings settings = proposed ? *proposed : LoadSinkSettings();
    if (proposed) TakeStoredDvChoice(settings);
    DVDeviceList devices;
    devices.Enumerate();
    // DV output stays on without a device: opening the sink asks for one, until the user gives up on it.
    ImageFormatStruct format = useDefaults ? DefaultFormat(settings) : request.InputImageFormat;
    // Compared before the dialog opens, so this covers only what TakeStoredDvChoice altered in the
    // caller's proposal.
    const bool changed =
        proposed && (settings.dvOutputOn != proposed->dvOutputOn || settings.dvPort != proposed->dvPort);
    // Nonzero when the answer differs from what was handed in, or nothing usable was. Cancelling
    // the dialog does not take it back.
    request.Result = !proposed || changed;
    // The standard of the device that the sink will play to.
    if (const std::optional<bool> ntsc = devices.IsDeviceNTSC(devices.ClampPort(settings.dvPort)))
        SetDvStandard(format, *ntsc);

    bool confirmed = false;
    if (request.Flags & SettingsFlag::kShowDialog) {
        CPlaybackSettingsDlg dialog(settings, devices);
        confirmed = dialog.RunModal(MAKEINTRESOURCEA(IDD_OUTPUT_SETTINGS), request.Parent) == IDOK;
        if (confirmed) request.Result = 1;
    }
    // Only what the user confirms is stored: a block handed in, perhaps from a saved project, and a choice
    // given up for this run leave the user's last choice as it is.
    if (confirmed) {
        if (settings.dvOutputOn) ChooseDvOutputAgain();
        SaveSinkSettings(settings);
    }
    // Done after the dialog so that confirmed choices travel with the format. After a cancel, the
    // settings from before the dialog are attached.
    AttachSettings(format, settings);
    request.OutputImageFormat = format;
}

}  // namespace dv
