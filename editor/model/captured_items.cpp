// Taking in a batch capture: UpdateCapturedItems of tape_sources.h.
#include <algorithm>
#include <utility>

#include "callback/include/ini.h"
#include "editor/model/file_search.h"
#include "editor/model/hooks.h"
#include "editor/model/item_lifecycle.h"
#include "editor/model/project.h"
#include "editor/model/source_change.h"
#include "editor/model/source_opening.h"
#include "editor/model/tape_sources.h"
#include "editor/model/undo.h"
#include "editor/settings/devices.h"
#include "editor/ui/app_windows.h"
#include "libs/media/path.h"
#include "libs/media/text.h"
#include "pluginhost/include/tape.h"

namespace corvel {
namespace {

// The source leaves Library before it is freed, so the list never holds a dangling pointer.
void DropSource(SourceStruct* source) {
    LibraryListRemove(Library, source);
    FreeSource(source, false);
}

// "clip.01.avi" gives "clip". A name without a dot comes back whole, since npos as a length means
// up to the end. The result points into path and must not outlive it.
std::string_view BeforeFirstDot(std::string_view path) {
    const std::string_view name = media::FileNameOf(path);
    return name.substr(0, name.find('.'));
}

// An item of another source that is linked to one of this source's.
ItemStruct* PartnerOf(const SourceStruct& source) {
    for (const ItemStruct* item : source.Items) {
        if (item->Partner && item->Partner->Source != &source) return item->Partner;
    }
    return nullptr;
}

// Connects the pictures or the sound of one clip to its file.
class ClipHalf {
public:
    // FindLoggedSource reads clip_, video_ and tapeName_, so source_ has to stay declared after
    // them: members are initialized in the order of their declaration.
    ClipHalf(const BatchCaptureRecord& clip, bool video)
        : clip_(clip),
          video_(video),
          name_(media::FieldText(clip.FileName)),
          tapeName_(media::FieldText(clip.TapeName)),
          source_(FindLoggedSource()) {}

    // The bin item, when the half had no source yet.
    ItemStruct* Connect(const std::string& binPath) {
        // This has to come first: it sets found_, and it may drop the logged source and null
        // source_, which the steps below test.
        const std::string path = LocateFile();
        // A sound file that the writer did not find is not searched for: the search may end at the clip's
        // pictures, which may have no sound.
        const bool captured = clip_.Captured && !path.empty() && (video_ || found_);
        // Kept now because TakeTapeInfo overwrites TapeStart, and the shift below needs the old
        // value.
        const int formerStart = source_ ? source_->TapeStart : 0;
        if (source_)
            source_->ReaderDeviceID[CurrentQuality] =
                (video_ ? VideoRecorderID : AudioRecorderID)[CurrentQuality];

        // A captured file may begin before the clip. With ClipIn 1000 and FileStart 990 the item
        // starts 10 frames into the file; without a file it starts at 0. The length is that of the
        // clip in both cases.
        const auto [source, newItem] = ChangeItemSource({
            .fileName = path,
            .named = captured,
            .hasAudio = !video_,
            .hasVideo = video_,
            .startFrames = captured ? clip_.ClipIn - clip_.FileStart : 0,
            .lengthFrames = clip_.ClipOut - clip_.ClipIn,
            .existing = source_,
            .binPath = binPath,
        });
        if (!source) return nullptr;
        TakeTapeInfo(*source);
        // If the source was logged from frame 1000 and the file starts at 990, the shift is the
        // time of 10 frames, and In and Out move that much later to show the same pictures. A half
        // without a former source needs no shift.
        const int shiftMs = source_ ? FramesToMs(formerStart - source->TapeStart) : 0;
        for (ItemStruct* item : source->Items) UpdateItem(item, shiftMs);
        // The bin item that stands in for a dropped source is linked where that source's item was.
        if (newItem && formerPartner_) LinkPartner(newItem, formerPartner_);
        return newItem;
    }

private:
    // The stretch must match the clip's tape name, in point and out point. Pictures and sound are
    // separate sources, so each half looks only for its own kind.
    SourceStruct* FindLoggedSource() const {
        if (!video_) return FindSourceByTape(Library, tapeName_, clip_.ClipIn, clip_.ClipOut, true);
        return FindSource(Library, [&](const SourceStruct& source) {
            return source.IsMedia() && source.HasVideo &&
                   source.IsStretchOf(tapeName_, clip_.ClipIn, clip_.ClipOut);
        });
    }

    // Where the file is or, when it is nowhere, where it was looked for last.
    std::string LocateFile() {
        // A name that is not a plain file name is never joined to a directory. The empty result
        // makes Connect treat the half as not captured.
        if (!media::IsPlainFileName(name_)) return {};
        // The file the source already names is tried before the capture directories, provided its
        // name up to the first dot is that of the clip.
        if (source_ && media::EqualNoCase(BeforeFirstDot(source_->FileName[CurrentQuality]), name_)) {
            if (const auto found = FindWithWriter(source_->FileName[CurrentQuality], video_))
                return Found(*found);
        }
        // After the loop this holds the try in the last directory, or stays empty when there are
        // no directories.
        std::string path;
        for (const std::string& directory : (video_ ? VideoDirectories : AudioDirectories)[CurrentQuality]) {
            path = media::JoinPath(directory, name_);
            if (const auto found = FindWithWriter(path, video_)) return Found(*found);
        }

        if (!source_) return FindSourceByNames(Library, {path, ""}) ? std::string() : path;
        const bool isExpectedThere =
            media::EqualNoCase(media::WithoutExtension(source_->GivenName[CurrentQuality]), path);
        // The logged source is given up only if it expected its file elsewhere and nothing on the
        // composition plays from it. Its partner is read before the drop, as the source is gone
        // afterwards, and source_ becomes null so that Connect asks for a new source.
        if (!isExpectedThere && !HasCompositionItem(source_->Items)) {
            formerPartner_ = PartnerOf(*source_);
            DropSource(std::exchange(source_, nullptr));
        }
        return path;
    }

