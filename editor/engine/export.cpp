/*
 * Exports a span of the composition, or of item lists given in the request, to one file through a
 * writer module. ExportComposition first lets Validate check the request and ask the user, then
 * closes the library's readers of that path for as long as the export runs. Run opens the file,
 * lets the writer's own formats override the requested ones, cuts each medium into stretches with
 * a format apiece, and hands the finished plan to RunExportWriters once per pass. Planning and
 * writing both happen under ExportTimeBase, which puts the file's rate and fields in place of the
 * project's and restores them afterwards. The writer's file is closed before the readers are
 * opened again.
 */
#include "editor/engine/export.h"

#include <algorithm>
#include <optional>

#include "callback/include/texts.h"
#include "callback/texts/common.h"
#include "callback/texts/engine.h"
#include "callback/texts/model.h"
#include "editor/base/abort.h"
#include "editor/engine/compositor.h"
#include "editor/engine/export_run.h"
#include "editor/engine/hooks.h"
#include "editor/engine/playback.h"
#include "editor/engine/playlists.h"
#include "editor/engine/rendered.h"
#include "editor/model/device_formats.h"
#include "editor/model/edit_state.h"
#include "editor/model/hooks.h"
#include "editor/model/library.h"
#include "editor/model/source_change.h"
#include "editor/model/source_opening.h"
#include "editor/model/undo.h"
#include "editor/settings/directories.h"
#include "editor/settings/messages.h"
#include "editor/settings/preferences.h"
#include "editor/ui/app_windows.h"
#include "libs/media/path.h"
#include "libs/media/scope_exit.h"
#include "libs/media/text.h"
#include "libs/win/file.h"
#include "libs/win/wait_cursor.h"
#include "pluginhost/include/vxfile.h"

namespace corvel {
namespace {

void TakeProjectRateWhereMissing(ImageFormatStruct& format) {
    if (format.Rate >= 1 && format.Scale >= 1) return;
    const ImageFormatStruct& project = VideoWritingFormats[CurrentQuality];
    const bool known = project.Rate >= 1 && project.Scale >= 1;
    format.Rate = known ? project.Rate : RoundHalfAway(ProjectFrameRate());
    format.Scale = known ? project.Scale : 1;
}

// Looks at the items and the rendered files, not at the library. A file that is merely in the
// library leads to a question in Validate, one found here to a refusal.
bool IsFileInUse(const std::string& path) {
    return FindItemBySourceName(path, VideoItems) || FindItemBySourceName(path, AudioItems) ||
           FindSourceByName(path, RenderedVideo) || FindSourceByName(path, RenderedAudio);
}

// Closes the library's readers of a file that is written over, and opens them again at the end of the scope.
class ReleasedFile : win::Pinned {
public:
    // A source is taken if any one of its file names matches the path, whatever the case of the
    // letters. The request is kept by reference and read again in the destructor, so it must
    // outlive this object.
    explicit ReleasedFile(const ExportRequest& request) : request_(request) {
        for (SourceStruct* source : Library) {
            const auto named = [&](const std::string& name) {
                return media::EqualNoCase(name, request.path);
            };
            if (source->IsMedia() && std::ranges::any_of(source->FileName, named)) sources_.push_back(source);
        }
        // With no match nothing is closed, and the destructor then leaves the undo history and the
        // readers alone.
        if (sources_.empty()) return;
        hooks::CancelPreviewRequests();
        if (!PlaylistsCurrent) ClosePlaylists();
        for (SourceStruct* source : sources_) {
            for (const ItemStruct* item : source->Items) ForgetAloneItem(item);
            // The readers of every quality are closed, since any of them could hold the file open.
            for (int quality = 0; quality < kQualityCount; ++quality) CloseSourceReaders(source, quality);
        }
    }

