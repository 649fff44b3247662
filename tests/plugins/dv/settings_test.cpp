// The module as the host and the user meet it, and the list of DV devices.
#include <gtest/gtest.h>

#include "callback/include/ini.h"
#include "libs/win/gdi.h"
#include "libs/win/window.h"
#include "pluginhost/include/sink.h"
#include "plugins/dv/common/dv_device_list.h"
#include "plugins/dv/dvoutput/resource.h"
#include "plugins/dv/dvoutput/sink_settings.h"
#include "tests/support/messages.h"
#include "tests/support/plugins.h"
#include "tests/support/screenshots.h"

namespace dv {
namespace {

// These tests drive the playback output plugin through its plugin calls, and use the DV device
// list directly. A test puts values in the ini section or in the settings block that travels
// behind an image format, lets the module settle on an output format, then reads back the block
// and the ini. The fixture feeds each answer in as the next input, so calls within one test build
// on each other. The sink tests open, query and close a sink with hand-made formats, and the
// dialog tests act from a handler that must be set before the call that opens the dialog.
constexpr char kSection[] = "DDRAWSINK";

class OutputModule : public testing::Test {
protected:
    // Answers the result, and makes the output the next input.
    int Negotiate(uint32_t flags) {
        // The value of the call says only that the request was handled, and must be 1. What the
        // module decided is in Result: the tests below see 0 when the input format comes back
        // unchanged and 1 when it was filled in or altered.
        SetSettingsStruct request{.Flags = flags, .InputImageFormat = format};
        EXPECT_EQ(CALL_PLUGIN(module, AVFILE_SetSinkSettings, &request), 1);
        // The output has to be taken over before the release call below, because the request's
        // format is given back to the module there.
        format = request.OutputImageFormat;
        CALL_PLUGIN(module, AVFILE_ReleaseFormatFromSetSinkSettings, &request);
        return request.Result;
    }

