/*
 * Turns a request into one or two items, complete with times, graphs and effect instance, before
 * the project sees them. AddItemFromSource hands the work to an ItemMaker, which settles which
 * halves are wanted, builds them, lets the caller make room and then commits them to a bin or the
 * composition. A video and an audio item made together never share a source, so the second half
 * uses one found in the library or opened anew. Until the commit the items are held by NewItem,
 * and a failure drops them along with a source opened on the way.
 */
#include "editor/model/item_creation.h"

#include <algorithm>

#include "callback/texts/common.h"
#include "editor/model/hooks.h"
#include "editor/model/item_parameters.h"
#include "editor/model/project.h"
#include "editor/model/source_opening.h"
#include "editor/model/thumbnails.h"
#include "editor/model/undo.h"
#include "editor/settings/messages.h"
#include "editor/settings/preferences.h"
#include "libs/media/text.h"
#include "libs/win/wait_cursor.h"

namespace corvel {
namespace {

constexpr int kCentrePan = 128;

bool HasHalf(const SourceStruct& source, TrackKind track) {
    return track == TrackKind::Audio ? source.HasAudio : source.HasVideo;
}

// NarrowTo may have cleared the source's flag for a half that the file still contains, so this
// goes by the lengths known for either quality instead.
bool FileHasHalf(const SourceStruct& source, TrackKind track) {
    const auto hasIt = [&](int quality) {
        if (track == TrackKind::Video) return source.VideoLength[quality] != 0;
        return source.AudioLength[quality] != 0 && source.FirstAudioFormat(quality);
    };
    return hasIt(kFinalFiles) || hasIt(kThumbnailFiles);
}

// Makes a source with pictures and sound stand for one of them, unless it has items of the other.
void NarrowTo(SourceStruct& source, TrackKind track) {
    if (!source.HasAudio || !source.HasVideo) return;
    if (std::any_of(source.Items.begin(), source.Items.end(),
                    [=](const ItemStruct* item) { return item->Track != track; }))
        return;
    (track == TrackKind::Audio ? source.HasVideo : source.HasAudio) = false;
}

SourceStruct* FindOtherHalf(const LibraryList& library, const SourceStruct& source, TrackKind track) {
    const auto sameName = [&](const SourceStruct& other, int quality) {
        // Without the test for an empty name, two sources without given names would pass for
        // halves of one file.
        return !source.GivenName[quality].empty() &&
               media::EqualNoCase(source.GivenName[quality], other.GivenName[quality]);
    };
    return FindSource(library, [&](const SourceStruct& other) {
        return other.IsMedia() && HasHalf(other, track) &&
               (sameName(other, kFinalFiles) || sameName(other, kThumbnailFiles));
    });
}

NewItem StartItem(SourceStruct* source, TrackKind track, const ItemRequest& request) {
    NewItem item(new ItemStruct);
    item->Source = source;
    item->Track = track;
    item->Name = request.name.substr(0, kMaxItemNameLength);
    item->OnComposition = !request.inBin;
    item->Row = track == TrackKind::Audio ? request.audioRow : request.videoRow;
    item->Start = request.start;
    item->In = request.in;
    item->Out = request.out;
    item->EffectNumber = request.effectNumber;
    item->ThumbnailMode = request.thumbnailMode;
    if (!request.binPath.empty()) item->BinPath = request.binPath;
    // An open media file that is not a still replaces this with its real length later; everything
    // else but a bin keeps the open end.
    item->MaterialLength = kOpenEnd;
    return item;
}

// MaterialLength must be final here, since it goes into each graph. Stereo pans the left channel
// to 0 and the right one to kGraphMax. Mono has a single channel at 128, with the right-hand
// graphs switched off and hidden and the volume tie undone.
void SetUpAudioGraphs(ItemStruct& item, bool stereo) {
    item.Graphs.fill(NewGraph(item.MaterialLength, UnityGainValue()));
    item.Graphs[kLeftPanGraph] = NewGraph(item.MaterialLength, stereo ? 0 : kCentrePan);
    if (stereo) {
        item.Graphs[kRightPanGraph] = NewGraph(item.MaterialLength, kGraphMax);
        return;
    }
    item.StereoFlag = false;
    for (const int graph : {kRightVolumeGraph, kRightPanGraph, kRightDepthGraph}) {
        item.GraphOn[graph] = false;
        item.GraphOn2[graph] = true;
    }
}

// A still, or a file that could not be opened, has no length of its own; placed to the open end it would
// make the composition hours long.
void GiveStillLength(ItemStruct& item) {
    // Only an open-ended Out is replaced; a shorter one from the request stays. Comparing in
    // frames also catches an Out that differs from the open end by less than a frame.
    if (MsToFrames(item.Out) == MsToFrames(kOpenEnd)) item.Out = FramesToMs(DefaultSingleFrameLength);
}

NewItem MakeAudioItem(SourceStruct* source, const ItemRequest& request) {
    NewItem item = StartItem(source, TrackKind::Audio, request);
    item->PictureFlag = false;
    const int quality = source->OpenQuality();
    if (source->Open[quality]) {
        if (!source->FirstAudioFormat(quality)) return nullptr;
        item->MaterialLength = SnapToFrame(SourceLength(item.get()));
    } else {
        GiveStillLength(*item);
    }
    SnapItemTimes(item.get());
    SetUpAudioGraphs(*item, IsStereoItem(item.get(), quality));
    return item;
}

bool FitToPictures(ItemStruct& item) {
    const SourceStruct& source = *item.Source;
    const int quality = source.OpenQuality();
    if (source.Open[quality] && !source.FirstImageFormat(quality)) return false;

    if (const ImageFormatStruct* format = source.FirstImageFormat()) {
        // PictureFlag is on by default, and goes off when the format marks its alpha as invalid.
        item.PictureFlag = !(format->Flags & ImageFlag::kAlphaInvalid);
    }
    if (source.IsStill || !source.Open[quality]) {
        GiveStillLength(item);
    } else {
        item.MaterialLength = SnapToFrame(SourceLength(&item));
    }
    return true;
}

bool SetUpInstance(ItemStruct* item, const ItemRequest& request) {
    const bool isMedia = item->Source->IsMedia();
    // An effect with number 0 takes no parameters from the request. A media item takes them
    // whatever its number, for its scale effect.
    if (item->EffectNumber != 0 || isMedia) {
        if (!CopyParamBlock(item, request.params, request.paramsSize)) return false;
        CopyPrivateDataFile(item, request.privateFile);
    }
    // A clip plays without its transform, and gets another try when it needs one.
    return OpenItemInstance(item) || isMedia;
}

NewItem MakeVideoItem(SourceStruct* source, const ItemRequest& request) {
    NewItem item = StartItem(source, TrackKind::Video, request);
    item->Speed = request.speed;
    // A bin has no pictures, graph or effect instance to set up, so it leaves before those steps.
    if (source->IsBin()) {
        item->MaterialLength = 0;
        SnapItemTimes(item.get());
        return item;
    }
    if (source->IsMedia() && !FitToPictures(*item)) return nullptr;
    item->Graphs[kOpacityGraph] = NewGraph(item->MaterialLength, kGraphMax);
    SnapItemTimes(item.get());
    // The conditional operator does not move a local by itself, and a NewItem cannot be copied.
    return SetUpInstance(item.get(), request) ? std::move(item) : nullptr;
}

void WireTransition(ItemStruct* transition, const ItemList& list) {
    // A transition on row 3 looks for one clip on row 2 and the other on row 3, then on row 4 if
    // row 3 has none at that time. Unless both are found, it stays without inputs.
    ItemStruct* a = ItemAtRowTime(list, transition->Row - 1, transition->Start);
    ItemStruct* b = ItemAtRowTime(list, transition->Row, transition->Start);
    if (!b) b = ItemAtRowTime(list, transition->Row + 1, transition->Start);
    if (!a || !b) return;

    // Slot A gets the clip that starts first, whichever row it lies on.
    if (b->Start < a->Start) std::swap(a, b);
    LinkInput(transition, InputSlot::A, a);
    LinkInput(transition, InputSlot::B, b);
    if (AddAudioTransWithVideo && a->Partner && b->Partner) hooks::AudioCrossfade(a->Partner, b->Partner);
}

void WireEffect(ItemStruct* effect, const ItemList& list) {
    const auto wire = [&](InputSlot slot, int rowsAbove) {
        if (ItemStruct* input = ItemAtRowTime(list, effect->Row - rowsAbove, effect->Start))
            LinkInput(effect, slot, input);
    };
    if (effect->InputCount == 1) wire(InputSlot::A, 1);
    // A two-input effect on row 5 takes B from row 4 and A from row 3. Other input counts than 1
    // and 2 are left unwired.
    if (effect->InputCount == 2) {
        wire(InputSlot::B, 1);
        wire(InputSlot::A, 2);
    }
}

void PutOnComposition(ItemStruct* item, ItemList& list, bool placedByUser) {
    // Only the item's real composition list is recorded for undo, so the throwaway list of
    // AddUnlistedItem leaves no record.
    const bool undoable = &list == &CompositionListOf(item);
    const bool collides = placedByUser && hooks::FindCollidingItem(item, list);
    // Both records are pushed before RestackRows can change a row.
    if (collides && undoable) PushMoveUndo(nullptr, nullptr);
    if (undoable) PushAddUndo(item);

    // Wiring runs before the item joins the list, so a transition that searches its own row cannot
    // find itself.
    if (placedByUser && item->Source->Kind == SourceKind::Transition) WireTransition(item, list);
    if (placedByUser && item->Source->Kind == SourceKind::Effect) WireEffect(item, list);
    if (collides) {
        hooks::RestackRows(item, list);
        hooks::RepaintComposition();
    }
    ItemListAdd(list, item);
    ItemListAdd(item->Source->Items, item);
}

// One call's items. Nothing joins the project until both are complete.
class ItemMaker {
public:
    ItemMaker(LibraryList& library, SourceStruct* source, const ItemRequest& request)
        : library_(library),
          source_(source),
          request_(request),
          wantsVideo_(request.videoRow >= 0 && Offers(TrackKind::Video)),
          wantsAudio_(request.audioRow >= 0 && Offers(TrackKind::Audio)) {}

