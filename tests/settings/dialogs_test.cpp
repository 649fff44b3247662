/*
 * Drives the settings, scheme, export and device dialogs with scripted input and checks the
 * globals, strings and settings they leave behind. RunDialog opens a dialog by template name and
 * procedure, while Converse runs a call that opens one itself; both take a list of steps that act
 * on the form in front. Steps run in list order, so a refused Submit is followed by a Dismiss for
 * its message and then by the next attempt. The list has to end with a step that closes the
 * dialog, since the expectations after the call look at what remains then.
 */
#include <windows.h>
#include <commctrl.h>

#include "callback/include/ini.h"
#include "callback/texts/device_dialogs.h"
#include "callback/texts/engine.h"
#include "callback/texts/settings.h"
#include "editor/dialogs/device_dialogs_ids.h"
#include "editor/dialogs/preference_dialogs_ids.h"
#include "editor/dialogs/scheme_dialog_ids.h"
#include "editor/dialogs/settings_dialogs.h"
#include "editor/model/item.h"
#include "editor/model/source.h"
#include "editor/settings/devices.h"
#include "editor/settings/messages.h"
#include "editor/settings/preferences.h"
#include "editor/settings/scheme.h"
#include "editor/ui/app_windows.h"
#include "libs/media/scope_exit.h"
#include "tests/settings/settings_fixture.h"
#include "tests/support/folders.h"
#include "tests/support/plugins.h"