    ~ReleasedFile() {
        // Runs whether the export succeeded or not, but only when a source was released.
        if (!sources_.empty()) ClearUndo();
        for (const SourceStruct* source : sources_) {
            // One item is enough to reopen a source's readers; a source without items is left
            // closed.
            if (!source->Items.empty()) ReopenItemReaders(source->Items[0], request_.writerId, request_.path);
        }
    }

private:
    const ExportRequest& request_;
    std::vector<SourceStruct*> sources_;
};

// The position is a frame of the time base in force, so it is carried across in time both ways: the export
// draws it at the frames it writes, and the user gets it back at the project's frame of that time.
// Left alone by an export that does not move it, which may run on another thread.
class KeptPosition : win::Pinned {
public:
    // The time is taken while the project's rate is still in force, so this object must be built
    // before the rate is changed.
    explicit KeptPosition(bool moves) : moves_(moves), ms_(moves ? FramesToMs(CursorFrame) : 0) {}

    // Under the export's time base.
    void Enter() {
        // The frame is remembered so that Leave can tell whether the export moved the position.
        if (moves_) exportFrame_ = CursorFrame = MsToFrames(ms_);
    }
    void Leave() {
        // An unmoved position keeps its original time instead of being rounded twice. Frame 3 at
        // 25 fps is 120 ms; in a 10 fps file that is frame 1, which would come back as 100 ms.
        if (moves_ && CursorFrame != exportFrame_) ms_ = FramesToMs(CursorFrame);
    }

    // Under the project's again.
    ~KeptPosition() {
        if (moves_) hooks::DrawPositionCursor(ms_);
    }

private:
    const bool moves_;
    int ms_;
    int exportFrame_ = 0;
};

// The project counts in the file's frames and fields while it is exported.
class ExportTimeBase : win::Pinned {
public:
    // The members are initialised in the order of their declaration: position_ and placedRate_
    // read the project's rate before rate_ and scale_ replace it. Fielded and FieldOrder are
    // swapped for the writer's flags in the same list.
    ExportTimeBase(const ImageFormatStruct& format, uint32_t writerFlags, bool movesPosition)
        : position_(movesPosition),
          placedRate_(ProjectFrameRate()),
          rate_(VideoWritingFormats[CurrentQuality].Rate, format.Rate),
          scale_(VideoWritingFormats[CurrentQuality].Scale, format.Scale),
          fielded_(Fielded.exchange(writerFlags & FieldFlag::kFielded)),
          fieldOrder_(FieldOrder.exchange(writerFlags & FieldFlag::kEvenFirst)) {
        // Set only if the export's rate differs from the project's; the destructor puts it back to
        // 0.
        if (ProjectFrameRate() != placedRate_) PlacementFrameRate = placedRate_;
        position_.Enter();
    }

    ~ExportTimeBase() {
        PlacementFrameRate = 0;
        // Must stay in the destructor's body, where the export's rate still holds. The members go
        // afterwards in reverse order: scale_ and rate_ restore the project's values, and
        // position_ then draws the cursor under them.
        position_.Leave();
        Fielded = fielded_;
        FieldOrder = fieldOrder_;
    }

private:
    KeptPosition position_;    // first, so that it is back last
    const double placedRate_;  // the project's, which its items keep
    const media::ScopedValue<int32_t> rate_;
    const media::ScopedValue<int32_t> scale_;
    const bool fielded_;
    const bool fieldOrder_;
};

// One export from check to close. Validate comes first, then Run; WrittenPath and BelongsInLibrary
// are to be asked after Run, which passes path_ to the writer and fills info_. The request is held
// by reference and must outlive the object.
class Export {
public:
    explicit Export(const ExportRequest& request) : request_(request), path_(request.path) {
        plan_.videoFormat = request.videoFormat;
        plan_.audioFormat = request.audioFormat;
        TakeProjectRateWhereMissing(plan_.videoFormat);
        // A first count at the requested rate, which Validate needs. AgreeOnImageFormats counts
        // again if there is video.
        CountFrames();
    }