    ItemStruct* Run() {
        if (!wantsVideo_ && !wantsAudio_) return nullptr;
        if (!MakeItems()) return Fail();
        if (request_.makeRoom) MoveTo(request_.makeRoom());

        // A single half put down by the user leaves its source's flags alone. Otherwise each
        // source is narrowed to the half that its item uses.
        if (!request_.place || (wantsVideo_ && wantsAudio_)) {
            if (video_) NarrowTo(*video_->Source, TrackKind::Video);
            if (audio_) NarrowTo(*audio_->Source, TrackKind::Audio);
        }
        ProjectModified = true;
        ItemStruct* const audio = Commit(std::move(audio_), *request_.audioList);
        ItemStruct* const video = Commit(std::move(video_), *request_.videoList);
        // With only one item made, the other pointer is null and LinkPartner does nothing.
        LinkPartner(video, audio);
        return video ? video : audio;
    }

private:
    // The user places just the half that was dragged; others get whatever the file has.
    bool Offers(TrackKind track) const {
        return HasHalf(*source_, track) ||
               (source_->IsMedia() && !request_.place && FileHasHalf(*source_, track));
    }

    bool MakeItems() {
        if (wantsVideo_) {
            SourceStruct* source = source_->HasVideo ? source_ : OtherHalf(TrackKind::Video);
            if (!source || !(video_ = MakeVideoItem(source, request_))) return false;
        }
        if (wantsAudio_) {
            // Once the video item uses source_, the sound needs a second source even though
            // source_ offers it.
            const bool isTaken = video_ && video_->Source == source_;
            SourceStruct* source = source_->HasAudio && !isTaken ? source_ : OtherHalf(TrackKind::Audio);
            if (!source || !(audio_ = MakeAudioItem(source, request_))) return false;
        }
        return true;
    }

