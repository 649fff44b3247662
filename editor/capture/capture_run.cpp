/*
 * Carries one recording from opened files to library items. The calls come in order: Prepare opens
 * the files, adds them to the recorders and queues these, Start sets them going, Poll reports on
 * them, and Finish stops, closes and takes the files in. The destructor undoes whatever has not
 * been finished, so a failed step just returns false. Each File's handle and added mark, together
 * with queued_ and released_, record what is still to be undone and are cleared as it is done,
 * which makes repeated cleanup harmless.
 */
#include "editor/capture/capture_run.h"

#include <algorithm>

#include "callback/texts/capture.h"
#include "callback/texts/engine.h"
#include "editor/capture/clip_names.h"
#include "editor/model/device_formats.h"
#include "editor/model/hooks.h"
#include "editor/model/source_change.h"
#include "editor/model/source_opening.h"
#include "editor/settings/messages.h"
#include "libs/media/path.h"
#include "libs/media/text.h"
#include "pluginhost/include/vxfile.h"

namespace corvel {
namespace {

// The answer of a device that has told the user itself.
constexpr int kAlreadyReported = -1;

// Goes through milliseconds: at 25 frames a second and 48000 Hz, 50 frames are 2000 ms and 96000
// samples. A length of 0 stays 0.
int SamplesOf(int frames) {
    return MsToSamplesAt(VideoWritingFormats[CurrentQuality], AudioWritingFormats[CurrentQuality],
                         FramesToMs(frames));
}

// Returns false so that a caller can report and fail in one statement.
bool Refuse(TextId reason, const std::string& subject = MyLoadString(Text::CaptureSubject)) {
    AppMessageBox(reason, subject, {}, kMessageBase);
    return false;
}

void Reopen(SourceStruct* source) {
    // A source that is already open is passed over, so TakeIntoLibrary and ReopenSources may both
    // come to the same one. One without items has nothing through which to open its readers.
    if (source->Open[CurrentQuality] || source->Items.empty()) return;
    ReopenItemReaders(source->Items[0], source->ReaderDeviceID[CurrentQuality],
                      source->FileName[CurrentQuality]);
}

void MakePartners(ItemStruct* video, ItemStruct* audio) {
    // Both must have the same length to be partners, so the longer is cut at its end. With 10000
    // ms of video and 9960 ms of audio, the excess is 40 and the video's end moves by -40 ms.
    const int excessMs = video->Length() - audio->Length();
    if (excessMs != 0) hooks::TrimItemOut(excessMs > 0 ? video : audio, -std::abs(excessMs));
    LinkPartner(audio, video);
}

}  // namespace

CaptureRun::CaptureRun(const Recorders& recorders, std::string videoPath, std::string audioPath,
                       int lengthFrames)
    : recorders_(recorders), lengthFrames_(lengthFrames) {
    // The video goes first, and Finish relies on that when it pairs the two items. Interleaved
    // sound needs no entry of its own.
    if (recorders.CaptureVideo) files_.push_back({.video = true, .wantedPath = std::move(videoPath)});
    if (recorders.NeedsAudioFile()) files_.push_back({.video = false, .wantedPath = std::move(audioPath)});
}

// The recorders must stop before their files are removed, and the sources are reopened last, when
// the files have been let go. After Finish the first steps find nothing to do and what remains is
// to turn pass-through on.
CaptureRun::~CaptureRun() {
    Stop();
    for (File& file : files_) Discard(file);
    ReopenSources();
    recorders_.EnableCapturePassThrough(true);
}

// One entry for each recorder that takes part: whether it is the video's.
std::vector<bool> CaptureRun::DrivenMedia() const {
    std::vector<bool> media;
    if (recorders_.CaptureVideo) media.push_back(true);
    if (recorders_.UsesAudioRecorder()) media.push_back(false);
    return media;
}

uint32_t CaptureRun::KindOf(const File& file) const {
    if (!file.video) return RecordFlag::kAudio;
    return recorders_.CaptureInterleaved() ? RecordFlag::kVideoWithAudio : RecordFlag::kVideo;
}

void CaptureRun::ReleaseSources() {
    for (SourceStruct* source : Library) {
        // The wanted path has no extension yet, so names are compared without one and without
        // regard to case: both Clip.avi and clip.wav match "clip" in the same folder.
        const auto mayReplace = [source](const File& file) {
            return media::EqualNoCase(media::WithoutExtension(source->FileName[CurrentQuality]),
                                      file.wantedPath);
        };
        if (!source->IsMedia() || !source->Open[CurrentQuality] || std::ranges::none_of(files_, mayReplace))
            continue;
        CloseSourceReaders(source, CurrentQuality);
        // Holds the sources closed here and no others, so ReopenSources does not open one that was
        // closed before the run.
        released_.push_back(source);
    }
}

void CaptureRun::ReopenSources() {
    // The list is emptied first, so a second call opens nothing.
    for (SourceStruct* source : std::exchange(released_, {})) Reopen(source);
}

bool CaptureRun::Prepare() {
    ReleaseSources();
    for (File& file : files_) {
        if (!OpenFile(file) || !AddFile(file)) return false;
    }
    // Set before the first recorder is queued: if the second one refuses, Stop must still reach
    // the first.
    queued_ = true;
    for (const bool video : DrivenMedia()) {
        const Recorder& recorder = recorders_.Of(video);
        if (!EXAVFILE_QueueRecording(recorder.module, recorder.handle))
            return Refuse(video ? Text::CannotQueueVideoRecorder : Text::CannotQueueAudioRecorder);
    }
    return true;
}

bool CaptureRun::OpenFile(File& file) {
    const bool fits = file.path.Assign(file.wantedPath);
    // Such a recorder creates the file itself, so no writer is opened and the handle stays null.
    if (fits && recorders_.Of(file.video).WritesOwnFiles()) return true;

    // To a writer a count of 0 means that the file lacks the medium.
    const int frames = lengthFrames_ > 0 ? lengthFrames_ : MsToFrames(kOpenEnd);
    OpenFileForWriteStruct request{.Path = &file.path,
                                   .Flags = OpenWriteFlag::kAskBeforeOverwrite | OpenWriteFlag::kRealTime};
    if (file.video) {
        request.FrameCount = frames;
        request.ImageFormat = VideoWritingFormats[CurrentQuality];
    }
    // A video file gets a sample count just when the sound is interleaved with it; a sound file
    // always does.
    if (KindOf(file) != RecordFlag::kVideo) {
        request.SampleCount = SamplesOf(frames);
        request.AudioFormat = AudioWritingFormats[CurrentQuality];
    }
    const WriterTarget writer(file.video, CurrentQuality);
    const int result = !fits ? 0
                             : EXAVFILE_OpenFileForWrite(writer.id.c_str(), writer.iid.c_str(), &file.module,
                                                         &file.handle, &request);
    if (result > 0) return true;
    // A handle left here after a failure would be closed later, and Discard would take the file
    // for one of this run's own and delete it.
    file.handle = nullptr;
    if (result == 0) ShowMessage(Text::CannotWriteFile, file.wantedPath);
    return false;
}

bool CaptureRun::AddFile(File& file) {
    const WriterTarget writer(file.video, CurrentQuality);
    const Recorder& recorder = recorders_.Of(file.video);
    // Unlike the counts given to the writer, a limit of 0 is passed on as it is and means
    // recording without end.
    AddRecordingFileStruct request{
        .Flags = KindOf(file),
        .FrameLimit = file.video ? lengthFrames_ : 0,
        .SampleLimit = KindOf(file) != RecordFlag::kVideo ? SamplesOf(lengthFrames_) : 0,
        .WriterModule = file.module,
        .WriterHandle = file.handle,
        .WriterDeviceID = writer.id.c_str(),
        .WriterDeviceIID = writer.iid.c_str(),
        .Path = &file.path};
    const int result = EXAVFILE_AddRecordingFile(recorder.module, recorder.handle, &request);
    file.added = result >= 0;
    // At -1 the device has already told the user; from -2 downwards the message is shown here.
    if (result < kAlreadyReported) Refuse(Text::CannotAddCaptureFile, file.path.Text());
    return file.added;
}

bool CaptureRun::Start() {
    for (const bool video : DrivenMedia()) {
        const Recorder& recorder = recorders_.Of(video);
        if (EXAVFILE_StartRecording(recorder.module, recorder.handle)) continue;
        // If the second recorder fails, the first is already running. It is stopped before the
        // message, so it does not record on while the box is open.
        Stop();
        return Refuse(video ? Text::CannotStartVideoRecorder : Text::CannotStartAudioRecorder);
    }
    return true;
}

CaptureRun::Progress CaptureRun::Poll() const {
    // Begins as complete, and one recorder that is still busy makes the whole run Recording. A
    // failure in any of them makes it Broken at once, whatever the others say.
    Progress progress{State::Complete, 0};
    for (const bool video : DrivenMedia()) {
        const Recorder& recorder = recorders_.Of(video);
        GetPositionStruct position;
        const int result = EXAVFILE_GetPositionRecording(recorder.module, recorder.handle, &position);
        const bool ended =
            result == kPositionPastEnd || (result > 0 && position.Position == kPositionPastEnd);
        if (!ended && (result <= 0 || position.Position < 0)) return {State::Broken, 0};
        if (!ended) progress.state = State::Recording;
        // A recorder that has ended may give a marker in place of a position, and a negative one
        // counts as 0.
        const int units = std::max(position.Position, 0);
        // Picks the recorder that gives the position: the video's if video is captured, since true
        // equals true, and the audio's in a run with sound alone, since false equals false.
        if (video == recorders_.CaptureVideo) {
            progress.positionMs =
                video ? FramesToMs(units) : SamplesToMsAt(AudioWritingFormats[CurrentQuality], units);
        }
    }
    return progress;
}

void CaptureRun::Stop() {
    // Start, Finish and the destructor all come here; the exchange lets the recorders be stopped
    // once.
    if (!std::exchange(queued_, false)) return;
    for (const bool video : DrivenMedia()) {
        const Recorder& recorder = recorders_.Of(video);
        EXAVFILE_StopRecording(recorder.module, recorder.handle);
    }
}

// A file that its recorder will not give up is left as it is.
bool CaptureRun::CloseFile(File& file) {
    // Handle and mark are cleared before the calls, so a second CloseFile does nothing and returns
    // true. The recorder must give the file up before the writer closes it, as it writes through
    // that handle.
    void* const handle = std::exchange(file.handle, nullptr);
    if (std::exchange(file.added, false)) {
        const Recorder& recorder = recorders_.Of(file.video);
        RemoveRecordingFileStruct request{
            .Flags = KindOf(file), .WriterModule = file.module, .WriterHandle = handle};
        if (!EXAVFILE_RemoveRecordingFile(recorder.module, recorder.handle, &request)) return false;
    }
    return !handle || EXAVFILE_CloseFileForWrite(file.module, handle) > 0;
}

void CaptureRun::Discard(File& file) {
    // Read before CloseFile clears the handle. A file that this run did not open through a writer
    // is not deleted, nor is one that the library uses.
    const bool created = file.handle != nullptr;
    CloseFile(file);
    if (!created || FindSourceByName(file.path.Text(), Library)) return;
    const WriterTarget writer(file.video, CurrentQuality);
    EXAVFILE_DeleteFile(writer.id.c_str(), writer.iid.c_str(), &file.path);
}

// Gives the bin item of a file that is new to the library.
ItemStruct* CaptureRun::TakeIntoLibrary(File& file, const std::string& notes) {
    ChangedSource taken{FindSourceByName(file.path.Text(), Library)};
    if (taken.source) {
        // The recording has replaced the file of a known source, which needs its readers again but
        // no new bin item.
        Reopen(taken.source);
    } else {
        taken = ChangeItemSource({.fileName = file.path.Text(),
                                  .hasAudio = KindOf(file) != RecordFlag::kVideo,
                                  .hasVideo = file.video,
                                  .lengthFrames = MsToFrames(kOpenEnd)});
    }
    if (!taken.source) {
        const WriterTarget writer(file.video, CurrentQuality);
        // When the library does not take the file, a sound file made through a writer is deleted;
        // a video file, or sound that the recorder wrote itself, stays on disk.
        if (!file.video && !recorders_.Of(false).WritesOwnFiles())
            EXAVFILE_DeleteFile(writer.id.c_str(), writer.iid.c_str(), &file.path);
        return nullptr;
    }
    for (ItemStruct* item : taken.source->Items) {
        // The notes replace those of the source's bin items, even when empty, and are cut to the
        // permitted length. Items on the composition keep theirs.
        if (!item->OnComposition) item->Notes = notes.substr(0, kMaxItemNotesLength);
    }
    MarkLibraryViewStale();
    return taken.newItem;
}

void CaptureRun::Finish(const std::string& notes) {
    Stop();
    std::vector<ItemStruct*> items;
    for (File& file : files_) {
        if (!CloseFile(file)) {
            // A file that cannot be closed is reported and left out, and the other one is still
            // taken in.
            ShowMessage(Text::CannotWriteFile, file.path.Text());
        } else if (ItemStruct* item = TakeIntoLibrary(file, notes)) {
            items.push_back(item);
        }
    }
    ReopenSources();
    // Two items exist when both files were new to the library; the first is then the video's.
    if (items.size() == 2) MakePartners(items[0], items[1]);
    hooks::RefreshBinWindows();
}

}  // namespace corvel
