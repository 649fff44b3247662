// A DV camcorder on IEEE 1394, driven through the deck interface as the tape window drives it.
#include <gtest/gtest.h>

#include <edevdefs.h>

#include "callback/include/ini.h"
#include "callback/texts/decks.h"
#include "plugins/decks/dvtransport/resource.h"
#include "tests/fakes/dv_camera/dv_camera.h"
#include "tests/plugins/decks/deck_calls.h"
#include "tests/support/folders.h"
#include "tests/support/plugins.h"

namespace {

using test::Calls;
using Bytes = std::vector<uint8_t>;

// Runs the plug-in against a fake camera DLL, which logs what it is told and can be asked where
// its tape stands. Tests compare that log with the callbacks gathered in Calls. Calls is static
// and shared by the tests, so the constructor empties it.
class DvDeck : public testing::Test {
protected:
    DvDeck() {
        Calls::Clear();
        camera_ = win::LoadModule(test::Fake("dv_camera.dll"));
        const Ini ini = OpenIni();
        // The program's settings file outlives a test: each starts from these values alone.
        DeleteFileA(ini->Path());
        // These delays are kept short so that seeks and jogs finish quickly. The record delay is
        // long by contrast, since one test has to act while the record pause lasts.
        ini->SetInt("dvtransport", "Pause Delay", 10);
        ini->SetInt("dvtransport", "Jog Delay", 10);
        ini->SetInt("dvtransport", "Record Delay", 600);
        ini->SetInt("dvtransport", "Preroll", 30);
    }

    // The module is checked here and not in the constructor, because a fatal assertion returns
    // from its function and cannot be used in a constructor.
    void SetUp() override {
        ASSERT_TRUE(camera_);
        Reset(30, 0);
    }

    // The deck is closed before the camera is unregistered, so the plug-in has let go of the
    // device by then. Tests that opened without the camera pass through here too.
    void TearDown() override {
        Close();
        Camera<HRESULT()>("DllUnregisterServer")();
    }

    template <typename Function>
    Function* Camera(const char* name) {
        return win::FindExport<Function>(camera_.Get(), name);
    }
    void Reset(int fps, int frame) { Camera<DvCameraResetFunction>("DvCameraReset")(fps, frame); }
    int TapePosition() { return Camera<DvCameraPositionFunction>("DvCameraPosition")(); }
    // Copies the camera's log entry by entry, so a test works on a snapshot while the deck may
    // still be adding to the log.
    std::vector<DvCameraEntry> Log() {
        std::vector<DvCameraEntry> log;
        const int size = Camera<DvCameraLogSizeFunction>("DvCameraLogSize")();
        for (int i = 0; i < size; ++i) log.push_back(Camera<DvCameraLogAtFunction>("DvCameraLogAt")(i));
        return log;
    }
    // A log entry holds either a transport mode or a raw command. A mode of 0 marks the raw
    // commands, so Modes and Commands split one log between them, each keeping its order.
    std::vector<long> Modes() {
        std::vector<long> modes;
        for (const auto& entry : Log()) {
            if (entry.mode) modes.push_back(entry.mode);
        }
        return modes;
    }
    std::vector<Bytes> Commands() {
        std::vector<Bytes> commands;
        for (const auto& entry : Log()) {
            if (!entry.mode) commands.emplace_back(entry.command, entry.command + entry.length);
        }
        return commands;
    }