    void MoveTo(const ItemPlace& place) {
        for (ItemStruct* item : {video_.get(), audio_.get()}) {
            if (!item) continue;
            item->Start = place.start;
            item->Row = item->IsAudio() ? place.audioRow : place.videoRow;
            SnapItemTimes(item);
        }
    }

    SourceStruct* OtherHalf(TrackKind track) {
        // The library is searched only when source_ lacks the half. When source_ has it but the
        // video item took it, a new source is opened straight away.
        if (!HasHalf(*source_, track)) {
            if (SourceStruct* known = FindOtherHalf(library_, *source_, track)) return known;
        }
        opened_ = ReopenMediaItem(library_,
                                  {.names = source_->FileName, .wanted = source_->Open, .required = true});
        if (!opened_) return nullptr;
        // FindOtherHalf matches by given name, so the new source must carry the same names to be
        // found later.
        opened_->GivenName = source_->GivenName;
        opened_->Wanted = source_->Wanted;
        // The cast limits the assignment to the TapeInfo part; everything else in the opened
        // source stays its own.
        static_cast<TapeInfo&>(*opened_) = *source_;
        NarrowTo(*opened_, track);
        // A file that turns out to lack the half gives null, and Fail then removes the opened
        // source again.
        return HasHalf(*opened_, track) ? opened_ : nullptr;
    }