    std::string Found(std::string path) {
        found_ = true;
        return path;
    }

    // Assigns only the TapeInfo part of the source and leaves the rest alone. TapeLength holds the
    // end frame on tape, not a duration. For an open file the range covers both clip and file:
    // clip 1000 to 1500 in a file from 990 to 1510 gives 990 and 1510. CaptureMark spares the
    // source in CleanUp.
    void TakeTapeInfo(SourceStruct& source) const {
        const bool isOpen = source.Open[CurrentQuality];
        source.CaptureMark = true;
        static_cast<TapeInfo&>(source) = {
            .HasTapeTimecode = true,
            .TapeFlag2 = clip_.TapeFlag2 != 0,
            .TapeFlagB = clip_.AudioTracks[0] != 0,
            .TapeFlagA = clip_.AudioTracks[1] != 0,
            .TapeWord2 = clip_.AudioTracks[2] != 0,
            .TapeWord1 = clip_.AudioTracks[3] != 0,
            .TapeFlagC = clip_.VideoTrack != 0,
            .TapeName = tapeName_,
            .TapeStart = isOpen ? std::min(clip_.ClipIn, clip_.FileStart) : clip_.ClipIn,
            .TapeLength = isOpen ? std::max(clip_.ClipOut, clip_.FileEnd) : clip_.ClipOut,
            .DropFrame = clip_.DropFrame != 0,
        };
    }

    // shiftMs: how much earlier on tape the file starts than the source did.
    void UpdateItem(ItemStruct* item, int shiftMs) const {
        // Items on the composition keep their own notes, and a name that is already set stays.
        if (!item->OnComposition) item->Notes = media::FieldText(clip_.Notes);
        if (item->Name.empty()) item->Name = name_.substr(0, kMaxItemNameLength);
        item->In += shiftMs;
        item->Out += shiftMs;
        // In and Out have moved by the same amount, so the item kept its length until here. The
        // graphs are shifted afterwards, as they take the item's MaterialLength.
        FitItemToSource(item);
        if (shiftMs == 0) return;
        for (Graph& graph : item->Graphs) ShiftGraph(graph, shiftMs, item->MaterialLength);
    }

    const BatchCaptureRecord& clip_;
    bool video_;
    std::string name_;
    std::string tapeName_;
    SourceStruct* source_;
    bool found_ = false;
    ItemStruct* formerPartner_ = nullptr;  // of the logged source that was dropped for want of its file
};

// Connect returns an item only for a half that got a new one, so trimming and linking happen only
// when both halves are new. Items that already existed keep their links and lengths.
void ConnectClip(const BatchCaptureRecord& clip, const std::string& binPath) {
    const bool hasAudio = std::any_of(std::begin(clip.AudioTracks), std::end(clip.AudioTracks),
                                      [](uint32_t on) { return on != 0; });
    ItemStruct* const video = clip.VideoTrack ? ClipHalf(clip, true).Connect(binPath) : nullptr;
    ItemStruct* const audio = hasAudio ? ClipHalf(clip, false).Connect(binPath) : nullptr;
    if (!video || !audio) return;
    // The longer half loses the difference before the two are linked: pictures of 5000 ms with
    // sound of 4960 ms are trimmed by 40 ms.
    const int surplus = video->Length() - audio->Length();
    if (surplus != 0) hooks::TrimItemOut(surplus > 0 ? video : audio, -std::abs(surplus));
    LinkPartner(audio, video);
}

// A source that is not open is dropped if this batch did not touch it, its single item lies in a
// bin and it matches the filter. One that is open but has no reader module loses its tape marks
// and is set up again from the same file name.
void CleanUp(SourceStruct* source, const std::string& binPath, bool recurse) {
    if (!source->IsMedia() || !source->HasTapeTimecode) return;
    if (!source->Open[CurrentQuality]) {
        const bool onlyLogged = source->Items.size() == 1 && !HasCompositionItem(source->Items);
        if (!source->CaptureMark && onlyLogged && MatchesBatchFilter(source, binPath, recurse))
            DropSource(source);
    } else if (!source->ReaderModule[CurrentQuality]) {
        source->TapeFlag2 = source->HasTapeTimecode = false;
        ChangeItemSource({.fileName = source->FileName[CurrentQuality],
                          .hasAudio = source->HasAudio,
                          .hasVideo = source->HasVideo,
                          .existing = source});
    }
}

}  // namespace

// The marks are cleared first, set as clips are connected, and read by CleanUp last. Undo records
// hold items, so they are cleared before any source can be freed.
void UpdateCapturedItems(std::span<const BatchCaptureRecord> clips) {
    constexpr char kSection[] = "BINS - COMMON SETTINGS";
    const Ini ini = OpenIni();
    const std::string binPath = ini->GetString(kSection, "CaptureBinDirectory", kRootBinPath);
    const bool recurse = ini->GetBool(kSection, "Recurse", true);

    ClearUndo();
    AskForMissingFiles = true;
    for (SourceStruct* source : Library) source->CaptureMark = false;
    for (const BatchCaptureRecord& clip : clips) ConnectClip(clip, binPath);
    // Loops over a copy of the list, because CleanUp may remove sources from Library.
    for (SourceStruct* source : LibraryList::Sources(Library.begin(), Library.end()))
        CleanUp(source, binPath, recurse);

    BusyWindow = nullptr;
    RetimeSourceItems();
}

}  // namespace corvel