    // Goes through query, settings, open and information, each step needing the one before: the
    // open takes the settings block that SetDecSettings filled in. Without the camera its server
    // is not registered, so the plug-in finds no device, yet these four calls must still succeed.
    void Open(bool withCamera = true) {
        if (withCamera) {
            ASSERT_EQ(Camera<HRESULT()>("DllRegisterServer")(), S_OK);
        }
        InterfaceInfoStruct query;
        query.Size = kDeckInterfaceInfoSize;
        ASSERT_EQ(CALL_PLUGIN(module_, AVFILE_QueryInterfaceDec, &query), 1);
        EXPECT_EQ(query.Capabilities, kDeckInterfaceCapabilities);
        ASSERT_EQ(CALL_PLUGIN(module_, AVFILE_SetDecSettings, &settings_), 1);
        EXPECT_EQ(settings_.SettingsSize, 1288u);
        OpenDecStruct open{.Settings = settings_.Settings, .SettingsSize = settings_.SettingsSize};
        ASSERT_EQ(CALL_PLUGIN(module_, AVFILE_OpenDec, &handle_, &open), 1);
        ASSERT_EQ(CALL_PLUGIN(module_, AVFILE_GetDecInfo, handle_, &info_), 1);
    }

    // Undoes Open in reverse order. The handle is swapped for null as it is closed, so a test that
    // has closed the deck itself does not have it closed a second time by TearDown.
    void Close() {
        if (handle_) {
            CALL_PLUGIN(module_, AVFILE_ReleaseGetDecInfo, handle_, &info_);
            EXPECT_EQ(CALL_PLUGIN(module_, AVFILE_CloseDec, std::exchange(handle_, nullptr)), 1);
        }
        if (settings_.Settings) CALL_PLUGIN(module_, AVFILE_ReleaseDecSettings, &settings_);
        CALL_PLUGIN(module_, AVFILE_CloseInterfaceDec);
    }

    // The format from GetDecInfo goes along with the request, so a test can change its drop frame
    // flag before reading. The call's own result is not looked at; a rejected timecode and an
    // absent device are judged by the position of 0.
    int64_t Position() {
        GetTimecodeNowStruct request{.Format = info_.Format};
        CALL_PLUGIN(module_, AVFILE_GetTimecodeNow, handle_, &request);
        return request.Position;
    }

    // Fills in what the command records have in common. Size keeps the value that the record's own
    // constructor or initializer gives it, and the caller adds the fields of its command.
    template <typename Record>
    Record Request() {
        Record record;
        record.Format = info_.Format;
        record.TimeoutMs = kDeckTimeoutMs;
        record.Callback = Calls::Record;
        return record;
    }

    // An insert from frame 300 to 400, with the video in and out events at those frames.
    void StartRecord(int64_t videoIn, int64_t videoOut) {
        // The events and the record are members because RecordToDec returns while the recording is
        // still under way; as locals they would be gone by then.
        events_[0] = {.Code = DeckCommandCode::kVideoIn, .Frame = videoIn, .Callback = Calls::Record};
        events_[1] = {.Code = DeckCommandCode::kVideoOut, .Frame = videoOut, .Callback = Calls::Record};
        record_ = Request<RecordToDecStruct>();
        record_.Mode = 1;
        record_.In = 300;
        record_.Out = 400;
        record_.Events = events_;
        ASSERT_EQ(CALL_PLUGIN(module_, AVFILE_RecordToDec, handle_, &record_), 1);
    }

