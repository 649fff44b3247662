// The commands that export the composition, pre-render it, and choose between final and thumbnail files.
#include "callback/texts/shell.h"
#include "editor/base/abort.h"
#include "editor/bins/bin_contents.h"
#include "editor/bins/bin_window.h"
#include "editor/bins/monitors/preview.h"
#include "editor/capture/capture.h"
#include "editor/composition/item_windows.h"
#include "editor/composition/time_ruler.h"
#include "editor/dialogs/settings_dialogs.h"
#include "editor/engine/device_setup.h"
#include "editor/engine/effect_host.h"
#include "editor/engine/export.h"
#include "editor/engine/playback.h"
#include "editor/engine/playlists.h"
#include "editor/engine/rendered.h"
#include "editor/model/device_formats.h"
#include "editor/model/edit_state.h"
#include "editor/model/item_lifecycle.h"
#include "editor/model/project.h"
#include "editor/model/source_change.h"
#include "editor/model/thumbnails.h"
#include "editor/model/undo.h"
#include "editor/settings/devices.h"
#include "editor/settings/directories.h"
#include "editor/settings/messages.h"
#include "editor/settings/preferences.h"
#include "editor/shell/command_dispatch.h"
#include "editor/shell/command_steps.h"
#include "libs/media/scope_exit.h"

