// DV capture as far as it goes without a camera: its identity, settings, names, room and counting.
#include <gtest/gtest.h>

#include <windows.h>

#include <dbt.h>
#include <edevdefs.h>

#include <functional>
#include <optional>

#include "callback/include/file_names.h"
#include "callback/include/ini.h"
#include "filters/common/feeds.h"
#include "libs/win/gdi.h"
#include "libs/win/handle.h"
#include "pluginhost/include/format_catalogue.h"
#include "pluginhost/include/recording.h"
#include "plugins/dv/dvingest/recorder.h"
#include "plugins/dv/dvingest/resource.h"
#include "tests/fakes/avi_mux/registration.h"
#include "tests/fakes/dv_camera/dv_camera.h"
#include "tests/fakes/dv_filters/camera_face.h"
#include "tests/filters/graph.h"
#include "tests/support/folders.h"
#include "tests/support/messages.h"
#include "tests/support/plugins.h"
#include "tests/support/screenshots.h"
#include "tests/support/tools.h"

namespace dv {
namespace {

// Section of the settings file for the plugin's own keys; the transport's "Pause Delay" is kept
// apart, under "dvtransport".
constexpr char kSection[] = "DV Capture";

// A dot counts as the start of an extension only behind the last backslash. So "my.clips\clip"
// gains ".avi" at its end, while "take.one.mpeg" loses ".mpeg" and keeps "take.one". An extension
// that already matches apart from its case is left as typed, so "clip.AVI" stays "clip.AVI".
TEST(DvCaptureRules, NamesTakeTheirKindsExtensionFromTheirLastDot) {
    struct Case {
        const char* name;
        const char* extension;
        const char* named;
    };
    for (const Case& c : {Case{"C:\\clips\\clip", ".dv", "C:\\clips\\clip.dv"},
                          Case{"C:\\clips\\clip.avi", ".wav", "C:\\clips\\clip.wav"},
                          Case{"C:\\clips\\clip.dv", ".avi", "C:\\clips\\clip.avi"},
                          Case{"C:\\clips\\clip.AVI", ".avi", "C:\\clips\\clip.AVI"},
                          Case{"C:\\my.clips\\clip", ".avi", "C:\\my.clips\\clip.avi"},
                          Case{"C:\\clips\\take.one.mpeg", ".avi", "C:\\clips\\take.one.avi"}})
        EXPECT_EQ(c.named, WithExtension(c.name, c.extension)) << c.name;
}

// The negotiated 30/1 of an NTSC tape stands for its 30000/1001.
TEST(DvCaptureRules, NtscFramesAreCountedAtTheirTrueRate) {
    struct Case {
        int32_t rate, scale;
        int64_t frames;  // in ten seconds
    };
    // Counts are rounded down. Ten seconds at 30000/1001 are 299.7 frames, so 299, and 30/1 has to
    // give the same 299 and not 300. Rates without an NTSC counterpart here, 25 and 24, are taken
    // literally: 250 and 240.
    for (const Case& c : {Case{30, 1, 299}, Case{30000, 1001, 299}, Case{25, 1, 250}, Case{24, 1, 240}}) {
        ImageFormatStruct image = MakeImageFormat(FormatId::kDv, 720, 480);
        image.Rate = c.rate;
        image.Scale = c.scale;
        EXPECT_EQ(c.frames, FramesAt(10.0, image)) << c.rate << "/" << c.scale;
    }
    EXPECT_EQ(48000, CountAt(1.0, 48000.0));
}

// The system's filter graph as far as a start goes: it runs, or answers why not.
class RunningGraph final : public IMediaControl {
public:
    // The given result is what Run() answers. The object lives on the test's stack, so AddRef and
    // Release return fixed numbers and nothing is ever deleted; `stopped` records whether RunGraph
    // called Stop().
    explicit RunningGraph(HRESULT ran) : ran_(ran) {}
    bool stopped = false;