    // Asks and tells the user what there is to; nothing has been changed when it answers false.
    bool Validate() {
        if (IsFileInUse(request_.path)) return Refuse(Text::OutputFileInUse);
        // The test is on frames, not ms, so a span that is too short is refused as well: at 25
        // fps, 1000 to 1010 ms starts and ends at frame 25.
        if (plan_.frames.start >= plan_.frames.end) return Refuse(Text::NothingToMake);
        if (!request_.video && !request_.audio) return Refuse(Text::NoOutputSettings);
        // A path without a folder part passes this check.
        if (const std::string folder(media::FolderOf(request_.path));
            !folder.empty() && !win::FolderExists(folder))
            return Refuse(Text::OutputFolderMissing, folder);
        if (request_.video && !HasRoom(&plan_.videoFormat, nullptr, Text::VideoWord)) return false;
        if (request_.audio && !HasRoom(nullptr, &plan_.audioFormat, Text::AudioWord)) return false;
        // Asked last, once nothing else stands in the way. Any answer but Yes sets declined_, by
        // which ExportComposition tells the user's choice from a refusal.
        if (!FindSourceByName(request_.path, Library) ||
            AskMessage(Text::OverwriteFile, MB_YESNO | MB_ICONSTOP) == IDYES)
            return true;
        declined_ = true;
        return false;
    }

    bool Declined() const { return declined_; }

    // Hidden items lie beyond kHiddenItemsMs on the time line, so the start alone tells them
    // apart.
    bool IsOfHiddenItem() const { return request_.startMs > kHiddenItemsMs; }

    ExportResult Run() {
        const int opened = Open();
        const bool ready = opened > 0 && ReadWriterInfo();
        PassOutcome outcome;
        const bool planned = ready && WritePasses(outcome);
        // Closing is tried whenever a writer module was set, also after a failed open or pass, and
        // before any message is shown. A failed close keeps the result from being Written.
        const bool closed =
            plan_.writerModule && EXAVFILE_CloseFileForWrite(plan_.writerModule, plan_.writer) > 0;
        if (opened == kOpenDeclined) return ExportResult::Declined;
        if (outcome.complete && closed) return ExportResult::Written;
        // Covers an abort, a failed write, and a close that failed after all frames were written.
        if (outcome.framesWritten > 0) return ExportResult::Incomplete;
        // No second message after a cancelled open, an abort, or a failed plan, since Plan and
        // AllFilesOpen have already told the user why.
        const bool userKnows = opened == kOpenCancelled || AbortFlag || (ready && !planned);
        if (!userKnows) ShowMessage(outcome.unrendered ? Text::TroubleReadingFile : Text::CannotWriteFile);
        return ExportResult::Nothing;
    }

    const char* WrittenPath() const { return path_.Text(); }

    // The writer's flag goes before the user's preference, which counts only if the writer does
    // not decide.
    bool BelongsInLibrary() const {
        if (info_.Flags & WritingFlag::kDecidesOnLibrary)
            return !(info_.Flags & WritingFlag::kKeepOutOfLibrary);
        return AddRenderBack_to_LIB == 1;
    }

private:
    static bool Refuse(TextId reason, const std::string& subject = {}) {
        ShowMessage(reason, subject);
        return false;
    }

    // Uses the video format's rate even for sound alone, and must be called again whenever that
    // rate changes. At 25 fps, 0 to 2000 ms becomes frames 0 to 50, the end not included.
    void CountFrames() {
        plan_.frames = {MsToFramesAt(plan_.videoFormat, request_.startMs),
                        MsToFramesAt(plan_.videoFormat, request_.endMs)};
    }

    bool HasRoom(const ImageFormatStruct* video, const AudioFormatStruct* audio, TextId medium) const {
        const int freeMs = FreeTimeMs(request_.writerId, request_.writerIid, request_.path, video, audio);
        // Both sides are lengths in ms, so pictures and sound are measured by the same test.
        if (request_.endMs - request_.startMs <= freeMs) return true;
        AskMessage(Text::VideoDrivesFull, MB_ICONSTOP, MyLoadString(medium));
        return false;
    }