    // Googletest builds a new fixture for each test, so each one loads the module again and starts
    // with an empty format, whatever an earlier test negotiated.
    const HMODULE module = test::LoadPlugin("dvoutput.vxf");
    OwnedImageFormat format;
};

TEST_F(OutputModule, DefaultsToTheStoredDisplay) {
    const Ini ini = OpenIni();
    ini->SetBool(kSection, "DV Output On", false);
    // The 9 turns up nowhere in the block expected below, so a stored display of 9 is not passed
    // on as it stands.
    ini->SetInt(kSection, "PlaybackDisp", 9);
    ini->SetInt(kSection, "CurUsage", 0);
    ini->SetInt(kSection, "PlaybackRes", 0x4000);
    ini->SetInt(kSection, "DV Port", 7);
    ini->SetBool(kSection, "ForceRender", true);
    ini->SetBool(kSection, "DV Preview VGA", true);
    EXPECT_EQ(Negotiate(SettingsFlag::kUseDefaults), 1);
    // Rate over Scale is the frame rate, so at least 200,000 over 10,000 means 20 frames a second
    // or more.
    EXPECT_TRUE(format.Is(FormatId::kYuy2) && format.Scale == 10'000 && format.Rate >= 200'000);
    // The block is compared byte by byte because its layout is part of what is stored. Numbers are
    // little-endian: 0, 0x40, 0, 0 is the resolution 0x4000 and the closing 7, 0, 0, 0 is the
    // port. The two single ones between them are the two switches set to true above.
    const std::vector<uint8_t> block = {0, 0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                        0, 0x40, 0, 0, 1, 0, 1, 0, 7, 0, 0, 0};
    EXPECT_TRUE(std::ranges::equal(ExtraBytes(format), block));
    EXPECT_EQ(Negotiate(0), 0) << "a format with its block passes through";
    EXPECT_TRUE(std::ranges::equal(ExtraBytes(format), block));
}

// Opening the sink asks for the device then (DvSink tests).
TEST_F(OutputModule, DvOutputStaysOnWithoutADvDevice) {
    OpenIni()->SetBool(kSection, "DV Output On", true);
    EXPECT_EQ(Negotiate(SettingsFlag::kUseDefaults), 1);
    EXPECT_TRUE(format.Is(FormatId::kDv));
    EXPECT_EQ(format.Width, 720);
    EXPECT_EQ(format.Height, 480);
    EXPECT_EQ(format.Rate, 30);
    EXPECT_EQ(format.Scale, 1);
    // An NTSC DV frame has a fixed compressed size of 120,000 bytes, so this does not follow from
    // width times height times depth.
    EXPECT_EQ(format.ImageSize, 120'000);
    EXPECT_TRUE(SettingsOf(format)->dvOutputOn);
    EXPECT_EQ(Negotiate(0), 0);
    EXPECT_TRUE(SettingsOf(format)->dvOutputOn) << "a block passes through as it is";
}

// A block made with DV output on, or on another computer, may name a method that this display did not pass.
TEST_F(OutputModule, TheDisplayPlaysOnlyWithAMethodThatWorksThere) {
    // Which method works depends on the machine that runs the test, so the expectation is asked
    // for here and not written down as a fixed method.
    const DisplayMethod working = WorkingMethod({.method = DisplayMethod::Blit});
    ImageFormatStruct program = MakeImageFormat(FormatId::kRgba, 64, 48);
    ImageFormatStruct yuy2 = MakeImageFormat(FormatId::kYuy2, 64, 48);
    WritingFileInfoStruct offered{.ImageFormats = &yuy2, .ImageFormatCount = 1};
    for (const bool dvOutputOn : {false, true}) {
        SCOPED_TRACE(dvOutputOn ? "DV output on, without a device" : "DV output off");
        OwnedImageFormat output = program;
        // The block is attached to a fresh copy in each pass, because opening the sink writes into
        // it, as the checks at the end of the loop show.
        AttachSettings(output, {.method = DisplayMethod::Blit, .dvOutputOn = dvOutputOn});
        OpenSinkStruct request{.OutputFormat = &output,
                               .ProgramFormat = &program,
                               .Window = GetDesktopWindow(),
                               .OfferedFormats = &offered};
        // The answer to message boxes must be in place before the sink is opened, since a box
        // nobody answers would hold up the test.
        const test::Messages giveUp(IDCANCEL);
        void* sink = nullptr;
        ASSERT_EQ(CALL_PLUGIN(module, AVFILE_OpenSink, &sink, &request), 1);
        const std::vector<std::string> asked = giveUp.Texts();
        // Both sides are booleans: the message about the connection must appear when DV output is
        // on and must be absent when it is off. The test for an empty list comes first because
        // back() needs an element.
        EXPECT_EQ(!asked.empty() && asked.back().find("could not connect") != std::string::npos, dvOutputOn)
            << testing::PrintToString(asked);
        SinkInfoStruct info{.Size = sizeof info};
        ASSERT_EQ(CALL_PLUGIN(module, AVFILE_GetSinkInfo, sink, &info), 1);
        ASSERT_GT(info.ImageFormatCount, 0);
        // GDI draws rows of RGB; the DirectDraw methods take the offered YUY2.
        EXPECT_EQ(info.ImageFormats[0].Is(FormatId::kRgb24Stride), working == DisplayMethod::Gdi);
        EXPECT_EQ(SettingsOf(output)->method, working) << "for the rest of the run";
        EXPECT_FALSE(SettingsOf(output)->dvOutputOn);
        // The formats in the info belong to the sink's answer, so they are released while the sink
        // is still open.
        CALL_PLUGIN(module, AVFILE_ReleaseFormatsFromGetSinkInfo, sink, &info);
        EXPECT_EQ(CALL_PLUGIN(module, AVFILE_CloseSink, sink), 1);
    }
}

TEST_F(OutputModule, TheDialogStoresOnlyWhatIsConfirmed) {
    OpenIni()->SetBool(kSection, "DV Output On", true);
    OpenIni()->SetInt(kSection, "DV Port", 0);
    AttachSettings(format, {.method = DisplayMethod::Overlay, .resolution = ImageFlag::kHalfResolution});
    // The handler runs while Negotiate is waiting for the dialog, so it has to be registered
    // first.
    test::WhenDialogOpens([](const win::Controls& dialog) {
        EXPECT_FALSE(IsWindowEnabled(dialog.Item(IDC_OUTPUT_DV)));
        EXPECT_EQ(dialog.GetText(IDC_OUTPUT_RESOLUTION), "Preview");
        // Forcing the render takes the choice of resolution away: the text goes from Preview to
        // Broadcast and the list is disabled.
        dialog.Send(IDC_OUTPUT_FORCE_RENDER, BM_CLICK);
        EXPECT_EQ(dialog.GetText(IDC_OUTPUT_RESOLUTION), "Broadcast");
        EXPECT_FALSE(IsWindowEnabled(dialog.Item(IDC_OUTPUT_RESOLUTION)));
        test::Press(dialog, IDCANCEL);
    });
    EXPECT_EQ(Negotiate(SettingsFlag::kShowDialog), 0);
    EXPECT_FALSE(SettingsOf(format)->forceRender);

    // A block that says otherwise than the user's stored choice, as a saved project's may, leaves it as it
    // was when the dialog is cancelled or not shown, and learns it.
    OpenIni()->SetBool(kSection, "DV Output On", true);
    OpenIni()->SetInt(kSection, "DV Port", 1);
    // The old block has to go, or the settings of the first dialog would still be attached to the
    // format.
    format = {};
    AttachSettings(format, {.dvOutputOn = false, .dvPort = 0});
    test::WhenDialogOpens([](const win::Controls& dialog) { test::Press(dialog, IDCANCEL); });
    // Cancelling still gives 1 here, because the block changed: it came in with DV off and port 0
    // and leaves with the stored DV on and port 1.
    EXPECT_EQ(Negotiate(SettingsFlag::kShowDialog), 1);
    EXPECT_TRUE(OpenIni()->GetBool(kSection, "DV Output On", false));
    EXPECT_TRUE(SettingsOf(format)->dvOutputOn);
    EXPECT_EQ(SettingsOf(format)->dvPort, 1);
    EXPECT_EQ(Negotiate(0), 0) << "a block that agrees passes through";
    EXPECT_EQ(OpenIni()->GetInt(kSection, "DV Port", 0), 1);

    test::WhenDialogOpens([](const win::Controls& dialog) {
        dialog.Send(IDC_OUTPUT_GDI, BM_CLICK);
        dialog.Choose(IDC_OUTPUT_RESOLUTION, 2);
        test::Press(dialog, IDOK);
    });
    EXPECT_EQ(Negotiate(SettingsFlag::kShowDialog), 1);
    EXPECT_EQ(SettingsOf(format)->method, DisplayMethod::Gdi);
    // The entry at index 2 is stored as 0x4000. The fallbacks in this line and the next differ
    // from the expected values, so a key that was never written fails the test.
    EXPECT_EQ(OpenIni()->GetInt(kSection, "PlaybackRes", 0), 0x4000);
    EXPECT_FALSE(OpenIni()->GetBool(kSection, "DV Preview VGA", true));
}

TEST_F(OutputModule, OpensOnlyWithAWindowAndChecksItsRecords) {
    ImageFormatStruct program = MakeImageFormat(FormatId::kRgba, 64, 48);
    WritingFileInfoStruct offered{.ImageFormats = &program, .ImageFormatCount = 1};
    OpenSinkStruct request{.OutputFormat = &program, .ProgramFormat = &program, .OfferedFormats = &offered};
    void* sink = nullptr;
    EXPECT_EQ(CALL_PLUGIN(module, AVFILE_OpenSink, &sink, &request), 0);
    // Closing is accepted with whatever the refused open left in the pointer.
    EXPECT_EQ(CALL_PLUGIN(module, AVFILE_CloseSink, sink), 1);

    request.Window = GetDesktopWindow();
    ASSERT_EQ(CALL_PLUGIN(module, AVFILE_OpenSink, &sink, &request), 1);
    // A record that claims to be one byte too short must be refused and left untouched, which the
    // zero flags show.
    SinkInfoStruct info{.Size = sizeof info - 1};
    EXPECT_EQ(CALL_PLUGIN(module, AVFILE_GetSinkInfo, sink, &info), 0);
    EXPECT_EQ(info.Flags, 0u);
    EXPECT_EQ(CALL_PLUGIN(module, AVFILE_CloseSink, sink), 1);
}

TEST(DvDevices, ADeviceThatIsMissingOrDoesNotBindIsNotAvailable) {
    DVDeviceList devices;
    win::ComPtr<IMoniker> noDevice;
    // An anti-moniker is a real moniker that names no device, so the list gets an entry that
    // exists but cannot be bound.
    CreateAntiMoniker(noDevice.GetAddressOf());
    devices.Add(noDevice);
    EXPECT_TRUE(devices.At(0) && !devices.At(1) && !devices.At(-1));
    // Index 0 is the entry that does not bind and index 1 lies past the end. Both must fail, and
    // Describe fills in the text even though it answers false.
    for (const int index : {0, 1}) {
        std::string text;
        EXPECT_FALSE(devices.Describe(index, text) || devices.IsDeviceNTSC(index));
        EXPECT_EQ(text, "DV device not available");
    }
}

TEST(DvDevices, AStoredPortPastTheListTakesTheLastDevice) {
    DVDeviceList devices;
    EXPECT_EQ(devices.ClampPort(3), 3) << "an empty list keeps the stored port";
    for (int i = 0; i < 3; ++i) {
        win::ComPtr<IMoniker> device;
        CreateAntiMoniker(device.GetAddressOf());
        devices.Add(device);
    }
    // With three devices the valid ports are 0 to 2. They stay as they are, while 3, 9 and also -1
    // become 2.
    const struct { int stored, port; } cases[] = {{0, 0}, {2, 2}, {3, 2}, {9, 2}, {-1, 2}};
    for (const auto& c : cases) EXPECT_EQ(devices.ClampPort(c.stored), c.port) << c.stored;
}

// A switch clips its label to the width that the label measures, so a face that draws wider loses letters.
// letters.
TEST_F(OutputModule, TheDialogDrawsEachLabelWithinItsMeasure) {
    test::WhenDialogOpens([](const win::Controls& dialog) {
        for (const int id :
             {IDC_OUTPUT_OVERLAY, IDC_OUTPUT_BLIT, IDC_OUTPUT_GDI, IDC_OUTPUT_DV, IDC_OUTPUT_FORCE_RENDER}) {
            const std::string text = dialog.GetText(id);
            constexpr int kWidth = 400, kHeight = 30;
            const win::DibSection bitmap(kWidth, kHeight);
            const win::BitmapDc dc(bitmap.Get());
            // The control's own font is selected, because measuring with another face would say
            // nothing about what the dialog shows.
            const win::Selection font(dc, reinterpret_cast<HGDIOBJ>(dialog.Send(id, WM_GETFONT)));
            RECT measured{0, 0, kWidth, kHeight};
            // DT_CALCRECT draws nothing; it only shrinks the rectangle to the extent of the text.
            DrawTextA(dc, text.c_str(), -1, &measured, DT_SINGLELINE | DT_CALCRECT);
            win::FillSolid(dc, {0, 0, kWidth, kHeight}, RGB(255, 255, 255));
            win::DrawLabel(dc, text, {0, 0, kWidth, kHeight}, RGB(0, 0, 0), DT_SINGLELINE);
            const std::span<uint32_t> pixels = bitmap.Pixels();
            int inked = 0;
            for (size_t at = 0; at < pixels.size(); ++at) {
                // The mask drops the top byte, which is no part of the colour. The remainder gives
                // the column, so index 805 is column 5 and makes the inked width 6, an exclusive
                // edge that compares directly with measured.right.
                if ((pixels[at] & 0xFFFFFF) != 0xFFFFFF)
                    inked = std::max(inked, static_cast<int>(at % kWidth) + 1);
            }
            EXPECT_LE(inked, measured.right) << "\"" << text << "\" is drawn wider than it measures";
            // The control needs 20 pixels more than the label itself takes.
            EXPECT_LE(measured.right + 20, win::ClientRect(dialog.Item(id)).right) << text;
        }
        // The picture is taken before Cancel, while the dialog is still there.
        test::KeepScreenshot("playback_settings", GetParent(dialog.Item(IDOK)));
        test::Press(dialog, IDCANCEL);
    });
    Negotiate(SettingsFlag::kShowDialog);
}

}  // namespace
}  // namespace dv