    // COM asks that the out pointer be null on failure, so it is cleared before the refusal.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Run() override { return ran_; }
    HRESULT STDMETHODCALLTYPE Pause() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Stop() override {
        stopped = true;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetState(LONG, OAFilterState*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RenderFile(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE AddSourceFilter(BSTR, IDispatch**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_FilterCollection(IDispatch**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_RegFilterCollection(IDispatch**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE StopWhenReady() override { return E_NOTIMPL; }

private:
    const HRESULT ran_;
};

// A graph that does not run records nothing: the start says so, and leaves the graph stopped.
TEST(DvCaptureRules, AStartFailsWhenTheGraphDoesNotRun) {
    // S_FALSE from Run() means that the graph is still on its way to running, so it counts as
    // started just like S_OK. Success must therefore be judged by the sign of the HRESULT and not
    // by equality with S_OK.
    for (const auto& [ran, started] : {std::pair{S_OK, true}, std::pair{S_FALSE, true},
                                       std::pair{E_FAIL, false}, std::pair{VFW_E_NOT_CONNECTED, false}}) {
        SCOPED_TRACE(ran);
        RunningGraph graph(ran);
        EXPECT_EQ(started, RunGraph(graph));
        // Stop() is expected exactly when the start failed; a graph that runs must not be stopped
        // by the helper.
        EXPECT_EQ(!started, graph.stopped);
    }
}

class DvCapture : public testing::Test {
protected:
    // Each test starts from a fresh settings file, and without a camera.
    void SetUp() override {
        // False takes the fake camera's registration away, in case an earlier test left it.
        // DvCameraCapture::SetUp registers it again after calling this.
        test::RegisterFakeServer("dv_camera.dll", false);
        // These keys are written with a null value so that nothing set by an earlier test shows
        // up. The dialog test depends on it when it reads the defaults, and the capture tests when
        // they expect no dropped frames.
        const Ini ini = OpenIni();
        for (const char* key :
             {"AviFileType", "Current DV Port", "Notify On Disconnect", "Show Preview", "Interleave",
              "Preview Resolution", "Capture Matrox LE DV files", "Skin Name", "Video Frames To Drop"})
            ini->SetString(kSection, key, nullptr);
    }

    // Answers 1 when the plugin is usable and 0 when it refuses, as for a DirectX that is too old.
    // The tests call this before the plugin's other recording functions.
    int Query(InterfaceInfoStruct& info) {
        return CALL_PLUGIN(module, AVFILE_QueryInterfaceRecording, &info);
    }
    // Opens the settings dialog for NTSC DV pictures, which `act` works and closes.
    void SetInDialog(std::function<void(const win::Controls& dialog)> act) {
        InterfaceInfoStruct info;
        EXPECT_EQ(1, Query(info));
        SetSettingsStruct request{.Flags = SettingsFlag::kShowDialog | SettingsFlag::kVideo,
                                  .InputImageFormat = MakeImageFormat(FormatId::kDv, 720, 480)};
        test::WhenDialogOpens(std::move(act));
        // The answer is 1 for a cancelled dialog too: a test below closes its first dialog with
        // IDCANCEL and still passes here. Whether something was stored has to be read from the
        // settings file.
        EXPECT_EQ(1, CALL_PLUGIN(module, AVFILE_SetRecordingSettings, &request));
        // The request may hold formats that the plugin handed out, so it is given back to the
        // plugin for release.
        CALL_PLUGIN(module, AVFILE_ReleaseFormatsFromSetRecordingSettings, &request);
    }
    void TearDown() override { CALL_PLUGIN(module, AVFILE_CloseInterfaceRecording); }

    const HMODULE module = test::LoadPlugin("dvingest.vxf");
};

TEST_F(DvCapture, NamesItselfAndNeedsDirectX81) {
    InterfaceInfoStruct info;
    ASSERT_EQ(1, Query(info));
    EXPECT_STREQ("18E3DE0E-ED1C-4d16-8685-9EAE385AFEAE", info.DeviceID);
    EXPECT_STREQ("18E3DE0E-ED1C-4d16-8685-9EAE385AFEAE", info.DeviceIID);
    EXPECT_STREQ("DV capture", info.DeviceName);
    EXPECT_EQ(3, info.Priority);
    EXPECT_EQ(51u, info.Capabilities);

    // The version check is tested by changing the machine's real registry value for a moment. The
    // old value is read first and put back below, or the later tests would find a DirectX that the
    // plugin refuses.
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS,
              RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\DirectX", 0, KEY_ALL_ACCESS, &key));
    char version[32] = {};
    DWORD bytes = sizeof(version);
    RegQueryValueExA(key, "Version", nullptr, nullptr, reinterpret_cast<BYTE*>(version), &bytes);
    // Thirteen bytes are the twelve characters of the version and the closing zero, which a REG_SZ
    // value's size includes.
    RegSetValueExA(key, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>("4.08.00.0400"), 13);
    // This is an EXPECT and not an ASSERT on purpose of flow: a failing ASSERT would leave the
    // function here and skip the restoring write below.
    EXPECT_EQ(0, Query(info));
    // `bytes` now holds the length that the read reported, so the value goes back with its former
    // length and not with the buffer's 32 bytes.
    RegSetValueExA(key, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version), bytes);
    RegCloseKey(key);
}

TEST_F(DvCapture, DefaultsAreNtscDvWithStereoSoundWithoutATape) {
    InterfaceInfoStruct info;
    ASSERT_EQ(1, Query(info));
    // With kUseDefaults the plugin fills the output formats without a dialog, so no handler is
    // armed here. Picture and sound are asked for in one request.
    SetSettingsStruct request{.Flags =
                                  SettingsFlag::kUseDefaults | SettingsFlag::kVideo | SettingsFlag::kAudio};
    ASSERT_EQ(1, CALL_PLUGIN(module, AVFILE_SetRecordingSettings, &request));
    const ImageFormatStruct& image = request.OutputImageFormat;
    EXPECT_STREQ("D23BA5F1-D024-11d0-AA10-000094753D70", image.Guid);
    EXPECT_EQ(720, image.Width);
    EXPECT_EQ(480, image.Height);
    // The default is the rounded 30/1 that stands for 30000/1001, the same pair that Open() puts
    // into its request.
    EXPECT_EQ(30, image.Rate);
    EXPECT_EQ(1, image.Scale);
    EXPECT_EQ(2u, image.Flags);
    EXPECT_STREQ("DV capture", image.Description);
    EXPECT_EQ(1u, request.Result & 1);
    const AudioFormatStruct& sound = request.OutputAudioFormat;
    EXPECT_STREQ("721D0FD1-DD46-11d0-8AAC-00A0C91D299F", sound.Guid);
    EXPECT_EQ(2, sound.Channels);
    EXPECT_EQ(48000, sound.SamplesPerSecond);
    // Four bytes are one sample of 16 bits for each of the two channels.
    EXPECT_EQ(4, sound.BlockAlign);
    CALL_PLUGIN(module, AVFILE_ReleaseFormatsFromSetRecordingSettings, &request);
}

TEST_F(DvCapture, TheDialogShowsFreshDefaultsKeepsType1InterleavedAndCapsTheDelay) {
    // The first dialog checks the defaults, then changes values and is cancelled; the second
    // changes values and is confirmed. Comparing the settings file after each shows that OK alone
    // writes to it.
    SetInDialog([](const win::Controls& dialog) {
        EXPECT_EQ("Type 2", dialog.GetText(IDC_CAPTURE_AVI_TYPE));
        EXPECT_TRUE(dialog.IsChecked(IDC_CAPTURE_SHOW_PREVIEW));
        EXPECT_EQ("Half size", dialog.GetText(IDC_CAPTURE_RESOLUTION));
        EXPECT_FALSE(dialog.IsChecked(IDC_CAPTURE_INTERLEAVE));
        EXPECT_FALSE(dialog.IsChecked(IDC_CAPTURE_DV_FILES));
        EXPECT_EQ(0, dialog.GetInt(IDC_CAPTURE_FRAMES_TO_DROP));
        EXPECT_EQ("No device connected", dialog.GetText(IDC_CAPTURE_DEVICE_INFO));

        dialog.Choose(IDC_CAPTURE_AVI_TYPE, 0);
        // Windows sends CBN_SELCHANGE when the user picks an entry, not when a program sets the
        // selection. The notification is therefore sent by hand, with the control's handle as
        // lParam, so that the dialog reacts to Type 1.
        SendMessageA(dialog.Hwnd(), WM_COMMAND, MAKEWPARAM(IDC_CAPTURE_AVI_TYPE, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(dialog.Item(IDC_CAPTURE_AVI_TYPE)));
        // Choosing Type 1 both ticks the interleave box and disables it, so the user cannot take
        // the tick away while that type is chosen.
        EXPECT_TRUE(dialog.IsChecked(IDC_CAPTURE_INTERLEAVE));
        EXPECT_FALSE(IsWindowEnabled(dialog.Item(IDC_CAPTURE_INTERLEAVE)));

        // Ten is the highest number of frames to drop. Eleven is not silently accepted on OK: the
        // field is set to 10 and the dialog stays open, so the user sees the corrected value
        // before confirming it.
        dialog.SetInt(IDC_CAPTURE_FRAMES_TO_DROP, 11);
        // SendMessage returns after the dialog has handled the command, so the checks that follow
        // already see its effect.
        SendMessageA(dialog.Hwnd(), WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(IsWindow(dialog.Hwnd())) << "too many frames keeps the dialog open";
        EXPECT_EQ(10, dialog.GetInt(IDC_CAPTURE_FRAMES_TO_DROP));
        test::Press(dialog, IDCANCEL);
    });
    // The defaults passed to GetInt tell a missing key from a stored one. Type 1 is stored as 0,
    // so reading 1 here proves that the choice was not saved; -1 does the same for the frames to
    // drop.
    EXPECT_EQ(1, OpenIni()->GetInt(kSection, "AviFileType", 1)) << "nothing was written";
    EXPECT_EQ(-1, OpenIni()->GetInt(kSection, "Video Frames To Drop", -1));

    SetInDialog([](const win::Controls& dialog) {
        dialog.Choose(IDC_CAPTURE_AVI_TYPE, 0);
        dialog.SetInt(IDC_CAPTURE_FRAMES_TO_DROP, 3);
        test::Press(dialog, IDOK);
    });
    // Index 0 of the list, Type 1, is stored as 0 and the drop count as typed, now that the dialog
    // was closed with OK.
    EXPECT_EQ(0, OpenIni()->GetInt(kSection, "AviFileType", 1));
    EXPECT_EQ(3, OpenIni()->GetInt(kSection, "Video Frames To Drop", -1));
}

TEST_F(DvCapture, RoomOnTheDriveCountsWholeDvFramesAndTheSound) {
    InterfaceInfoStruct info;
    ASSERT_EQ(1, Query(info));
    ImageFormatStruct format = MakeImageFormat(FormatId::kDv, 720, 480);
    format.Rate = 30;
    format.Scale = 1;
    char folder[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, folder);
    // Kept to compare after the call, because the plugin has to count with a larger frame than the
    // caller's format states and must not leave that size behind in it.
    const int32_t imageSize = format.ImageSize;
    GetFreeTimeOnDriveStruct request{.Percent = 100, .Directory = folder, .ImageFormat = &format};
    ImageFormatStruct framed = format;
    // One second of 16-bit stereo at 48 kHz is 192000 bytes, a thirtieth of it 6400. Each frame
    // thus takes 126400 bytes of the drive, and `judge` counts how many of those fit.
    framed.ImageSize = 120000 + 6400;  // a frame and its thirtieth of a second of 48 kHz stereo
    GetFreeTimeOnDriveStruct judge{.Percent = 100, .Directory = folder, .ImageFormat = &framed};
    // Other programs write to the drive meanwhile: the answer is judged by a count that held before and
    // after.
    int64_t before = -1;
    // Each round counts the room before and after the plugin's answer and ends the loop when both
    // counts agree, since the plugin then saw the same room. -1 cannot be a real count, so the
    // first round is not skipped for a match. After fifty restless rounds the loop gives up and
    // the assertion below fails.
    for (int attempt = 0; attempt < 50 && before != judge.FrameCount; ++attempt) {
        GetNumSamplesLeftOnDrive(&judge);
        before = judge.FrameCount;
        ASSERT_EQ(1, CALL_PLUGIN(module, AVFILE_GetRecordFreeTimeOnDrive, &request));
        GetNumSamplesLeftOnDrive(&judge);
    }
    ASSERT_EQ(before, judge.FrameCount) << "the drive's free room never held still";
    EXPECT_EQ(judge.FrameCount, request.FrameCount);
    EXPECT_EQ(imageSize, format.ImageSize) << "the caller's format is left as it was";

    // At a rate of zero there is no time per frame and so no sound per frame to reckon with; the
    // request is refused with 0.
    format.Rate = 0;
    EXPECT_EQ(0, CALL_PLUGIN(module, AVFILE_GetRecordFreeTimeOnDrive, &request));
    {
        const test::Messages messages;
        // A Size that does not match the structure marks a host built against another layout. The
        // plugin has to refuse it with 0 and one message; the other requests keep the structure's
        // default Size.
        GetFreeTimeOnDriveStruct wrong{.Size = 27, .ImageFormat = &format};
        EXPECT_EQ(0, CALL_PLUGIN(module, AVFILE_GetRecordFreeTimeOnDrive, &wrong));
        ASSERT_EQ(1u, messages.Texts().size());
        EXPECT_NE(std::string::npos, messages.Texts()[0].find("incompatible"));
    }
}

TEST_F(DvCapture, WithoutACameraARecorderOpensButSaysSoWhenAFileIsAdded) {
    InterfaceInfoStruct info;
    ASSERT_EQ(1, Query(info));
    // The recorder opens with a valid handle although there is no camera. The lack shows when a
    // file is added, and the handle must then still stand a start, a position query and a close.
    OpenRecordingStruct open{.ImageFormat = MakeImageFormat("D23BA5F1-D024-11d0-AA10-000094753D70", 720, 480),
                             .AudioFormat = MakePcmFormat(48000, 2)};
    void* recorder = nullptr;
    const test::Messages messages;
    ASSERT_EQ(1, CALL_PLUGIN(module, AVFILE_OpenRecording, &recorder, &open));
    EXPECT_TRUE(messages.Texts().empty()) << "opening says nothing";
    RecordingInfoStruct recording;
    // The recorder reports that it writes its files itself, which is why a file is given by path
    // in AVFILE_AddRecordingFile.
    ASSERT_EQ(1, CALL_PLUGIN(module, AVFILE_GetRecordingInfo, recorder, &recording));
    EXPECT_EQ(RecordingFlag::kWritesOwnFiles, recording.Flags);
    PluginPath path("C:\\clip");
    AddRecordingFileStruct file{.Flags = RecordFlag::kVideoWithAudio, .Path = &path};
    // A file that cannot be added answers -1, with a message for the user, and not 0 as a failed
    // start or queueing does.
    EXPECT_EQ(-1, CALL_PLUGIN(module, AVFILE_AddRecordingFile, recorder, &file));
    ASSERT_FALSE(messages.Texts().empty());
    EXPECT_NE(std::string::npos, messages.Texts()[0].find("There are no DV devices"));
    EXPECT_EQ(0, CALL_PLUGIN(module, AVFILE_StartRecording, recorder)) << "no graph runs";
    GetPositionStruct position;
    // The position query stays usable after the failed add and start and reports a stopped
    // recorder.
    EXPECT_EQ(kPositionStopped, CALL_PLUGIN(module, AVFILE_GetPositionRecording, recorder, &position));
    EXPECT_EQ(1, CALL_PLUGIN(module, AVFILE_CloseRecording, recorder));
}

// Wine's AVI multiplexer cannot take the frames (it crashes reconnecting its inputs), so pictures go to a
// grabber here, and the sound to Wine's file writer.
TEST(DvCaptureGraph, TheCameraSplitterDropperAndWavWriterCarryTheTapeOn) {
    ASSERT_EQ(S_OK, test::RegisterFilterServer("sampledrop.ax"));
    ASSERT_EQ(S_OK, test::RegisterFakeServer("dv_filters.ax"));
    // Half a second of NTSC DV with a test picture and a 1 kHz tone serves as the tape. The WAV
    // made from it next is the reference for the sound, decoded from the same file outside the
    // graph.
    test::Ffmpeg(
        "-f lavfi -i testsrc=size=720x480:rate=30000/1001 -f lavfi -i sine=frequency=1000:sample_rate=48000 "
        "-t 0.5 -target ntsc-dv -f dv tape.dv");
    test::Ffmpeg("-i tape.dv -ar 48000 -ac 2 -c:a pcm_s16le tape.wav");
    test::Graph graph;
    // The callback tells the camera which tape frame to begin with, here frame 3, so the first
    // three frames never enter the graph.
    auto* face = new fakes::CameraFace(
        nullptr, [] { return 3; }, 30);
    const win::ComPtr<IBaseFilter> camera(static_cast<IBaseFilter*>(face));
    const auto splitter = test::CreateFilter(CLSID_DVSplitter);
    const auto dropper = test::CreateFilter(CLSID_FrameDropperFilter);
    // This is the class id of the WAV writer, the same one that a later test deletes from the
    // registry to see the component missed.
    const auto wav =
        test::CreateFilter({0x5F92F0A0, 0x2F51, 0x45D7, {0x87, 0x0A, 0x46, 0xBC, 0x83, 0x08, 0xB6, 0x4A}});
    const auto writer = test::CreateFilter(CLSID_FileWriter);
    // A filter has to be in the graph before its pins can be connected, so they are all added
    // ahead of the connections below.
    for (auto [filter, name] :
         {std::pair{camera.Get(), L"DV Camera"}, std::pair{splitter.Get(), L"DV Splitter"},
          std::pair{dropper.Get(), L"Video Samples Dropper"}, std::pair{wav.Get(), L"WAV Dest"},
          std::pair{writer.Get(), L"File writer"}})
        graph.Add(filter, name);
    wchar_t folder[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, folder);
    const std::wstring sound = std::wstring(folder) + L"\\sound.wav";
    // The file writer needs its file name before it is connected and run.
    win::Query<IFileSinkFilter>(writer, IID_IFileSinkFilter)->SetFileName(sound.c_str(), nullptr);
    // Two pictures are to be dropped from the start. The dropper sits in the video branch alone,
    // so the sound has to come through untouched.
    win::Query<IFrameDropper>(dropper, IID_IFrameDropper)->SetDropCount(2, DropMode::kDrop);
    graph.AddGrabber(MEDIATYPE_Video, MEDIASUBTYPE_dvsd);

    ASSERT_EQ(S_OK, graph.Connect(camera.Get(), splitter.Get()));
    ASSERT_EQ(S_OK, graph.Connect(splitter.Get(), dropper.Get()));
    ASSERT_EQ(S_OK, graph.ConnectToGrabber(dropper.Get()));
    // Pins are counted from zero; the splitter's second output carries the sound. ConnectDirect
    // joins the two pins without putting other filters between them, so a mismatch shows as an
    // error here.
    const auto soundOut = test::Pin(splitter.Get(), PINDIR_OUTPUT, 1);
    ASSERT_EQ(S_OK, graph.builder->ConnectDirect(soundOut.Get(), test::Pin(wav.Get(), PINDIR_INPUT).Get(),
                                                 nullptr));
    ASSERT_EQ(S_OK, graph.Connect(wav.Get(), writer.Get()));
    ASSERT_EQ(S_OK, graph.Run());
    long code = 0;
    // The graph signals completion when the tape has been played to its end. It is stopped before
    // the results are read, so that sound.wav is finished by then.
    EXPECT_EQ(S_OK, win::Query<IMediaEvent>(graph.builder, IID_IMediaEvent)->WaitForCompletion(20000, &code));
    ASSERT_EQ(S_OK, graph.Stop());

    // The tape from frame 3 on left the camera; the dropper took the first two.
    const media::Bytes tape = test::ReadBytes("tape.dv");
    const int64_t frames = static_cast<int64_t>(tape.size()) / 120000;
    const auto seen = graph.Seen();
    // A tape of 15 frames, for example, would leave 15 - 3 - 2 = 10 pictures. The first of them is
    // tape frame 5, which starts at byte 5 * 120000 = 600000.
    ASSERT_EQ(static_cast<size_t>(frames - 3 - 2), seen.size());
    EXPECT_TRUE(std::equal(seen[0].bytes.begin(), seen[0].bytes.end(), tape.begin() + 5 * 120000));
    // Their sound, 1601 or 1602 frames each, whatever the dropper did to the pictures.
    const auto heard = test::DecodeSamples("sound.wav");
    // An NTSC frame lasts 1601.6 samples, so three frames come to 4804.8, rounded down to 4804.
    // Multiplying first keeps the fraction until the one final division.
    const int64_t soundFrom = 3 * 48000 * 1001 / 30000;
    // The factor 2 is for the interleaved channels. Both ends are rounded from the start of the
    // tape and then subtracted, as the samples of single frames would add up to a growing error.
    // With 15 frames this is 2 * (24024 - 4804) = 38440 values.
    ASSERT_EQ(static_cast<size_t>(2 * (frames * 48000 * 1001 / 30000 - soundFrom)), heard.size());
    const auto original = test::DecodeSamples("tape.wav");
    // The reference must be long enough before std::equal reads as far into it as `heard` is long.
    ASSERT_GE(original.size(), heard.size() + soundFrom * 2);
    EXPECT_TRUE(std::equal(heard.begin(), heard.end(), original.begin() + soundFrom * 2))
        << "the tape's own sound";
}

// The tape frame that the fake camera delivers first. It is not zero, so a capture that begins at
// the wrong place on the tape is noticed.
constexpr int kParked = 10;
// Size of one NTSC DV frame; the tape file is a plain row of these, so frame n starts at byte n *
// 120000.
constexpr int kFrameBytes = 120000;

// Sound samples (per channel) of NTSC tape frames [0, frame).
int64_t SamplesBefore(int64_t frame) {
    return frame * 48000 * 1001 / 30000;
}

// The camera stand-in on the bus, its tape parked at frame 10, and the system's filters that DV capture
// needs, stand-ins where Wine has none.
class DvCameraCapture : public DvCapture {
protected:
    void SetUp() override {
        // The base class has to go first: it removes the fake camera's registration, which the
        // loop below then puts back.
        DvCapture::SetUp();
        ASSERT_EQ(S_OK, test::RegisterFilterServer("sampledrop.ax"));
        for (const char* server : {"dv_filters.ax", "dv_camera.dll"})
            ASSERT_EQ(S_OK, test::RegisterFakeServer(server));
        ASSERT_TRUE(aviMux.registered);
        // The DLL that serves as the camera's COM server is also loaded directly, to reach its
        // exported control functions. Both uses share one module in this process, so a reset or an
        // unplugging done here reaches the camera that the plugin uses.
        camera = LoadLibraryA(test::Fake("dv_camera.dll").c_str());
        Camera<DvCameraResetFunction>("DvCameraReset")(30, kParked);
        // Four seconds are about 119 frames. From frame 10 on that leaves over a hundred, more
        // than the timed captures of up to 1.5 seconds take, so their frames can be compared to
        // the end.
        test::Ffmpeg(
            "-f lavfi -i testsrc=size=720x480:rate=30000/1001 -f lavfi -i "
            "sine=frequency=1000:sample_rate=48000 "
            "-t 4 -target ntsc-dv -f dv tape.dv");
        test::Ffmpeg("-i tape.dv -ar 48000 -ac 2 -c:a pcm_s16le tape.wav");
        tape = test::ReadBytes("tape.dv");
        tapeSound = test::DecodeSamples("tape.wav");
        const Ini ini = OpenIni();
        ini->SetInt(kSection, "Show Preview", 0);
        // Without this delay, queueing does not wait for the deck. The test of the delay itself
        // sets another value after this.
        ini->SetInt("dvtransport", "Pause Delay", 0);
    }
    void TearDown() override {
        // The plugin closes its interface first, while the camera is still registered, and the
        // registration goes afterwards.
        DvCapture::TearDown();
        test::RegisterFakeServer("dv_camera.dll", false);
    }

    // `Function` is a plain function type, so the returned reference can be called at once. The
    // name must be one that the DLL exports and the type its real signature; the casts check
    // neither.
    template <typename Function>
    Function& Camera(const char* name) {
        return *reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(camera, name)));
    }

    // Turned on in the dialog, since the setting is read when the dialog opens.
    void NotifyOnDisconnect() {
        OpenIni()->SetInt(kSection, "Notify On Disconnect", 1);
        SetInDialog([](const win::Controls& dialog) { test::Press(dialog, IDOK); });
    }

    // Opens a recorder for 30/1 NTSC DV with 48 kHz stereo. The caller owns the handle and has to
    // pass it to AVFILE_CloseRecording.
    void* Open() {
        InterfaceInfoStruct info;
        EXPECT_EQ(1, Query(info));
        OpenRecordingStruct open{.ImageFormat = MakeImageFormat(kDvFormat, 720, 480),
                                 .AudioFormat = MakePcmFormat(48000, 2)};
        open.ImageFormat.Rate = 30;
        open.ImageFormat.Scale = 1;
        void* recorder = nullptr;
        EXPECT_EQ(1, CALL_PLUGIN(module, AVFILE_OpenRecording, &recorder, &open));
        return recorder;
    }
    // Adds the file, queues and runs for `ms`, and stops. The name that the recorder gave it.
    std::string Record(void* recorder, uint32_t kind, const std::string& name, DWORD ms) {
        const std::string named = Add(recorder, kind, name);
        Run(recorder, ms);
        Remove(recorder);
        return named;
    }
    // The name that the recorder gave the file.
    std::string Add(void* recorder, uint32_t kind, const std::string& name, int32_t frameLimit = 0) {
        PluginPath path(Here(name));
        AddRecordingFileStruct file{.Flags = kind, .FrameLimit = frameLimit, .Path = &path};
        EXPECT_EQ(1, CALL_PLUGIN(module, AVFILE_AddRecordingFile, recorder, &file));
        const std::string named = path.Text();
        return named.substr(named.find_last_of('\\') + 1);
    }
    // Queueing comes before starting, and each step has to answer 1. The files stay with the
    // recorder afterwards, so a caller still has to remove them.
    void Run(void* recorder, DWORD ms) {
        EXPECT_EQ(1, CALL_PLUGIN(module, AVFILE_QueueRecording, recorder));
        EXPECT_EQ(1, CALL_PLUGIN(module, AVFILE_StartRecording, recorder));
        Sleep(ms);
        EXPECT_EQ(1, CALL_PLUGIN(module, AVFILE_StopRecording, recorder));
    }
    // Takes one file off per call, so a recorder with two files needs two calls.
    void Remove(void* recorder) {
        RemoveRecordingFileStruct removed;
        EXPECT_EQ(1, CALL_PLUGIN(module, AVFILE_RemoveRecordingFile, recorder, &removed));
    }
    // The recorder is given an absolute path, in the same directory where the command line tools
    // write and read.
    static std::string Here(const std::string& name) {
        char folder[MAX_PATH];
        GetCurrentDirectoryA(MAX_PATH, folder);
        return std::string(folder) + "\\" + name;
    }

    // The tape's frames from `first` on, as many as the file's video stream holds; how many.
    size_t ExpectTapeFrames(const std::string& name, int first) {
        // Copying the stream without decoding keeps the camera's bytes, so the frames can be
        // compared byte for byte with the tape.
        test::Ffmpeg("-i " + name + " -map 0:v -c copy -f rawvideo frames.dv");
        const media::Bytes frames = test::ReadBytes("frames.dv");
        EXPECT_EQ(0u, frames.size() % kFrameBytes);
        const size_t count = frames.size() / kFrameBytes;
        EXPECT_LE((first + count) * kFrameBytes, tape.size());
        // An EXPECT does not leave the function, so the range is tested again here to keep
        // std::equal from reading behind the end of the tape.
        if ((first + count) * kFrameBytes <= tape.size()) {
            EXPECT_TRUE(std::equal(frames.begin(), frames.end(), tape.begin() + first * kFrameBytes))
                << "the camera's frames from tape frame " << first;
        }
        // A file without frames passes the comparison above, so the callers have to demand a least
        // number themselves.
        return count;
    }
    // The tape's sound from frame `first` on, as long as the file's.
    size_t ExpectTapeSound(const std::string& name, int first) {
        const auto heard = test::DecodeSamples(name);
        // Index of the first value in the interleaved stereo reference: for frame 10 that is 16016
        // * 2 = 32032.
        const size_t from = static_cast<size_t>(SamplesBefore(first)) * 2;
        EXPECT_GE(tapeSound.size(), from + heard.size());
        if (tapeSound.size() >= from + heard.size()) {
            EXPECT_TRUE(
                std::equal(heard.begin(), heard.end(), tapeSound.begin() + static_cast<std::ptrdiff_t>(from)))
                << "the camera's sound from tape frame " << first;
        }
        // Halved to give samples per channel, the unit of SamplesBefore.
        return heard.size() / 2;
    }
    static std::string Streams(const std::string& name) {
        // One line per stream. The commas that empty fields leave at the end of a line are cut
        // off, so pictures read "dvvideo" and sound "pcm_s16le,48000,2".
        return test::Shell(
            "ffprobe -v error -show_entries stream=codec_name,sample_rate,channels -of csv=p=0 " + name +
            " | sed 's/,*$//'");
    }

    static constexpr char kDvFormat[] = "D23BA5F1-D024-11d0-AA10-000094753D70";
    const fakes::AviMuxRegistration aviMux;
    HMODULE camera = nullptr;
    media::Bytes tape;
    std::vector<int16_t> tapeSound;
};

// Each kind of file from the camera's tape, with three frames to drop: Type 2 drops them from the pictures
// and keeps all the sound, Type 1 keeps them re-timed, a video-only file drops none.
TEST_F(DvCameraCapture, WritesEachKindOfFileWithTheCamerasFramesAndSound) {
    struct Case {
        const char* what;
        uint32_t kind;
        int aviType;
        bool dvFiles;
        const char* named;
        const char* streams;
        // With Type 2 and three frames dropped, the pictures begin at tape frame 10 + 3 = 13,
        // while the sound still begins at frame 10.
        int firstFrame;  // after the parked one; -1 without pictures
        int firstSound;  // -1 without sound
        bool preview = false;
    };
    // Each case hands in "clip.avi"; the name that comes back depends on the kind and on the
    // setting for .dv files. The drop count is 3 throughout, so the zeros in the first frame
    // column show where it must not take pictures away.
    for (const Case& c :
         {Case{"Type 2, with a preview", RecordFlag::kVideoWithAudio, 1, false, "clip.avi",
               "dvvideo\npcm_s16le,48000,2\n", 3, 0, true},
          Case{"Type 1", RecordFlag::kVideoWithAudio, 0, false, "clip.avi", "dvvideo\npcm_s16le,48000,2\n", 0,
               0},
          Case{"video only, as .dv", RecordFlag::kVideo, 1, true, "clip.dv", "dvvideo\n", 0, -1},
          Case{"sound only, with a preview", RecordFlag::kAudio, 1, false, "clip.wav", "pcm_s16le,48000,2\n",
               -1, 0, true}}) {
        SCOPED_TRACE(c.what);
        const Ini ini = OpenIni();
        ini->SetInt(kSection, "Video Frames To Drop", 3);
        ini->SetInt(kSection, "AviFileType", c.aviType);
        ini->SetInt(kSection, "Capture Matrox LE DV files", c.dvFiles);
        ini->SetInt(kSection, "Show Preview", c.preview);
        // The camera has run on during the round before, so the tape is parked anew for the next
        // one.
        Camera<DvCameraResetFunction>("DvCameraReset")(30, kParked);
        // A file left from an earlier round would bring up the question whether to write over it.
        DeleteFileA(c.named);
        // The preview of sound alone is heard.
        std::optional<test::SoundRecorder> speakers;
        // Listening has to begin before the recorder is opened, so that it covers the whole
        // capture.
        if (c.preview && c.kind == RecordFlag::kAudio) speakers.emplace();
        void* recorder = Open();
        const std::string name = Record(recorder, c.kind, "clip.avi", 1500);
        EXPECT_EQ(1, CALL_PLUGIN(module, AVFILE_CloseRecording, recorder));
        CALL_PLUGIN(module, AVFILE_CloseInterfaceRecording);
        if (speakers) {
            speakers->Stop();
            // The tape's tone is 1000 Hz. The command lists the spectrum, sorts it by strength and
            // keeps the last line, whose first number is the loudest frequency; stod reads just
            // that number.
            EXPECT_NEAR(
                1000,
                std::stod(test::Shell(
                    "sox heard.wav -n remix 1 stat -freq 2>&1 | grep '^[0-9]' | sort -gk2 | tail -1")),
                15);
        }

        EXPECT_EQ(c.named, name);
        EXPECT_EQ(c.streams, Streams(name));
        // Bytes that cannot be printed become dots one for one, so offsets stay valid in the text.
        // In a RIFF file bytes 0 to 3 are "RIFF", 4 to 7 the size and 8 to 11 the form, "AVI " or
        // "WAVE".
        const std::string header = test::Shell("head -c 400 " + name + " | tr -c '[:print:]' .");
        EXPECT_EQ(c.kind == RecordFlag::kAudio ? "RIFFWAVE" : "RIFFAVI ",
                  header.substr(0, 4) + header.substr(8, 4));
        if (c.aviType == 0) {
            // A Type 1 file has a single interleaved stream, whose header names the type "iavs"
            // directly followed by the handler "dvsd".
            EXPECT_NE(std::string::npos, header.find("iavsdvsd")) << header;
        }
        size_t frames = 0;
        if (c.firstFrame >= 0) {
            frames = ExpectTapeFrames(name, kParked + c.firstFrame);
            // About 45 frames pass in 1.5 seconds; twenty leave room for a slow start.
            EXPECT_GE(frames, 20u);
        }
        if (c.firstSound >= 0) {
            const size_t samples = ExpectTapeSound(name, kParked + c.firstSound);
            if (frames) {
                // A stop can come between a frame and its sound.
                const int64_t end = kParked + c.firstFrame + static_cast<int64_t>(frames);
                // With 30 frames of a Type 2 file the pictures end before tape frame 10 + 3 + 30 =
                // 43. The sound from frame 10 may then be 68868 - 16016 = 52852 samples long, or,
                // with the last frame's sound missing, down to 67267 - 16016 = 51251.
                const int64_t from = SamplesBefore(kParked + c.firstSound);
                EXPECT_GE(samples, static_cast<size_t>(SamplesBefore(end - 1) - from));
                EXPECT_LE(samples, static_cast<size_t>(SamplesBefore(end) - from))
                    << "the sound of every frame";
            } else {
                EXPECT_GE(samples, 20u * 1601);
            }
        }
    }
}

TEST_F(DvCameraCapture, SoundAddedAfterPicturesJoinsTheirSplitterAndBothFilesHoldTheTape) {
    void* recorder = Open();
    // The same bare name serves for both files; the kind gives each its own extension, so they do
    // not collide.
    EXPECT_EQ("clip.avi", Add(recorder, RecordFlag::kVideo, "clip"));
    EXPECT_EQ("clip.wav", Add(recorder, RecordFlag::kAudio, "clip"));
    // One run has to fill both files, each beginning at the parked frame.
    Run(recorder, 1500);
    Remove(recorder);
    Remove(recorder);
    EXPECT_EQ(1, CALL_PLUGIN(module, AVFILE_CloseRecording, recorder));
    EXPECT_EQ("dvvideo\n", Streams("clip.avi"));
    EXPECT_GE(ExpectTapeFrames("clip.avi", kParked), 20u);
    EXPECT_GE(ExpectTapeSound("clip.wav", kParked), 20u * 1601);
}

TEST_F(DvCameraCapture, WithoutTheWavWriterSoundAloneSaysWhatIsMissing) {
    RegDeleteTreeA(HKEY_CLASSES_ROOT, "CLSID\\{5F92F0A0-2F51-45D7-870A-46BC8308B64A}");
    void* recorder = Open();
    const test::Messages messages;
    PluginPath path(Here("clip"));
    AddRecordingFileStruct file{.Flags = RecordFlag::kAudio, .Path = &path};
    // The failure comes when the file is added, with exactly one message, and the recorder can
    // still be closed normally.
    EXPECT_EQ(-1, CALL_PLUGIN(module, AVFILE_AddRecordingFile, recorder, &file));
    ASSERT_EQ(1u, messages.Texts().size());
    EXPECT_TRUE(messages.Texts()[0].starts_with("A component that allows for DV audio only capture is not"))
        << messages.Texts()[0];
    EXPECT_EQ(1, CALL_PLUGIN(module, AVFILE_CloseRecording, recorder));
}

// The editor's capture ends at the limit without taking the recorder for broken.
TEST_F(DvCameraCapture, ThePositionCountsCapturedFramesAndPassesTheLimit) {
    void* recorder = Open();
    // The limit of 15 frames goes with the file. Reaching it does not end the capture: the test
    // still stops it by itself.
    Add(recorder, RecordFlag::kVideoWithAudio, "clip", 15);
    EXPECT_EQ(1, CALL_PLUGIN(module, AVFILE_QueueRecording, recorder));
    EXPECT_EQ(1, CALL_PLUGIN(module, AVFILE_StartRecording, recorder));
    GetPositionStruct position;
    int answer = 1, last = -1;
    ASSERT_TRUE(test::WaitUntil(
        [&] {
            // Polled until the answer is no longer 1. Until then the position may stand still but
            // not fall, and it may not exceed the limit.
            answer = CALL_PLUGIN(module, AVFILE_GetPositionRecording, recorder, &position);
            if (answer == 1) {
                EXPECT_GE(position.Position, last) << "it counts up";
                EXPECT_LE(position.Position, 15);
                last = position.Position;
            }
            return answer != 1;
        },
        5000));
    EXPECT_EQ(kPositionPastEnd, answer);
    // The answer that the end is passed still comes with a valid position, so the host learns how
    // far the capture got.
    EXPECT_GT(position.Position, 15) << "still written";
    // The polling must have seen the count climb close to the limit, and not jump from the start
    // to the end.
    EXPECT_GE(last, 10);
    EXPECT_EQ(1, CALL_PLUGIN(module, AVFILE_StopRecording, recorder));
    Remove(recorder);
    EXPECT_EQ(1, CALL_PLUGIN(module, AVFILE_CloseRecording, recorder));
    // The camera sends from the call to run, while Wine's graph counts from a start 200 ms (6 frames) later;
    // the stop comes a little after the last count. So every frame counted was written.
    const size_t frames = ExpectTapeFrames("clip.avi", kParked);
    // For a last count of 16, the file may hold 16 to 24 frames: the six of the graph's late start
    // and two for the time until the stop.
    EXPECT_GE(frames, static_cast<size_t>(position.Position));
    EXPECT_LE(frames, static_cast<size_t>(position.Position) + 8);
}

// A stored port beyond the devices is shown and kept as the last device.
TEST_F(DvCameraCapture, TheDialogShowsAndStoresAPortBeyondTheDevicesAsTheLastOne) {
    // One device is present, so its index is 0 and a stored 7 is out of range.
    OpenIni()->SetInt(kSection, "Current DV Port", 7);
    SetInDialog([](const win::Controls& dialog) {
        EXPECT_EQ("DV device 0", dialog.GetText(IDC_CAPTURE_DEVICE));
        EXPECT_TRUE(dialog.GetText(IDC_CAPTURE_DEVICE_INFO).starts_with("Tape standard    NTSC"))
            << dialog.GetText(IDC_CAPTURE_DEVICE_INFO);
        // The plugin's "LoadSkin" entry has to be the last one of the dialog's system menu,
        // fetched by position count - 1.
        const HMENU system = GetSystemMenu(dialog.Hwnd(), FALSE);
        char last[32] = {};
        GetMenuStringA(system, GetMenuItemCount(system) - 1, last, sizeof last, MF_BYPOSITION);
        EXPECT_STREQ("LoadSkin", last);
        test::Press(dialog, IDOK);
    });
    // OK writes the corrected index back; the default -1 would show a missing key.
    EXPECT_EQ(0, OpenIni()->GetInt(kSection, "Current DV Port", -1));
}

// Plugging in some other device tells the recorder that the nodes changed: the capture goes on. When the
// camera is gone from the system, the graph is built anew.
TEST_F(DvCameraCapture, OnlyTheCamerasLeavingTheSystemRebuildsTheGraph) {
    NotifyOnDisconnect();

    void* recorder = Open();
    // The recorder's hidden channel for device news is a window found by its class and title. It
    // exists once a recorder is open with the notification turned on.
    const HWND notify = FindWindowA("DV Notify", "Caption");
    ASSERT_TRUE(notify);
    Add(recorder, RecordFlag::kVideoWithAudio, "clip");
    EXPECT_EQ(1, CALL_PLUGIN(module, AVFILE_QueueRecording, recorder));
    EXPECT_EQ(1, CALL_PLUGIN(module, AVFILE_StartRecording, recorder));
    bool reconnecting = false;
    // One handler is armed for both messages below: it must not have fired after the first and
    // must have fired after the second. It closes the dialog at once, so SendMessage can return.
    test::WhenDialogOpens([&](const win::Controls& dialog) {
        reconnecting = dialog.GetText(IDC_RECONNECTING_TEXT) == "DV device reconnecting...";
        test::Press(dialog, IDOK);
    });
    // SendMessage waits until the recorder has dealt with the news, so the flag can be checked
    // right after it.
    SendMessageA(notify, WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
    EXPECT_FALSE(reconnecting) << "the camera is still there";
    Sleep(1500);
    EXPECT_EQ(1, CALL_PLUGIN(module, AVFILE_StopRecording, recorder));
    Remove(recorder);
    EXPECT_GE(ExpectTapeFrames("clip.avi", kParked), 20u) << "the capture went on";

    // Taking the registration away makes the camera vanish from the system's devices, and the same
    // message as before now has to lead to the reconnecting dialog.
    test::RegisterFakeServer("dv_camera.dll", false);
    const test::Messages messages;
    SendMessageA(notify, WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
    EXPECT_TRUE(reconnecting);
    EXPECT_EQ(1, CALL_PLUGIN(module, AVFILE_CloseRecording, recorder));
}

TEST_F(DvCameraCapture, QueueingAFileHeldOpenElsewhereSaysAccessIsDenied) {
    // A share mode of 0 keeps others from opening the file as long as `held` lives. The file also
    // exists by now, which brings up the question about writing over it.
    const win::Handle held(CreateFileA("clip.avi", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    void* recorder = Open();
    // Message boxes are answered with Yes, so the recorder goes on from the question to opening
    // the file.
    const test::Messages messages(IDYES);
    // Adding does not fail on the locked file; the refusal comes with queueing, after which the
    // file can still be removed.
    EXPECT_EQ("clip.avi", Add(recorder, RecordFlag::kVideoWithAudio, "clip"));
    EXPECT_EQ(0, CALL_PLUGIN(module, AVFILE_QueueRecording, recorder));
    ASSERT_EQ(2u, messages.Texts().size());
    EXPECT_EQ("Do you want to write over the existing file?", messages.Texts()[0]);
    EXPECT_TRUE(messages.Texts()[1].starts_with("Access is denied to this file.")) << messages.Texts()[1];
    Remove(recorder);
    EXPECT_EQ(1, CALL_PLUGIN(module, AVFILE_CloseRecording, recorder));
}

TEST_F(DvCameraCapture, AStoppedDeckIsPausedForThePauseDelayBeforeTheGraph) {
    // Written over the 0 from SetUp before the recorder is opened.
    OpenIni()->SetInt("dvtransport", "Pause Delay", 400);
    // Declared before the transport pointer, so it is destroyed after it: the interface has to be
    // released before COM is left.
    const win::ComApartment apartment;
    win::ComPtr<IAMExtTransport> transport;
    ASSERT_EQ(S_OK, CoCreateInstance(kDvCameraClassId, nullptr, CLSCTX_INPROC_SERVER, IID_IAMExtTransport,
                                     reinterpret_cast<void**>(transport.GetAddressOf())));
    transport->put_Mode(ED_MODE_STOP);
    void* recorder = Open();
    Add(recorder, RecordFlag::kVideoWithAudio, "clip");
    // Read after put_Mode and Open(), so that what the camera logged until then does not count.
    const int before = Camera<DvCameraLogSizeFunction>("DvCameraLogSize")();
    const int64_t start = win::NowMs();
    EXPECT_EQ(1, CALL_PLUGIN(module, AVFILE_QueueRecording, recorder));
    // Queueing itself has to take the delay, so that the deck has settled before the graph starts.
    EXPECT_GE(win::NowMs() - start, 400);
    // Exactly one command may reach the deck. Entries count from zero, so the new one is at index
    // `before`.
    ASSERT_EQ(before + 1, Camera<DvCameraLogSizeFunction>("DvCameraLogSize")());
    EXPECT_EQ(4298, Camera<DvCameraLogAtFunction>("DvCameraLogAt")(before).mode);
    Remove(recorder);
    EXPECT_EQ(1, CALL_PLUGIN(module, AVFILE_CloseRecording, recorder));
}

// Unplugged, the camera is missed; plugged in again, the graph is built anew and captures as before.
TEST_F(DvCameraCapture, CapturesAgainAfterACaptureAndAfterTheCameraIsPluggedInAgain) {
    NotifyOnDisconnect();

    void* recorder = Open();
    EXPECT_GE(ExpectTapeFrames(Record(recorder, RecordFlag::kVideoWithAudio, "first", 1000), kParked), 10u);
    // Another parking place, frame 15, shows that the second file holds a new capture and not
    // frames left from the first.
    Camera<DvCameraResetFunction>("DvCameraReset")(30, kParked + 5);
    EXPECT_GE(ExpectTapeFrames(Record(recorder, RecordFlag::kVideoWithAudio, "second", 1000), kParked + 5),
              10u);

    {
        const test::Messages messages;
        Camera<DvCameraPlugFunction>("DvCameraPlug")(false);
        // The camera's loss is reported some time after the unplugging, so the message is waited
        // for while `messages` still catches it.
        ASSERT_TRUE(test::WaitUntil([&] { return !messages.Texts().empty(); }, 5000));
        EXPECT_EQ("A dv device may have been disconnected, please check your connection and try again.",
                  messages.Texts()[0]);
    }
    std::string shown;
    HWND reconnecting = nullptr;
    int64_t opened = 0;
    // This handler does not close the dialog but keeps its handle and opening time: the dialog has
    // to go away by itself. The variables it writes are declared outside, as it runs later than
    // this line.
    test::WhenDialogOpens([&](const win::Controls& dialog) {
        opened = win::NowMs();
        reconnecting = dialog.Hwnd();
        shown = dialog.GetText(IDC_RECONNECTING_TEXT);
    });
    Camera<DvCameraPlugFunction>("DvCameraPlug")(true);
    // The null test comes first, because before the dialog opens there is no window whose end
    // could be waited for.
    ASSERT_TRUE(test::WaitUntil([&] { return reconnecting && !IsWindow(reconnecting); }, 10000));
    EXPECT_EQ("DV device reconnecting...", shown);
    // A tenth of a second is allowed for the timer and for the handler being called after the
    // dialog appeared.
    EXPECT_GE(win::NowMs() - opened, 2900) << "shown for three seconds";

    Camera<DvCameraResetFunction>("DvCameraReset")(30, kParked);
    // The same recorder handle has to capture from the camera again, without being closed and
    // opened.
    EXPECT_GE(ExpectTapeFrames(Record(recorder, RecordFlag::kVideoWithAudio, "third", 1000), kParked), 10u);
    EXPECT_EQ(1, CALL_PLUGIN(module, AVFILE_CloseRecording, recorder));
}

// The camera's preview is rendered into a window that fills the host's, without a frame of its own, in
// pass-through and while a video-only file is captured; with "Show Preview" off nothing is rendered.
TEST_F(DvCameraCapture, PassThroughPlacesThePreviewInTheHostsWindow) {
    OpenIni()->SetInt(kSection, "Show Preview", 1);
    // WS_CLIPCHILDREN keeps the host's own painting off the child window that shows the pictures.
    const HWND host = CreateWindowExA(0, "STATIC", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                                      100, 100, 640, 480, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(host);
    void* recorder = Open();
    const test::Messages messages;
    EnablePassThroughStruct request{.Flags = PassThroughFlag::kVideo | PassThroughFlag::kAudio,
                                    .Window = host};
    ASSERT_EQ(1, CALL_PLUGIN(module, AVFILE_EnablePassThrough, recorder, &request));
    EXPECT_TRUE(messages.Texts().empty());
    HWND video = nullptr;
    // The plugin makes its window a child of the host; the condition stores the handle as soon as
    // there is one and then waits for it to be shown.
    ASSERT_TRUE(
        test::WaitUntil([&] { return (video = GetWindow(host, GW_CHILD)) && IsWindowVisible(video); }, 5000));
    EXPECT_EQ(0, GetWindowLongA(video, GWL_STYLE) & 0x00C40000) << "no caption or sizing border";
    RECT client, placed;
    GetClientRect(host, &client);
    // The two corners of the client area are turned into screen coordinates, both to compare them
    // with GetWindowRect and to grab that part of the screen later.
    MapWindowPoints(host, nullptr, reinterpret_cast<POINT*>(&client), 2);
    GetWindowRect(video, &placed);
    EXPECT_TRUE(EqualRect(&client, &placed));

    // The decoder's half-size picture (360 pixels wide, its left 16 columns white) fills the host's window.
    const auto isGrey = [](const uint8_t* pixel) {
        return std::abs(pixel[0] - 0x80) <= 4 && std::abs(pixel[1] - 0x80) <= 4 &&
               std::abs(pixel[2] - 0x80) <= 4;
    };
    const int width = client.right - client.left, height = client.bottom - client.top;
    // Waits for the grey picture in the middle, then checks its edges. The lambda returns nothing,
    // which ASSERT_EQ inside it requires.
    const auto expectPicture = [&](const char* shot) {
        test::Picture shown;
        EXPECT_TRUE(test::WaitUntil(
            [&] {
                shown = test::CaptureScreen(client);
                return shown.width == width && isGrey(shown.At(width / 2, height / 2));
            },
            10000))
            << "the camera's picture is shown";
        test::KeepScreenshot(shot, host);
        // Stops here if the screen was not grabbed at full width, before the columns near the
        // right edge are read.
        ASSERT_EQ(width, shown.width);
        // Rows at the top, middle and bottom show that the picture fills the window's height as
        // well as its width.
        for (int y : {1, height / 2, height - 2}) {
            EXPECT_TRUE(isGrey(shown.At(width - 2, y))) << "grey to the right edge, row " << y;
            // Counts the white columns from the left by their second colour byte. In a window 630
            // pixels wide, 16 of 360 columns become 16 * 630 / 360 = 28, give or take 2.
            int band = 0;
            while (band < width && shown.At(band, y)[1] > 0xF0) ++band;
            EXPECT_NEAR(16.0 * width / 360, band, 2)
                << "half size: the white band is stretched from 16 of 360";
        }
    };
    expectPicture("dv_pass_through");

    // A video-only capture shows its pictures there too, through the smart tee, once it runs.
    request.Flags = 0;
    ASSERT_EQ(1, CALL_PLUGIN(module, AVFILE_EnablePassThrough, recorder, &request));
    // Hidden by hand, so that the window being visible after queueing shows that the capture's
    // graph brought it back.
    ShowWindow(video, SW_HIDE);
    EXPECT_EQ("previewed.avi", Add(recorder, RecordFlag::kVideo, "previewed"));
    EXPECT_EQ(1, CALL_PLUGIN(module, AVFILE_QueueRecording, recorder));
    ASSERT_TRUE(test::WaitUntil([&] { return IsWindowVisible(video); }, 5000));
    EXPECT_EQ(1, CALL_PLUGIN(module, AVFILE_StartRecording, recorder));
    // The renderer keeps the pass-through's last picture and may paint it again; new pictures come over
    // black again and again.
    int redrawn = 0;
    // The window is painted black and looked at again 150 ms later, until grey has come back three
    // times. One return could be the old picture painted again.
    EXPECT_TRUE(test::WaitUntil(
        [&] {
            {
                // The inner block gives the device context back before the wait, while the
                // renderer draws.
                const win::ClientDc dc(video);
                RECT inside;
                GetClientRect(video, &inside);
                FillRect(dc, &inside, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            }
            Sleep(150);
            if (isGrey(test::CaptureScreen(client).At(width / 2, height / 2))) ++redrawn;
            return redrawn >= 3;
        },
        10000))
        << "the capture's pictures are shown";
    expectPicture("dv_capture_preview");
    EXPECT_EQ(1, CALL_PLUGIN(module, AVFILE_StopRecording, recorder));
    Remove(recorder);
    EXPECT_GE(ExpectTapeFrames("previewed.avi", kParked), 1u);
    EXPECT_TRUE(messages.Texts().empty());

    // The recorder and the interface are closed before the host is destroyed, because destroying a
    // window takes its children with it, and the video window is one.
    EXPECT_EQ(1, CALL_PLUGIN(module, AVFILE_CloseRecording, recorder));
    CALL_PLUGIN(module, AVFILE_CloseInterfaceRecording);
    DestroyWindow(host);

    OpenIni()->SetInt(kSection, "Show Preview", 0);
    const HWND quiet = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 100, 100, 640, 480, nullptr,
                                       nullptr, nullptr, nullptr);
    recorder = Open();
    request = {.Flags = PassThroughFlag::kVideo | PassThroughFlag::kAudio, .Window = quiet};
    ASSERT_EQ(1, CALL_PLUGIN(module, AVFILE_EnablePassThrough, recorder, &request));
    // The absence of a child window can be shown only by waiting: a full second has to pass
    // without one, although the pass-through request itself was answered with 1.
    EXPECT_FALSE(test::WaitUntil([&] { return GetWindow(quiet, GW_CHILD) != nullptr; }, 1000));
    EXPECT_EQ(1, CALL_PLUGIN(module, AVFILE_CloseRecording, recorder));
    DestroyWindow(quiet);
}

}  // namespace
}  // namespace dv