    // Gives the writer's own answer: above 0 the file is open, while kOpenDeclined and
    // kOpenCancelled are told apart in Run. An empty path gives 0, a plain failure.
    int Open() {
        if (path_.Empty()) return 0;
        OpenFileForWriteStruct file{.Path = &path_, .Flags = OpenWriteFlag::kFromEditor};
        // Only a file for the user makes the writer ask before it overwrites; the editor's own
        // files are written without a question.
        if (request_.forUser) file.Flags |= OpenWriteFlag::kAskBeforeOverwrite | OpenWriteFlag::kOnRequest;
        if (request_.video) {
            file.FrameCount = plan_.frames.end - plan_.frames.start;
            file.ImageFormat = plan_.videoFormat;
        }
        if (request_.audio) {
            // Taken as the difference of two positions, as each frame's sound is later, so the
            // blocks of all frames add up to exactly this count.
            file.SampleCount = plan_.SampleAt(plan_.frames.end) - plan_.SampleAt(plan_.frames.start);
            file.AudioFormat = plan_.audioFormat;
        }
        return EXAVFILE_OpenFileForWrite(request_.writerId.c_str(), request_.writerIid.c_str(),
                                         &plan_.writerModule, &plan_.writer, &file);
    }

    bool ReadWriterInfo() {
        if (!EXAVFILE_GetWritingFileInfo(plan_.writerModule, plan_.writer, &info_)) return false;
        const auto images = FormatList(info_.ImageFormats, info_.ImageFormatCount);
        const auto sounds = FormatList(info_.AudioFormats, info_.AudioFormatCount);
        // The lists belong to the writer and are given back below, so they are copied first.
        imageFormats_.assign(images.begin(), images.end());
        audioFormats_.assign(sounds.begin(), sounds.end());
        // The release call gets a copy, so whatever it does to the record, the flags and counts in
        // info_ stay for later.
        WritingFileInfoStruct lent = info_;
        EXAVFILE_ReleaseFormatsFromGetWritingFileInfo(plan_.writerModule, plan_.writer, &lent);
        if ((request_.video && images.empty()) || (request_.audio && sounds.empty())) return false;

        if (request_.video) AgreeOnImageFormats();
        if (request_.audio) AgreeOnAudioFormats();
        // Must follow the two agreements above, so that the kept lists hold the final sizes and
        // rates.
        if (IsOfHiddenItem()) KeepWriterInfo();
        // The writer's rate may have changed the count, so an empty range is possible here even
        // after Validate.
        return plan_.frames.start < plan_.frames.end;
    }

    // The writer's first format decides the size and the rate, for the file and for all its other formats.
    void AgreeOnImageFormats() {
        // A reference into the plan: what is set here also governs the node trees, the sample
        // positions and the writing.
        ImageFormatStruct& file = plan_.videoFormat;
        const ImageFormatStruct& first = imageFormats_.front();
        // A size with a zero in it means the writer leaves the choice open, and the requested size
        // stands. The same goes for a rate or scale below 1.
        if (first.Width != 0 && first.Height != 0) {
            file.Width = first.Width;
            file.Height = first.Height;
        }
        if (first.Rate >= 1 && first.Scale >= 1) {
            file.Rate = first.Rate;
            file.Scale = first.Scale;
        }
        // The frame range depends on the rate that was just settled.
        CountFrames();
        for (ImageFormatStruct& format : imageFormats_) {
            format.Width = file.Width;
            format.Height = file.Height;
            format.Rate = file.Rate;
            format.Scale = file.Scale;
            // The writer may ask for more bytes than the picture needs, never for less.
            format.ImageSize =
                std::max(format.ImageSize, FormatImageSize(format.Guid, file.Width, file.Height));
        }
    }

    void AgreeOnAudioFormats() {
        AudioFormatStruct& file = plan_.audioFormat;
        const AudioFormatStruct& first = audioFormats_.front();
        // Zero means that the writer has no wish, and the request's value stays.
        if (first.Channels != 0) file.Channels = first.Channels;
        if (first.SamplesPerSecond != 0) file.SamplesPerSecond = first.SamplesPerSecond;
        for (AudioFormatStruct& format : audioFormats_) {
            format.Channels = file.Channels;
            format.SamplesPerSecond = file.SamplesPerSecond;
            // Comes after the channel count is set, because the size of a sample block depends on
            // it.
            render::SetPcmBlockAlign(format);
        }
    }

