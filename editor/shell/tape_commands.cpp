// The commands that capture from and print to tape. The tape library runs its window on a thread of its own
// and reports the end through a callback; until then the editor's windows stay disabled.
#include <memory>
#include <optional>

#include "callback/include/texts.h"
#include "callback/texts/bins.h"
#include "callback/texts/settings.h"
#include "callback/texts/shell.h"
#include "editor/base/program.h"
#include "editor/bins/bin_window.h"
#include "editor/bins/capture_dialogs.h"
#include "editor/bins/monitors/monitor.h"
#include "editor/bins/monitors/preview.h"
#include "editor/capture/capture.h"
#include "editor/composition/item_windows.h"
#include "editor/composition/sections.h"
#include "editor/engine/effect_host.h"
#include "editor/engine/export.h"
#include "editor/engine/playback.h"
#include "editor/engine/playlists.h"
#include "editor/model/device_formats.h"
#include "editor/model/edit_state.h"
#include "editor/model/project.h"
#include "editor/model/tape_sources.h"
#include "editor/settings/app_dialog.h"
#include "editor/settings/devices.h"
#include "editor/settings/directories.h"
#include "editor/settings/messages.h"
#include "editor/settings/preferences.h"
#include "editor/shell/command_dispatch.h"
#include "editor/shell/command_steps.h"
#include "libs/media/scope_exit.h"
#include "libs/media/text.h"
#include "libs/win/dialog.h"
#include "libs/win/module.h"
#include "libs/win/window.h"
#include "pluginhost/include/vxfile.h"