    ItemStruct* Commit(NewItem made, ItemList& list) {
        ItemStruct* const item = made.release();
        if (!item) return nullptr;
        if (request_.inBin) {
            LoadItemIcons(item);
            AppendBinItem(library_, item);
        } else {
            PutOnComposition(item, list, request_.place);
        }
        return item;
    }

    ItemStruct* Fail() {
        // The items go first because they point to the source that may be freed below. Only a
        // source opened by this call is removed; the given one and one found in the library stay.
        video_.reset();
        audio_.reset();
        if (opened_) {
            LibraryListRemove(library_, opened_);
            FreeSource(opened_, true);
        }
        ShowMessage(Text::TroubleReadingFile, source_->FileName[source_->OpenQuality()]);
        return nullptr;
    }

    LibraryList& library_;
    SourceStruct* source_;
    // This is a reference, so the request must outlive the maker; AddItemFromSource uses the maker
    // within a single expression.
    const ItemRequest& request_;
    // Members are initialised in the order of declaration, and Offers reads source_ and request_,
    // so the two flags must stay below them.
    bool wantsVideo_;
    bool wantsAudio_;
    SourceStruct* opened_ = nullptr;
    NewItem video_;
    NewItem audio_;
};

}  // namespace

ItemStruct* AddItemFromSource(LibraryList& library, SourceStruct* source, const ItemRequest& request) {
    // The span is checked only for items placed by the user; for others the caller answers for In
    // and Out.
    if (!source || (request.place && request.out <= request.in)) return nullptr;
    const win::WaitCursor wait;
    return ItemMaker(library, source, request).Run();
}

ItemStruct* AddUnlistedItem(LibraryList& library, SourceStruct* source, ItemRequest request) {
    ItemList unused;
    // The request is a copy, so the caller's lists stay as they were. The item enters a local list
    // that ends with this call and stays reachable through its source's Items.
    request.videoList = request.audioList = &unused;
    ItemStruct* const item = AddItemFromSource(library, source, request);
    if (item) item->OnComposition = false;
    return item;
}

}  // namespace corvel