    win::Module camera_;
    DeckEventEntry events_[kDeckEventCount];
    RecordToDecStruct record_;
    const HMODULE module_ = test::LoadPlugin("dvtransport.vxf");
    SetDecSettingsStruct settings_;
    void* handle_ = nullptr;
    GetDecInfoStruct info_;
};

// The version is read anew at each query, as the two results from one loaded module show. This
// test writes to the machine's own DirectX key, so the old text is kept first and put back at the
// end.
TEST_F(DvDeck, OffersNoDeckBelowDirectX81) {
    constexpr char kKey[] = "Software\\Microsoft\\DirectX";
    char version[64] = {};
    DWORD size = sizeof version;
    ASSERT_EQ(RegGetValueA(HKEY_LOCAL_MACHINE, kKey, "Version", RRF_RT_REG_SZ, nullptr, version, &size), 0);
    const auto setVersion = [&](const char* text) {
        // The size of a string value in the registry includes its terminating null, hence the 1
        // added.
        RegSetKeyValueA(HKEY_LOCAL_MACHINE, kKey, "Version", REG_SZ, text,
                        static_cast<DWORD>(strlen(text) + 1));
    };
    InterfaceInfoStruct query;
    // The size is 8 too large on purpose: the query accepts it and writes back the size that it
    // really uses, which is checked below.
    query.Size = kDeckInterfaceInfoSize + 8;
    setVersion("4.08.00.0400");
    EXPECT_EQ(CALL_PLUGIN(module_, AVFILE_QueryInterfaceDec, &query), 0);
    setVersion("4.08.01.0881");
    EXPECT_EQ(CALL_PLUGIN(module_, AVFILE_QueryInterfaceDec, &query), 1);
    // The checks before this line are non-fatal, so a failure among them cannot skip putting the
    // version back.
    setVersion(version);
    EXPECT_EQ(query.Size, kDeckInterfaceInfoSize);
    EXPECT_STREQ(query.DeviceName, "1394 DV device ctrl");
    EXPECT_STREQ(query.DeviceID, "61886932-9893-11d4-BE2A-0008C7A0C992");
}

TEST_F(DvDeck, ImmediateCommandsSendTheirOwnAvcCommandsAndCallBack) {
    Open();
    auto eject = Request<EjectStruct>();
    eject.Size += 1;  // a larger record is welcome, unlike a smaller one
    ASSERT_EQ(CALL_PLUGIN(module_, AVFILE_Eject, handle_, &eject), 1);
    // From one above the right size to one below it. The refused eject must leave no trace, so the
    // list below holds a single eject.
    eject.Size -= 2;
    ASSERT_EQ(CALL_PLUGIN(module_, AVFILE_Eject, handle_, &eject), 0);
    auto shuttle = Request<ShuttleStruct>();
    for (const uint32_t speed : {0u, 15u, 17u, 18u, 32u, 16u, 33u}) {
        shuttle.Speed = speed;
        ASSERT_EQ(CALL_PLUGIN(module_, AVFILE_Shuttle, handle_, &shuttle), 1);
    }
    // The first block is the eject and the other five belong to speeds 0, 15, 17, 18 and 32, in
    // that order. Speed 16 appears among the modes instead, and 33 in neither list.
    EXPECT_EQ(Commands(), (std::vector<Bytes>{{0x00, 0x20, 0xC1, 0x60},
                                              {0x00, 0x20, 0xC3, 0x4F},
                                              {0x00, 0x20, 0xC3, 0x6D},
                                              {0x00, 0x20, 0xC3, 0x7D},
                                              {0x00, 0x20, 0xC3, 0x31},
                                              {0x00, 0x20, 0xC3, 0x3F}}));
    EXPECT_EQ(Modes(), std::vector<long>{ED_MODE_FREEZE}) << "speed 16 pauses";
    EXPECT_EQ(Calls::Of(DeckCommandCode::kShuttle).size(), 7u) << "speed 33 sends nothing but calls back";

    auto jog = Request<JogStruct>();
    // Direction 7 is neither back nor forward: it adds no mode to the log but still calls back,
    // which makes three reports for two steps. The counts are read without waiting, so these
    // commands must have called back by the time they return.
    for (const uint32_t direction : {JogDirection::kBack, JogDirection::kForward, 7u}) {
        jog.Direction = direction;
        ASSERT_EQ(CALL_PLUGIN(module_, AVFILE_Jog, handle_, &jog), 1);
    }
    EXPECT_EQ(Modes(), (std::vector<long>{ED_MODE_FREEZE, ED_MODE_STEP_REV, ED_MODE_STEP_FWD}));
    EXPECT_EQ(Calls::Of(DeckCommandCode::kJog).size(), 3u);
    for (const auto& call : Calls::All()) EXPECT_EQ(call.status, DeckStatus::kDone);
}

struct TimecodeCase {
    int fps;
    int frame;
    uint32_t dropFrame;
};

class DvDeckTimecode : public DvDeck, public testing::WithParamInterface<TimecodeCase> {};

// The tape is set before the deck opens, and the flag is set on the format that the plug-in handed
// out. In drop frame each minute but the tenth skips two numbers, so ten minutes hold 10 x 1800 -
// 9 x 2 = 17,982 frames. Frame 1800 must read the same with the flag and without it.
TEST_P(DvDeckTimecode, ReadsTheTapesTimecodeAsFrames) {
    Reset(GetParam().fps, GetParam().frame);
    Open();
    info_.Format->DropFrame = GetParam().dropFrame;
    EXPECT_EQ(Position(), GetParam().frame);
    Camera<void(bool)>("DvCameraRejectTimecode")(true);
    EXPECT_EQ(Position(), 0) << "a rejected timecode status reads 0";
}

// 00:01:00;02 and 00:10:00;00 with drop frame, where the tenth minute keeps its first two numbers, and
// 01:00:00:00 on a 25-frame tape.
INSTANTIATE_TEST_SUITE_P(Tapes, DvDeckTimecode,
                         testing::Values(TimecodeCase{30, 1800, 1}, TimecodeCase{30, 17'982, 1},
                                         TimecodeCase{25, 90'000, 0}, TimecodeCase{30, 1800, 0}));

TEST_F(DvDeck, AStoredPortPastTheDevicesDrivesTheLastOne) {
    Reset(30, 500);
    // Port 1 would be a second device. With one camera the last index is 0, and reading 500 proves
    // that this camera answers.
    OpenIni()->SetInt("dvtransport", "Current DV Port", 1);  // the camera is the one video input
    Open();
    EXPECT_EQ(Position(), 500);
}

// The settings file was started anew without the hardware seek key, so this takes the default way
// of seeking. The landing is checked on both sides: the camera's own tape position and the
// position that the callback reports.
TEST_F(DvDeck, ASoftwareSeekLandsExactly) {
    Open();
    auto goTo = Request<GotoStruct>();
    goTo.Target = 700;
    ASSERT_EQ(CALL_PLUGIN(module_, AVFILE_Goto, handle_, &goTo), 1);
    ASSERT_TRUE(Calls::AwaitCount(DeckCommandCode::kGoto, 1, 60'000));
    EXPECT_EQ(TapePosition(), 700);
    EXPECT_EQ(Calls::Of(DeckCommandCode::kGoto)[0].position, 700);
}

TEST_F(DvDeck, AHardwareSeekSendsTheTargetLowByteFirst) {
    OpenIni()->SetBool("dvtransport", "Use Hardware Seek", true);
    Open();
    auto goTo = Request<GotoStruct>();
    goTo.Target = 1000;  // (1000 + 1) x 20 = 0x004E34
    ASSERT_EQ(CALL_PLUGIN(module_, AVFILE_Goto, handle_, &goTo), 1);
    ASSERT_TRUE(Calls::AwaitCount(DeckCommandCode::kGoto, 1, 60'000));
    ASSERT_FALSE(Commands().empty());
    // 1001 x 20 is 20,020, or 0x004E34, and goes out as 34 4E 00. Looking at the first command
    // also requires that opening the deck sends no raw command of its own.
    EXPECT_EQ(Commands()[0], (Bytes{0x00, 0x20, 0x52, 0x20, 0x34, 0x4E, 0x00, 0xFF}));
    EXPECT_EQ(TapePosition(), 1000);
}

TEST_F(DvDeck, AKillDuringTheRecordPauseNeverRecords) {
    Reset(30, 300);
    Open();
    StartRecord(298, 400);
    // Waiting for the record pause places the kill inside the 600 ms record delay; an earlier kill
    // would prove nothing about the pause.
    ASSERT_TRUE(test::WaitUntil([&] {
        const auto modes = Modes();
        return std::find(modes.begin(), modes.end(), ED_MODE_RECORD_FREEZE) != modes.end();
    }));
    auto kill = Request<KillStruct>();
    ASSERT_EQ(CALL_PLUGIN(module_, AVFILE_Kill, handle_, &kill), 1);
    // A killed record still reports, and the wait relies on that.
    ASSERT_TRUE(Calls::AwaitCount(DeckCommandCode::kRecord, 1));
    // A recording that was merely postponed would show up within this time, since 800 ms outlasts
    // the delay of 600.
    Sleep(800);  // past the record delay
    const auto modes = Modes();
    EXPECT_EQ(std::find(modes.begin(), modes.end(), ED_MODE_RECORD), modes.end());
}

TEST_F(DvDeck, AnInPointBeforeItsLeadRecordsAtOnce) {
    Reset(30, 300);
    OpenIni()->SetInt("dvtransport", "Record Delay", 10);
    Open();
    // The video in event lies 99,700 frames after the in point of 300, so taking it as a lead
    // gives a negative wait. The out event at 200 even comes before the in point. Both events must
    // still be reported once.
    StartRecord(100'000, 200);
    ASSERT_TRUE(Calls::AwaitCount(DeckCommandCode::kRecord, 1, 5000))
        << "the record waits for a negative lead";
    const auto modes = Modes();
    ASSERT_GE(modes.size(), 3u);
    // Just the last three modes are compared, because getting the tape into place may log others
    // before them.
    EXPECT_EQ(std::vector(modes.end() - 3, modes.end()),
              (std::vector<long>{ED_MODE_RECORD_FREEZE, ED_MODE_RECORD, ED_MODE_STOP}));
    EXPECT_EQ(Calls::Of(DeckCommandCode::kVideoIn).size(), 1u);
    EXPECT_EQ(Calls::Of(DeckCommandCode::kVideoOut).size(), 1u);
}

TEST_F(DvDeck, APlayFromAFrameStartsItsPrerollBefore) {
    Reset(30, 300);
    Open();
    auto play = Request<PlayFromDecStruct>();
    play.Mode = PlayMode::kFromStart;
    play.Start = 300;
    play.End = 400;
    ASSERT_EQ(CALL_PLUGIN(module_, AVFILE_PlayFromDec, handle_, &play), 1);
    ASSERT_TRUE(Calls::AwaitCount(DeckCommandCode::kPlay, 1, 60'000));
    // The log notes the tape's frame with each mode. The tape stands at 300, has to go back to 300
    // - 30 = 270 and must enter play exactly once, there.
    std::vector<int> playedFrom;
    for (const auto& entry : Log()) {
        if (entry.mode == ED_MODE_PLAY) playedFrom.push_back(entry.frame);
    }
    EXPECT_EQ(playedFrom, std::vector<int>{270}) << "30 frames of preroll";
}

TEST_F(DvDeck, AGotoDuringAPlayEndsThePlayFirst) {
    Open();
    // The events lie far beyond the reach of this test, so the play is still running when the goto
    // comes. They are given no callback, which leaves the play and the goto as the two expected
    // reports.
    DeckEventEntry events[kDeckEventCount] = {{.Code = DeckCommandCode::kVideoIn, .Frame = 100'000},
                                              {.Code = DeckCommandCode::kVideoOut, .Frame = 100'100}};
    auto play = Request<PlayFromDecStruct>();
    play.Mode = PlayMode::kFromStart;
    play.Start = 60;
    play.End = 100'100;
    play.Events = events;
    ASSERT_EQ(CALL_PLUGIN(module_, AVFILE_PlayFromDec, handle_, &play), 1);
    // The goto has to arrive once the preroll seek is over and the tape is really playing.
    ASSERT_TRUE(test::WaitUntil([&] {
        const auto modes = Modes();
        return !modes.empty() && modes.back() == ED_MODE_PLAY;
    }));
    auto goTo = Request<GotoStruct>();
    goTo.Target = 200;
    ASSERT_EQ(CALL_PLUGIN(module_, AVFILE_Goto, handle_, &goTo), 1);
    ASSERT_TRUE(Calls::AwaitCount(DeckCommandCode::kGoto, 1, 60'000));
    const auto calls = Calls::All();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].code, DeckCommandCode::kPlay);
    EXPECT_EQ(calls[1].code, DeckCommandCode::kGoto);
    EXPECT_EQ(TapePosition(), 200);
}

TEST_F(DvDeck, ClosingDuringASeekReturnsQuickly) {
    Open();
    auto goTo = Request<GotoStruct>();
    goTo.Target = 500'000;
    ASSERT_EQ(CALL_PLUGIN(module_, AVFILE_Goto, handle_, &goTo), 1);
    // A tape that has moved past frame 100 shows that the seek is running, so the close has
    // something to interrupt.
    ASSERT_TRUE(test::WaitUntil([&] { return TapePosition() > 100; }));
    const int64_t start = win::NowMs();
    CALL_PLUGIN(module_, AVFILE_ReleaseGetDecInfo, handle_, &info_);
    EXPECT_EQ(CALL_PLUGIN(module_, AVFILE_CloseDec, std::exchange(handle_, nullptr)), 1);
    EXPECT_LT(win::NowMs() - start, 1000);
}

// Eject and goto are refused with 8 and stop with 0. A refused command must not call back either,
// as the caller already has its answer.
TEST_F(DvDeck, WithoutADeviceEveryCommandIsRefused) {
    Open(false);
    EXPECT_EQ(Position(), 0);
    auto eject = Request<EjectStruct>();
    EXPECT_EQ(CALL_PLUGIN(module_, AVFILE_Eject, handle_, &eject), 8);
    auto goTo = Request<GotoStruct>();
    EXPECT_EQ(CALL_PLUGIN(module_, AVFILE_Goto, handle_, &goTo), 8);
    auto stop = Request<StopStruct>();
    EXPECT_EQ(CALL_PLUGIN(module_, AVFILE_Stop, handle_, &stop), 0);
    EXPECT_TRUE(Calls::All().empty());

    std::string info;
    // The handler is set before the call that opens the dialog, because that call returns only
    // after the dialog has closed.
    test::WhenDialogOpens([&](const win::Controls& dialog) {
        info = dialog.GetText(IDC_DV_INFO);
        test::Press(dialog, IDCANCEL);
    });
    settings_.Flags = DecSettingsFlag::kShowDialog;
    // Cancelling the dialog still counts as success.
    EXPECT_EQ(CALL_PLUGIN(module_, AVFILE_SetDecSettings, &settings_), 1);
    EXPECT_EQ(info, "No device connected");
}

TEST_F(DvDeck, TheDialogKeepsThePrerollInRange) {
    Open();
    // Counts the presses of OK that left the dialog open. It stays 0 if 1001 is accepted, and also
    // if the handler never runs.
    int attempts = 0;
    test::WhenDialogOpens([&](const win::Controls& dialog) {
        EXPECT_EQ(dialog.GetText(IDC_DV_PORT), "DV device 0");
        EXPECT_NE(dialog.GetText(IDC_DV_INFO).find("NTSC"), std::string::npos);
        dialog.SetText(IDC_DV_PREROLL, "1001");
        test::Press(dialog, IDOK);
        attempts += IsWindow(dialog.Hwnd()) ? 1 : 0;
        dialog.SetText(IDC_DV_PREROLL, "500");
        // The box starts unchecked, as the fresh settings file has no such key, so one click turns
        // the hardware seek on.
        dialog.Send(IDC_DV_HARDWARE_SEEK, BM_CLICK);
        test::Press(dialog, IDOK);
    });
    settings_.Flags = DecSettingsFlag::kShowDialog;
    ASSERT_EQ(CALL_PLUGIN(module_, AVFILE_SetDecSettings, &settings_), 1);
    EXPECT_EQ(attempts, 1) << "a preroll out of range keeps the dialog open";
    // The settings are opened again after the dialog has closed, so the values checked are the
    // stored ones: 500 in place of the fixture's 30.
    const Ini ini = OpenIni();
    EXPECT_EQ(ini->GetInt("dvtransport", "Preroll", 0), 500);
    EXPECT_TRUE(ini->GetBool("dvtransport", "Use Hardware Seek", false));
}

}  // namespace