namespace corvel {
namespace {

using DialogsTest = SettingsTest;

// Asks for the identifiers of a device that can interleave, then looks them up in the list of
// export writers. The result is an index into that list, which is what Pick needs, and it is -1 if
// no device with that id is listed.
int PositionOfInterleavingWriter() {
    char id[kIdLength] = "", iid[kIdLength] = "", name[kIdLength];
    FILE_GetDeviceIDWriting(Capability::kInterleaves, 0, id, iid, name, 0);
    return FindDevice(ListDevices(DeviceKind::ExportWriter, true), id, iid);
}

// The first step opens a second question from inside the first, so two dialogs are open at once.
// Closing the inner one must not enable the other windows again, as the outer one is still
// waiting. The outer question also has to survive the Cancel, because the last step still answers
// it with Yes.
TEST_F(DialogsTest, WindowsStayDisabledUntilTheOutermostDialogCloses) {
    const win::OwnedWindow meter(
        CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 9, 9, nullptr, nullptr, nullptr, nullptr));
    // Declared after the window, so it is destroyed first and the global does not keep the handle
    // of a destroyed window.
    const media::ScopedValue registered(VuMeterWindow, meter.Get());
    Converse([] { EXPECT_TRUE(AskYesNo("Outer")); },
             {[](Form) { EXPECT_EQ(AskYesToAll("Inner"), kYesToAll); }, Press(kYesToAll), Press(IDCANCEL),
              [](Form form) {
                  EXPECT_FALSE(IsWindowEnabled(VuMeterWindow));
                  form.Click(IDYES);
              }});
    EXPECT_TRUE(IsWindowEnabled(VuMeterWindow));
}

// Runs the same input twice, first with Cancel and then with OK. The clicks toggle check boxes, so
// if the cancelled run had stored its state, the second run would have switched the bits back.
TEST_F(DialogsTest, FormsStoreOnOkOnly) {
    const auto fill = [](Form form) {
        form.Click(IDC_SNAP_VIDEO_TO_AUDIO);
        form.Click(IDC_SNAP_AUDIO_TO_MARKERS);
        form.SetText(IDC_SNAP_MOVE_KEY, "50");
    };
    Converse([] { EXPECT_EQ(OpenSnapPrefsDialog(nullptr), 0); }, {fill, Press(IDCANCEL)});
    EXPECT_EQ(SnapToVideoPref, 7);
    Converse([] { EXPECT_EQ(OpenSnapPrefsDialog(nullptr), 1); }, {fill, Press(IDOK)});
    // The snap preferences are bit masks: 7 without the bit of value 2 is 5.
    EXPECT_EQ(SnapToVideoPref, 5);
    EXPECT_EQ(SnapToAudioPref, 3);
    EXPECT_EQ(SnapToMoveStrengthwSHIFT, 50);

    Converse([] { OpenDragDropPrefsDialog(nullptr); },
             {Press(IDC_DROP_AT_BEGINNING), Press(IDC_DROP_FILM_STYLE), Submit(IDC_DROP_STILL, "12")});
    EXPECT_EQ(AddTansAtEnd, 0);
    EXPECT_EQ(AddTransFilmStyle, 1);
    EXPECT_EQ(DefaultSingleFrameLength, 12);

    // A value other than the expected 10 is set first, which shows that the empty field yields 10
    // and neither keeps the 3 nor stores 0.
    AutoSaveOn = 3;
    RunDialog("MISCPREF", MiscPrefDlgProc, {Press(IDC_MISC_LAST_PROJECT), Submit(IDC_MISC_AUTOSAVE, "")});
    EXPECT_EQ(LoadLastProject, 1);
    EXPECT_EQ(AutoSaveOn, 10);

    ScrubImageSizeFactor = 4;
    RunDialog("SCRUBSETTINGSDIALOG", ScrubSettingsDlgProc, {Press(IDC_SCRUB_TRIM_NOTHING), Press(IDOK)});
    EXPECT_EQ(PreviewWhileTrim, 0);
    EXPECT_EQ(ScrubImageSizeFactor, 1) << "without an external monitor previews are full size";
}

// The crop goes to the item handed to the dialog, although it is not selected, and to the selected
// items whose source has an image format for the final files. The sound source has none, so its
// item keeps 0.
TEST_F(DialogsTest, CropReachesTheSelectedItemsThatHavePictures) {
    SourceStruct film, sound;
    film.ImageFormats[kFinalFiles].emplace_back();
    ItemStruct given, picture, audio;
    picture.Source = &film;
    audio.Source = &sound;
    const media::ScopedValue selection(SelectedItems, ItemList({&picture, &audio}));
    Converse([&] { OpenNarrowImageDialog(nullptr, &given); }, {Submit(IDC_CROP_HORIZONTAL, "24")});
    EXPECT_EQ(given.CropH, 24);
    EXPECT_EQ(picture.CropH, 24);
    EXPECT_EQ(audio.CropH, 0);
}

// Edits take effect while the dialog is still open, so Cancel has to put the earlier values back.
// The normal spacing is raised from 5 to its minimum of 10, and the wide one must stay above it,
// which turns the 10 typed there into 11.
TEST_F(DialogsTest, TimelineSettingsActAtOnceAndCancelTakesThemBack) {
    RunDialog("TIMELINE_SETTINGS", TimelineSettingsDlgProc, {[](Form form) {
                  form.SetText(IDC_TIMELINE_NORMAL, "5");
                  form.SetText(IDC_TIMELINE_WIDE, "10");
                  form.Click(IDC_TIMELINE_FRAMES);
                  EXPECT_EQ(PixelsBetweenTimelineLabels, 10);
                  EXPECT_EQ(form.GetText(IDC_TIMELINE_WIDE), "11");
                  EXPECT_FALSE(VideoInSMPTE);
                  form.Click(IDCANCEL);
              }});
    EXPECT_EQ(PixelsBetweenTimelineLabels, 80);
    EXPECT_EQ(WidePixelsBetweenTimelineLabels, 240);
    EXPECT_TRUE(VideoInSMPTE);
}

// The start is rounded to the nearest second and kept in milliseconds. At 30 frames a second, 12
// seconds and 18 frames are 12.6 s and become 13000, while frame 372 is 12.4 s and becomes 12000.
TEST_F(DialogsTest, TheTimelineStartsOnAWholeSecond) {
    VideoOn[kFinalFiles] = AudioOn[kFinalFiles] = 0;
    RunDialog("TIMELINE_SETTINGS", TimelineSettingsDlgProc, {Submit(IDC_TIMELINE_START, "0:00:12:18")});
    EXPECT_EQ(TimelineOffset, 13000);
    RunDialog("TIMELINE_SETTINGS", TimelineSettingsDlgProc,
              {Press(IDC_TIMELINE_FRAMES), Submit(IDC_TIMELINE_START, "372")});
    EXPECT_EQ(TimelineOffset, 12000);
}

// The length is stored in milliseconds but can be shown in frames. One second shows as 30 frames,
// three steps up make 33, and 33 / 30 s is stored as 1100. The choice of frames belongs to this
// dialog and leaves VideoInSMPTE as it was.
TEST_F(DialogsTest, TheTrimAreaConvertsAndStepsByFrames) {
    RunDialog("TRIM_PREF", TrimPrefDlgProc, {[](Form form) {
                  form.Click(IDC_TRIM_AREA_FRAMES);
                  EXPECT_EQ(form.GetInt(IDC_TRIM_AREA_LENGTH), 30);
                  for (int i = 0; i < 3; ++i) SendMessageA(form.Hwnd(), WM_VSCROLL, SB_LINEUP, 0);
                  form.Click(IDOK);
              }});
    EXPECT_EQ(AreaLength, 1100);
    EXPECT_TRUE(VideoInSMPTE);
}

// The scroll bar counts tenths of a decibel from -20, so 20 dB is position 400 and -3.5 dB is
// (-3.5 + 20) * 10 = 165. The page left and the two lines right move it down by 8 in total, to
// 157, which is -4.3 dB.
TEST_F(DialogsTest, MasterGainKeepsItsFieldAndScrollBarInStep) {
    RunDialog("MASTERGAIN", MasterGainDlgProc, {[](Form form) {
                  form.SetText(IDC_GAIN_DB, "25");
                  EXPECT_EQ(form.GetText(IDC_GAIN_DB), "20");
                  EXPECT_EQ(form.Send(IDC_GAIN_SCROLL, SBM_GETPOS), 400);
                  form.SetText(IDC_GAIN_DB, "-3.5");
                  EXPECT_EQ(form.Send(IDC_GAIN_SCROLL, SBM_GETPOS), 165);
                  for (const int code : {SB_PAGELEFT, SB_LINERIGHT, SB_LINERIGHT})
                      SendMessageA(form.Hwnd(), WM_HSCROLL, code, 0);
                  form.Click(IDOK);
              }});
    EXPECT_DOUBLE_EQ(MasterGain, -4.3);
}

TEST_F(DialogsTest, CancellingTheSchemeDialogRestoresEverything) {
    win::Register({kFakeInterfaceClass, FakeInterfaceWndProc});
    LoadStartupScheme();
    // Set after loading, since the startup scheme would overwrite these values.
    MainWindowsRGB = RGB(160, 160, 164);
    ContrastVar = 2;
    // The tuple holds copies, so a call made before the dialog opens is a true snapshot to compare
    // with later.
    const auto state = [] {
        return std::tuple(ButtonBackRGB, ContrastVar, BackgroundBMPFile, SolidColorBackground);
    };
    const auto before = state();
    RunDialog("INTERFACE", InterfaceDlgProc, {[&](Form form) {
                  form.Send(IDC_SCHEME_CONTRAST, WM_KEYDOWN, VK_END);
                  // Each channel goes 0.3 of the way to white, so the button face becomes RGB(188,
                  // 188, 191) before OK is ever pressed.
                  EXPECT_EQ(ButtonBackRGB, ShadeColor(MainWindowsRGB, 0.3f));
                  form.Click(IDC_SCHEME_SOLID);
                  // Takes the place of choosing a picture by hand; Cancel must undo this as well.
                  BackgroundBMPFile = "browsed.bmp";
                  form.Click(IDCANCEL);
              }});
    EXPECT_EQ(state(), before);
}

// Each refusal leaves the dialog open for the next pair of names, until the last pair is accepted.
// Plain names are put into the folders that the two strings hold at the start, while a full path
// is taken as it is.
TEST_F(DialogsTest, ExportRefusesMissingEqualAndOverlongNames) {
    for (const char* folder : {"v", "a", "b"}) CreateDirectoryA(test::Scratch(folder).c_str(), nullptr);
    std::string video = test::Scratch("v\\"), audio = test::Scratch("a\\");
    const std::string other = test::Scratch("b\\a.wav");
    const auto both = [](std::string videoName, std::string audioName) -> Step {
        // Captures by copy, because the step runs after both() has returned and its parameters are
        // gone.
        return [=](Form form) {
            form.SetText(IDC_EXPORT_VIDEO_NAME, videoName);
            Submit(IDC_EXPORT_AUDIO_NAME, audioName)(form);
        };
    };
    // Without an extension the writer gives the name one: that too must fit in MAX_PATH.
    const std::string longest(MAX_PATH - 1 - video.size() - 4, 'v');
    // With a folder of 40 characters, longest has 260 - 1 - 40 - 4 = 215, so one more character is
    // too many. The equal pair differs in case and in having a folder, so the comparison has to
    // work on full paths and ignore case. The folder "gone" is deliberately not among those
    // created above.
    Converse(
        [&] { EXPECT_EQ(OpenExportFileDialog(nullptr, video, audio), IDOK); },
        {both("", "a.wav"), Dismiss(Text::VideoFileNameMissing), both("v.avi", ""),
         Dismiss(Text::AudioFileNameMissing), both("v.avi", video + "V.AVI"), Dismiss(Text::ExportPathsEqual),
         both(std::string(995, 'v'), "a.wav"), Dismiss(Text::ExportPathTooLong), both(longest + "v", "a.wav"),
         Dismiss(Text::ExportPathTooLong), both("v.avi", test::Scratch("gone\\a.wav")),
         Dismiss(Text::OutputFolderMissing), both(longest, other)});
    EXPECT_EQ(video, test::Scratch("v\\") + longest);
    EXPECT_EQ(audio, other);
}

// Interleaving puts the sound into the video file, which disables the audio name. Switching video
// off must end interleaving and free that field, or the last step could not name a sound file.
TEST_F(DialogsTest, InterleavingNeedsVideo) {
    test::LoadHost();
    std::string video, audio;
    Converse([&] { OpenExportFileDialog(nullptr, video, audio); },
             {[](Form form) {
                  form.Pick(IDC_EXPORT_VIDEO_WRITER, PositionOfInterleavingWriter());
                  EXPECT_GT(ExportVideoFormat.Width, 0);
                  form.Click(IDC_EXPORT_INTERLEAVE);
                  EXPECT_TRUE(AudioTypeIsVideoType);
                  EXPECT_FALSE(IsWindowEnabled(form.Item(IDC_EXPORT_AUDIO_NAME)));
                  form.Click(IDC_EXPORT_VIDEO);
              },
              Submit(IDC_EXPORT_AUDIO_NAME, "sound.wav")});
    EXPECT_FALSE(AudioTypeIsVideoType);
    EXPECT_EQ(audio, "sound.wav");
}

TEST_F(DialogsTest, TheStartUpDialogTakesTheSavedDevicesAndLeavesTheRecordersAlone) {
    test::LoadHost();
    // The last device is saved, so that a dialog which simply chose the first one would fail
    // wherever several are listed.
    const Device writer = ListDevices(DeviceKind::Writing, true).back();
    const std::string recorder = ListDevices(DeviceKind::Recording, false).at(0).id;
    AudioRecorderID[kFinalFiles] = recorder;
    // A marker that belongs to no real device: if the dialog stored a recorder, it would overwrite
    // this text.
    AudioRecorderIID[kFinalFiles] = "untouched";
    WriteSettings("[COMPOSITION]\nVideoWritingDeviceID=" + writer.id +
                  "\nVideoWritingImplementationId=" + writer.iid + "\n");
    RunDialog("SETSETTINGS_STARTUP", SetSettingsDlgProc,
              {[&](Form form) { EXPECT_EQ(form.GetText(IDC_DEVICES_VIDEO_WRITER), writer.name); },
               Press(IDC_DEVICES_AUDIO_ON), Press(IDC_DEVICES_DO_NOT_SHOW), Press(IDOK)},
              1);

    EXPECT_EQ(VideoWriterID[kFinalFiles], writer.id);
    EXPECT_GT(VideoWritingFormats[kFinalFiles].Width, 0);
    EXPECT_EQ(VideoRecordingFormats[kFinalFiles].Width, VideoWritingFormats[kFinalFiles].Width);
    EXPECT_EQ(AudioRecorderIID[kFinalFiles], "untouched");
    EXPECT_FALSE(AudioOn[kFinalFiles]);
    // The fallback is 1, so a key that was not written fails the test too.
    EXPECT_EQ(OpenIni()->GetInt("COMPOSITION", "ShowNewProjSettings", 1), 0);
}

}  // namespace
}  // namespace corvel