    void KeepWriterInfo() const {
        // The global records point into these lists, so they have to outlive the export. The next
        // hidden export replaces a list and its record together.
        static std::vector<OwnedImageFormat> keptImages;
        static std::vector<OwnedAudioFormat> keptSounds;
        if (request_.video) {
            keptImages = imageFormats_;
            LastWritingFileInfo = {.ImageFormats = keptImages.data(),
                                   .ImageFormatCount = info_.ImageFormatCount,
                                   .Flags = info_.Flags,
                                   .PassCount = info_.PassCount};
        }
        if (request_.audio) {
            keptSounds = audioFormats_;
            LastAudioWritingFileInfo = {.AudioFormats = keptSounds.data(),
                                        .AudioFormatCount = info_.AudioFormatCount,
                                        .Flags = info_.Flags,
                                        .PassCount = info_.PassCount};
        }
    }

    // Cuts one medium into segments, and gives each the first of the writer's formats that it can deliver.
    template <typename Format, typename Build, typename Match>
    bool Plan(std::vector<ExportStretch<Format>>& stretches, const ItemList& items,
              const std::vector<Format>& formats, Build build, Match match) {
        // With frames 0 to 100 and an item edge at 50, this gives two stretches, 0 to 50 and 50 to
        // 100. They are added in the order of the pieces, and the writing pass looks them up by a
        // binary search that relies on ascending ends.
        for (const FrameRange piece : CutAtItemEdges(items, plan_.frames)) {
            SegmentPtr segment = build(items, piece);
            // The writer's order is its order of preference, as the first match wins. A segment
            // that could not be built matches nothing and ends in the same message.
            const auto format = std::ranges::find_if(formats, [&](const Format& candidate) {
                return segment && match(segment->Tree, candidate, request_.startMs);
            });
            if (format == formats.end()) {
                ShowMessage(Text::WriterLacksFormat, MyLoadString(Text::ContactMaker));
                return false;
            }
            stretches.push_back({piece, std::move(segment), *format});
        }
        return true;
    }

    bool PlanVideo() {
        // The trees are built for the size and rate agreed with the writer, not for those
        // requested.
        const auto build = [this](const ItemList& items, FrameRange piece) {
            return BuildNodeTreeAt(items, plan_.videoFormat, piece.start, piece.end, 0);
        };
        return Plan(plan_.video, request_.videoItems ? *request_.videoItems : VideoItems, imageFormats_,
                    build, MatchVideoFormat);
    }

    // The editor's own files get the master gain when they are played.
    bool PlanAudio() {
        // For the user's file the preference decides whether the gain goes in.
        const unsigned flags = request_.forUser && UseMasterGainInFileRender ? 0 : kTreeNoMasterGain;
        // Sound is cut at the same frames as the pictures, and only then turned into sample
        // positions.
        const auto build = [&](const ItemList& items, FrameRange piece) {
            return BuildAudioNodeTreeAt(items, plan_.audioFormat, plan_.SampleAt(piece.start),
                                        plan_.SampleAt(piece.end), flags);
        };
        return Plan(plan_.audio, request_.audioItems ? *request_.audioItems : AudioItems, audioFormats_,
                    build, MatchAudioFormat);
    }

    // A clip whose file is closed would end the export at its first frame, after what came before it had
    // been written; the user is told which file it is before anything is.
    bool AllFilesOpen() const {
        const auto closed = [](const auto& stretches, bool video) -> const SourceStruct* {
            for (const auto& stretch : stretches) {
                // The first closed source is enough; the search goes through the video stretches
                // before the audio ones.
                if (const SourceStruct* source = FindClosedSource(*stretch.segment, video)) return source;
            }
            return nullptr;
        };
        const SourceStruct* source = closed(plan_.video, true);
        // Noted before the audio search may replace source, since the name shown depends on the
        // medium.
        const bool video = source != nullptr;
        if (!source) source = closed(plan_.audio, false);
        if (!source) return true;
        ShowMessage(Text::TroubleReadingFile, ClosedFileName(*source, video));
        return false;
    }