namespace corvel {
namespace {

// One output file on its way through an export. PlanExport fills the request, Export adds the
// result and the path really written, and ReportExport and TakeIntoProject read both.
struct ExportedFile {
    ExportRequest request;
    ExportResult result = ExportResult::Nothing;
    bool addToBin = true;
};

// One file with the video and perhaps the audio, one with the audio alone, or both.
std::vector<ExportedFile> PlanExport(bool selectionOnly, const std::string& videoPath,
                                     const std::string& audioPath) {
    // Each planned file gets the same formats and range. Without a selection the range starts at
    // 0, not at the first item, and its end is snapped to a frame.
    const auto file = [&](const std::string& writerId, const std::string& writerIid, const std::string& path,
                          bool video, bool audio) {
        return ExportedFile{{.writerId = writerId,
                             .writerIid = writerIid,
                             .videoFormat = ExportVideoFormat,
                             .audioFormat = ExportAudioFormat,
                             .startMs = selectionOnly ? SelectionStart : 0,
                             .endMs = selectionOnly ? SelectionEnd : SnapToFrame(CompositionEndMs()),
                             .path = path,
                             .video = video,
                             .audio = audio,
                             .forUser = true}};
    };
    // With video, audio and AudioTypeIsVideoType all set, one file holds both; without that flag
    // there are two files. Audio alone still gets its own file when the flag is set, because
    // interleaving needs video. With neither medium the plan is empty.
    const bool interleaved = ExportHasVideo && ExportHasAudio && AudioTypeIsVideoType;
    std::vector<ExportedFile> files;
    if (ExportHasVideo) {
        files.push_back(file(ExportVideoWriterID, ExportVideoWriterIID, videoPath, true, interleaved));
    }
    if (ExportHasAudio && !interleaved) {
        files.push_back(file(ExportAudioWriterID, ExportAudioWriterIID, audioPath, false, true));
    }
    return files;
}

// Sorts the paths into at most two boxes, failures first. Declined files are left out, while any
// other result that is not Written counts as failed, Nothing included.
void ReportExport(const std::vector<ExportedFile>& files) {
    std::string failed;
    std::string written;
    for (const ExportedFile& file : files) {
        if (file.result == ExportResult::Declined) continue;
        std::string& paths = file.result == ExportResult::Written ? written : failed;
        paths += "\n" + file.request.path;
    }
    if (!failed.empty()) AppMessageBox(Text::RenderingFailed, {}, failed, kMessageNotice);
    if (!written.empty()) AppMessageBox(Text::RenderingCompleted, {}, written, kInformationBox);
}

// The first item of the source that now stands for a complete file, or null.
ItemStruct* TakeIntoProject(const ExportedFile& file) {
    // An incomplete file passes this test, because items of the project may already use that path
    // and their readers must be reopened on what is there now.
    if (file.result == ExportResult::Nothing || file.result == ExportResult::Declined) return nullptr;
    const bool complete = file.result == ExportResult::Written;
    SourceStruct* source = FindSourceByName(file.request.path, Library);
    if (source && !source->Items.empty()) {
        ClearUndo();
        ReopenItemReaders(source->Items[0], file.request.writerId, file.request.path);
    } else if (complete && file.addToBin) {
        source = AddMediaFile(file.request.writerId, file.request.path, FrontmostBinWindow(),
                              file.request.video, file.request.audio);
    }
    // A partly written file gives null even if its source was found, so Export cannot link its
    // item.
    return source && complete ? ItemListAt(source->Items, 0) : nullptr;
}

void Export(UINT id) {
    if (VideoOn[CurrentQuality] && !EnsureHiddenItem(Zone::Background, true)) return;
    std::string videoPath = FirstDirectory(VideoDirectories[CurrentQuality]);
    std::string audioPath = FirstDirectory(AudioDirectories[CurrentQuality]);
    if (OpenExportFileDialog(MainWindow, videoPath, audioPath) != IDOK || !CancelPreviewRequests()) return;

    std::vector<ExportedFile> files = PlanExport(id == IDM_EXPORT_SELECTION, videoPath, audioPath);
    for (ExportedFile& file : files) {
        // Reset for each file, so that an abort during the video file does not carry over to the
        // audio file. RenderQuality is restored at the end of each round.
        AbortFlag = false;
        const media::ScopedValue quality(RenderQuality, kFinalQuality);
        std::string writtenPath;  // the writer may add an extension
        file.result = ExportComposition(file.request, &file.addToBin, &writtenPath);
        // From here on the request holds the real name, which the report shows and
        // FindSourceByName looks up.
        if (!writtenPath.empty()) file.request.path = writtenPath;
    }
    ReportExport(files);

    std::vector<ItemStruct*> items;
    for (const ExportedFile& file : files) {
        if (ItemStruct* item = TakeIntoProject(file)) items.push_back(item);
    }
    // PlanExport makes at most two files, so two items mean that video and audio were written
    // separately and both stand in the project. If one of them failed, the other stays unlinked.
    if (items.size() == 2) LinkPartner(items[0], items[1]);
    RebuildTimeline();
    RefreshBinWindows(false);
}

void RenderAll() {
    if (StopIfMoving() || CompositionEndMs() == 0) return;
    if (!PlaylistsCurrent) ClosePlaylists();
    SetPlayRange(CompositionStartMs(), CompositionEndMs());
    // The range is read back from VideoPlayStart and VideoPlayEnd, so SetPlayRange has to come
    // first. The playlists are marked as current only if the rebuild succeeds.
    if (RebuildEnabledPlaylists(VideoPlayStart, VideoPlayEnd, {.refused = RefusedRanges::Prerender})) {
        PlaylistsCurrent = true;
    }
}

// The last argument picks the medium: false refreshes audio, true refreshes video.
void ClearRendering(int startMs, int endMs) {
    RefreshPlayback(startMs, endMs, false);
    RefreshPlayback(startMs, endMs, true);
}

void ClearAllRendering() {
    if (AskMessage(Text::ClearAllRendering, MB_YESNO | MB_ICONSTOP) != IDYES) return;
    // The kept renders go first, then both media are refreshed up to the end of the playlist, not
    // just to the end of the composition.
    FreeLibraryList(KeptVideoRenders, true);
    FreeLibraryList(KeptAudioRenders, true);
    ClearRendering(0, kPlaylistEndMs);
}

void UseQuality(UINT id) {
    const int quality = id == IDM_USE_THUMBNAIL_FILES ? kThumbnailFiles : kFinalFiles;
    // Nothing is switched if the choice is already in force or the preview requests cannot be
    // cancelled; the menu ticks are then set again to match CurrentQuality.
    if (quality == CurrentQuality || !CancelPreviewRequests()) return CheckQualityCommands();
    // CurrentQuality is the index into the per-quality tables, such as VideoOn and
    // VideoDirectories, so it must change before the playlists are reopened.
    CurrentQuality = quality;
    CheckQualityCommands();
    ReopenPlaylists();
    RebuildTimeline();
}

void ToggleOpenFiles(UINT id) {
    if (!CancelPreviewRequests()) return;
    // The two preferences are independent, so both can be on at once, unlike the choice in
    // UseQuality. The flag flips before the refreshes below so that they work with its new value.
    TogglePreference(id == IDM_OPEN_FINAL_FILES ? OpenFinals : OpenThumbnails, id);
    RefreshAllThumbnails();
    RetimeSourceItems();
    ReopenPlaylists();
    ShowChangedSources();
}

void CreateThumbnails() {
    OpenThumbnailDialog();
    // If the playlists are still current after the dialog, there is nothing to show or rebuild.
    if (PlaylistsCurrent) return;
    ShowChangedSources();
    RebuildComposition();
}

}  // namespace

// Paired ids share one handler, which tells them apart by the id it receives. RenderAll is the one
// entry with kKeepPlaying; it calls StopIfMoving itself.
CommandGroup RenderCommands() {
    static const CommandEntry commands[] = {
        {{IDM_EXPORT_SELECTION, IDM_EXPORT_ALL}, kStopFirst, Export},
        {IDM_RENDER_ALL, kKeepPlaying, RenderAll},
        {IDM_CLEAR_RENDERING_SELECTION, kStopFirst, [] { ClearRendering(SelectionStart, SelectionEnd); }},
        {IDM_CLEAR_RENDERING_ALL, kStopFirst, ClearAllRendering},
        {{IDM_USE_THUMBNAIL_FILES, IDM_USE_FINAL_FILES}, kStopFirst, UseQuality},
        {{IDM_OPEN_THUMBNAIL_FILES, IDM_OPEN_FINAL_FILES}, kStopFirst, ToggleOpenFiles},
        {IDM_CREATE_THUMBNAILS, kStopFirst, CreateThumbnails},
    };
    return commands;
}

}  // namespace corvel