namespace corvel {
namespace {

constexpr char kBinSection[] = "BINS - COMMON SETTINGS";
constexpr char kNtscDvWriter[] = "6EC13B7F-E798-48b3-9648-8A14917005A4";
constexpr char kPalDvWriter[] = "FA628F99-3F9F-40a0-A243-C52D32B99F1B";

// What IDM_CAPTURE_FINISHED points to after a batch capture.
using CapturedClips = std::span<const BatchCaptureRecord>;

// The exported file of a DV print, while that runs.
std::string TempPrintFile;

// A tape job opens its deck and recorders on this thread before its window exists, and what they tell the
// user must stay in front: so the editor's windows are disabled only once the tape window is open.
bool TapeStarting = false;
// The job called back within its start: there is no window to wait for.
bool TapeEndedInStart = false;
// The tape window runs on a thread of its own, so a click on the editor's windows, which are disabled for
// it, must bring it back to the front as it would a modal box of this thread.
std::optional<win::ModalKeptInFront> TapeInFront;

// Call with what the tape library's export answered. `finished` hands the editor back when no window came.
void OpenTapeWindow(HWND window, UINT finished) {
    TapeStarting = false;
    if (std::exchange(TapeEndedInStart, false)) return;
    DisableAppWindows();
    BusyWindow = window;
    if (window) {
        TapeInFront.emplace(window);
        // A deck's reader may have warned over the editor while the window was being opened.
        win::HandBoxesTo(window);
    } else {
        PostCommand(finished);
    }
}

// The end of a tape job, or of a capture.
void GiveEditorBack() {
    BusyWindow = nullptr;
    TapeInFront.reset();
    if (TapeStarting) {
        TapeEndedInStart = true;
    } else {
        EnableAppWindows();
    }
}

// Both callbacks come on the tape library's thread.
int BatchClipCapturedCallback(BatchCaptureRecord* records, int count, int) {
    const CapturedClips clips(records, records ? count : 0);
    SendCommand(IDM_CAPTURE_FINISHED, reinterpret_cast<LPARAM>(&clips));
    return 1;
}

int PrintToTapeDoneCallback(int) {
    PostCommand(IDM_PRINT_TO_TAPE_FINISHED);
    return 1;
}

bool RaiseOpenTapeWindow() {
    if (BusyWindow) SetForegroundWindow(BusyWindow);
    return BusyWindow != nullptr;
}

// The recorder's, else the writer's; below 1 when neither has one.
double TapeFrameRate() {
    const auto rate = [](const ImageFormatStruct& format) {
        return format.Scale ? static_cast<double>(format.Rate) / format.Scale : 0.0;
    };
    const double recorder = rate(VideoRecordingFormats[CurrentQuality]);
    return recorder >= 1 ? recorder : rate(VideoWritingFormats[CurrentQuality]);
}

void Capture() {
    if (ReleaseDevicesAndItems()) OpenCaptureDialog(MainWindow);
}

// A bin window passes its record with the command; anything else means the root.
bool ChooseCaptureBin(LPARAM binRecord) {
    const auto ini = OpenIni();
    BinRef bin{MyLoadString(Text::RootBin), kRootBinPath, ini->GetBool(kBinSection, "Recurse", true)};
    for (const BinWindowRecord* record : BinWindows) {
        if (reinterpret_cast<LPARAM>(record) != binRecord) continue;
        bin.title = win::WindowText(record->window);
        bin.path = record->view.binPath;
    }
    const bool ask = ini->GetBool("COMPOSITION", "ShowBatchCaptureBinSettings", true);
    if (ask && !RunBinSelectorDialog(MainWindow, bin.recurse)) return false;

    CaptureBin = bin;
    ini->SetString(kBinSection, "CaptureBinName", bin.title.empty() ? " " : bin.title.c_str());
    ini->SetString(kBinSection, "CaptureBinDirectory", bin.path.c_str());
    ini->SetBool(kBinSection, "Recurse", bin.recurse);
    return true;
}

void FinishCapture(CommandCall& call) {
    if (call.lParam) UpdateCapturedItems(*reinterpret_cast<const CapturedClips*>(call.lParam));
    GiveEditorBack();
    ShowChangedSources();
    if (!VideoPlaylist.IsOpen()) RefreshPlayback(kPreviewAreaStartMs, kPlaylistEndMs, true);
    if (!AudioPlaylist.IsOpen()) RefreshPlayback(kPreviewAreaStartMs, kPlaylistEndMs, false);
    RebuildComposition();
}

void StartBatchCapture(CommandCall& call) {
    const auto start = FIND_EXPORT(TapelogModule, BatchCapture);
    if (!start) return Capture();
    if (RaiseOpenTapeWindow() || TapeFrameRate() < 1) return;
    if (!ChooseCaptureBin(call.lParam) || !ReleaseDevicesAndItems()) return;
    auto records = BuildBatchCaptureList(CaptureBin);
    if (!records) return;

    // The tape window reads these for as long as it is open.
    static std::optional<DirectoryPointers> videoFolders, audioFolders;
    const int q = CurrentQuality;
    videoFolders.emplace(VideoDirectories[q]);
    audioFolders.emplace(AudioDirectories[q]);
    // A medium without a recorder that the host knows ("NONE") is left out whole.
    const bool withVideo = VideoOn[q] && EXAVFILE_FindRecordingDevice(VideoRecorderID[q].c_str());
    const bool withAudio = AudioOn[q] && EXAVFILE_FindRecordingDevice(AudioRecorderID[q].c_str());
    const auto video = [withVideo](const std::string& id) { return withVideo ? id.c_str() : nullptr; };
    const auto audio = [withAudio](const std::string& id) { return withAudio ? id.c_str() : nullptr; };

    TapeStarting = true;
    const HWND window = start(
        MainWindow, records->data(), static_cast<int>(records->size()), BatchClipCapturedCallback,
        video(VideoWriterID[q]), VideoWriterIID[q].c_str(), &VideoWritingFormats[q], videoFolders->Get(),
        video(VideoRecorderID[q]), VideoRecorderIID[q].c_str(), &VideoRecordingFormats[q],
        audio(AudioWriterID[q]), AudioWriterIID[q].c_str(), &AudioWritingFormats[q], audioFolders->Get(),
        audio(AudioRecorderID[q]), AudioRecorderIID[q].c_str(), &AudioRecordingFormats[q], PlaybackMonitor(),
        PercentDrivesAllowedToBeFull, ProjectName.c_str(), AppInstance, static_cast<float>(TapeFrameRate()));
    OpenTapeWindow(window, IDM_CAPTURE_FINISHED);
}

std::string DvWriter() {
    const std::string& chosen = VideoWriterID[CurrentQuality];
    if (media::EqualNoCase(chosen, kNtscDvWriter) || media::EqualNoCase(chosen, kPalDvWriter)) return chosen;
    return TapeFrameRate() >= 29.97 ? kNtscDvWriter : kPalDvWriter;
}

bool ExportForDvPrint(int startMs, int endMs) {
    const int q = CurrentQuality;
    const auto refuse = [](TextId why) {
        AppMessageBox(why, MyLoadString(Text::DvPrintToTape), {}, MB_OK);
        return false;
    };
    if (!VideoOn[q]) return refuse(Text::DvPrintNeedsVideo);
    const std::string path = FirstDirectory(VideoDirectories[q]) + MyLoadString(Text::TempPrintFileName);
    if (path.size() >= MAX_PATH) return refuse(Text::PathTooLong);

    const media::ScopedValue quality(RenderQuality, kFinalQuality);
    const ExportResult result = ExportComposition({.writerId = DvWriter(),
                                                   .writerIid = DvWriter(),
                                                   .videoFormat = VideoWritingFormats[q],
                                                   .audioFormat = AudioWritingFormats[q],
                                                   .startMs = startMs,
                                                   .endMs = endMs,
                                                   .path = path,
                                                   .video = true,
                                                   .audio = AudioOn[q] != 0,
                                                   .forUser = true});
    if (result == ExportResult::Incomplete) DeleteFileA(path.c_str());
    if (result != ExportResult::Written) return refuse(Text::DvPrintFailed);
    TempPrintFile = path;
    return true;
}

// Some devices want their playlists opened anew before and after a real-time print.
bool ResetPlaylistsForTape(bool tapeOpen) {
    const bool video = VideoPlaylist.info.Flags & PlaylistFlag::kReopenAroundPrint;
    const bool audio = AudioPlaylist.info.Flags & PlaylistFlag::kReopenAroundPrint;
    return !(video || audio) || ResetPlaylists(video, audio, tapeOpen);
}

void PrintToTape(UINT id) {
    const auto start = FIND_EXPORT(TapelogModule, ToTapedeck);
    if (!start || StopIfMoving() || RaiseOpenTapeWindow() || !CancelPreviewRequests()) return;
    const bool all = id == IDM_PRINT_TO_TAPE_ALL || id == IDM_DV_PRINT_ALL;
    const bool viaFile = id == IDM_DV_PRINT_ALL || id == IDM_DV_PRINT_SELECTION;
    const int startMs = all ? CompositionStartMs() : SelectionStart;
    const int endMs = all ? CompositionEndMs() : SelectionEnd;
    if (endMs <= startMs || !EnsurePlaylistsCurrent()) return;

    SetPlayRange(startMs, endMs);
    const bool ready =
        viaFile ? ExportForDvPrint(all ? 0 : startMs, SnapToFrame(endMs)) : ResetPlaylistsForTape(true);
    if (!ready) return;
    PlaylistsCurrent = true;
    ForgetCurrentItem();

    const int q = CurrentQuality;
    const bool video = VideoOn[q];
    const bool audio = AudioOn[q];
    TapeStarting = true;
    const HWND window =
        start(MainWindow, PrintToTapeDoneCallback, video ? VideoPlaylist.module : nullptr,
              video ? VideoPlaylist.handle : nullptr, video ? &VideoWritingFormats[q] : nullptr,
              MsToFrames(startMs), MsToFrames(endMs - startMs), audio ? AudioPlaylist.module : nullptr,
              audio ? AudioPlaylist.handle : nullptr, audio ? &AudioWritingFormats[q] : nullptr,
              MsToSamples(startMs), MsToSamples(endMs - startMs), PlaybackMonitor(),
              MsToFrames(TimelineOffset), AppInstance, 0, TempPrintFile.c_str());
    OpenTapeWindow(window, IDM_PRINT_TO_TAPE_FINISHED);
}

void FinishPrint() {
    GiveEditorBack();
    if (TempPrintFile.empty()) {
        ResetPlaylistsForTape(false);
    } else {
        DeleteFileA(std::exchange(TempPrintFile, {}).c_str());
    }
}

void Consolidate() {
    if (!RunConsolidateDialog(MainWindow)) return;
    int deletion = IDNO;
    if (DeleteOrigFiles) deletion = AskMessage(Text::DeleteOriginalFiles, MB_YESNOCANCEL | MB_ICONSTOP);
    if (deletion == IDCANCEL || !ReleaseDevicesAndItems()) return;
    DestroyItemWindows();
    RelinkSources({.deleteOriginals = deletion == IDYES,
                   .keepUnchanged = DontDeleteUnchanged != 0,
                   .trimsNotInComp = IncludeEditsInLibOnly != 0,
                   .trimsInComp = IncludeEditsInLibOnlyWithComp != 0,
                   .leadIn = UpdateLeadInFrames,
                   .leadOut = UpdateLeadOutFrames});
    RebuildComposition();
    ShowChangedSources();
}

}  // namespace

CommandGroup TapeCommands() {
    static const CommandEntry commands[] = {
        {IDM_CAPTURE, kStopFirst, Capture},
        {IDM_BATCH_CAPTURE, kStopFirst, StartBatchCapture},
        {IDM_CAPTURE_FINISHED, kKeepPlaying, FinishCapture},
        {{IDM_PRINT_TO_TAPE_ALL, IDM_PRINT_TO_TAPE_SELECTION}, kKeepPlaying, PrintToTape},
        {{IDM_DV_PRINT_ALL, IDM_DV_PRINT_SELECTION}, kKeepPlaying, PrintToTape},
        {IDM_PRINT_TO_TAPE_FINISHED, kKeepPlaying, FinishPrint},
        {IDM_CONSOLIDATE, kStopFirst, Consolidate},
    };
    return commands;
}

}  // namespace corvel