    // False, after telling the user, when the composition cannot be had in any of the writer's formats or
    // needs a closed file.
    bool WritePasses(PassOutcome& total) {
        // The position follows only an export of the visible composition, not one of a hidden item
        // or of lists passed in.
        plan_.moveCursor = !IsOfHiddenItem() && !request_.videoItems && !request_.audioItems;
        // Must be in force before the planning, so that the trees are built in the file's frames.
        const ExportTimeBase timeBase(plan_.videoFormat, info_.Flags, plan_.moveCursor);
        try {
            if ((request_.video && !PlanVideo()) || (request_.audio && !PlanAudio())) return false;
            if (!AllFilesOpen()) return false;
            // The first pass runs even if the writer states a count of 0. Each further one needs
            // the pass before it to be complete, and all of them use the same plan.
            for (int pass = 0; pass == 0 || (total.complete && pass < info_.PassCount); ++pass) {
                const PassOutcome outcome = RunExportWriters(plan_, pass);
                // Frames add up over the passes, while the other two values are those of the
                // latest pass: two full passes of 50 frames give 100.
                total = {total.framesWritten + outcome.framesWritten, outcome.complete, outcome.unrendered};
            }
        } catch (const std::bad_alloc&) {
            // Still answers true below: the planning did not refuse with a message, so Run has to
            // report the failure itself.
            total.complete = false;
        }
        return true;
    }

    const ExportRequest& request_;
    bool declined_ = false;
    PluginPath path_;
    ExportPlan plan_;
    WritingFileInfoStruct info_;  // its lists are the two below
    std::vector<OwnedImageFormat> imageFormats_;
    std::vector<OwnedAudioFormat> audioFormats_;
};

}  // namespace

int FreeTimeMs(const std::string& writerId, const std::string& writerIid, const std::string& path,
               const ImageFormatStruct* video, const AudioFormatStruct* audio) {
    // The writer may fill in the frame size that it counts with: a copy of the export's format takes it.
    std::optional<ImageFormatStruct> counted;
    // The caller's format stays untouched, and the sums below use its rate, not the copy's.
    if (video) counted = *video;
    GetFreeTimeOnDriveStruct room{.Percent = PercentDrivesAllowedToBeFull,
                                  .Directory = path.c_str(),
                                  .ImageFormat = counted ? &*counted : nullptr,
                                  .AudioFormat = audio};
    // A writer that cannot tell gets its chance; a full drive then fails its writes.
    double ms = kOpenEnd;
    if (EXAVFILE_GetFreeTimeOnDrive(writerId.c_str(), writerIid.c_str(), &room)) {
        // 250 frames at 25 over 1 make 10000 ms. The factor 1000.0 keeps the product in floating
        // point, where large counts do not overflow, and the shorter of the two media decides.
        if (video && video->Rate > 0)
            ms = std::min(ms, 1000.0 * room.FrameCount * video->Scale / video->Rate);
        if (audio && audio->SamplesPerSecond > 0)
            ms = std::min(ms, 1000.0 * room.SampleCount / audio->SamplesPerSecond);
    }
    return static_cast<int>(ms);
}

ExportResult ExportComposition(const ExportRequest& request, bool* addToLibrary, std::string* writtenPath) {
    Export run(request);
    // On this return neither addToLibrary nor writtenPath is set.
    if (!run.Validate()) return run.Declined() ? ExportResult::Declined : ExportResult::Nothing;
    if (request.video && !run.IsOfHiddenItem()) EnsureHiddenItem(Zone::Background, true);
    if (request.forUser && MainWindow) SetFocus(MainWindow);

    // Lives until the function returns, by which time Run has closed the written file, so the
    // readers are reopened on the finished one.
    const ReleasedFile released(request);
    const win::WaitCursor waiting;
    const ExportResult result = run.Run();
    // Cleared only now, because Run still reads the flag to choose whether to show a message.
    AbortFlag = false;
    FreeFrameBufferPool();
    if (addToLibrary) *addToLibrary = run.BelongsInLibrary();
    if (writtenPath) *writtenPath = run.WrittenPath();
    return result;
}

}  // namespace corvel
