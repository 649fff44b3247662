// Compositions built straight in the model, of sources without files, at 25 frames per second.
#pragma once

#include <gtest/gtest.h>

#include <ostream>

#include "editor/composition/item_times.h"
#include "editor/composition/time_view.h"
#include "editor/model/device_formats.h"
#include "editor/model/edit_state.h"
#include "editor/model/library.h"
#include "editor/model/project.h"
#include "editor/settings/preferences.h"

namespace corvel {

// GoogleTest finds this through argument-dependent lookup, so a failed comparison of ItemTimes
// prints its three times instead of raw bytes.
inline void PrintTo(const ItemTimes& times, std::ostream* out) {
    *out << "{start " << times.start << ", in " << times.in << ", out " << times.out << "}";
}

// GoogleTest builds a new fixture for each test, while the model lives in globals. The constructor
// therefore resets what an earlier test left, and the destructor closes the project again.
class Scene : public testing::Test {
protected:
    static constexpr int kSourceMs = 10'000;

    Scene() { Reset(); }
    ~Scene() override { CloseProject(); }

    // An empty project at zoom level 4, where a frame is one step of three pixels.
    void Reset() {
        CloseProject();
        // Null makes SourceOf build new sources on the next use, instead of handing out those of
        // the project just closed.
        for (SourceStruct*& source : sources_) source = nullptr;
        SetFrameRate(25, 1);
        PixelsBetweenTimelineLabels = 80;
        TimeOrigin = 0;
        // Comes after the frame rate, because the step depends on it: level 4 gives one frame in 3
        // pixels at 25 fps, but two frames in 5 pixels at 30.
        SetZoomLevel(4);
    }

    // Changes the current quality's format and not the zoom step, so a test that works in pixels
    // calls SetZoomLevel afterwards.
    static void SetFrameRate(int rate, int scale) {
        VideoWritingFormats[CurrentQuality].Rate = rate;
        VideoWritingFormats[CurrentQuality].Scale = scale;
    }

    ItemStruct* Clip(int start, int in, int out, int row = 0) {
        return Add(kPictures, {start, in, out}, row);
    }
    ItemStruct* Sound(int start, int in, int out, int row = 0) { return Add(kSound, {start, in, out}, row); }
    // With an in of 0, out is also the length.
    ItemStruct* Effect(int start, int out, int row) { return Add(kEffect, {start, 0, out}, row); }
    ItemStruct* Transition(int start, int out, int row) { return Add(kTransition, {start, 0, out}, row); }

    // A clip with its sound.
    ItemStruct* Movie(int start, int in, int out, int row = 0) {
        // Both items get the same times and row. The picture item is returned; its sound is
        // reached through Partner.
        ItemStruct* clip = Clip(start, in, out, row);
        LinkPartner(clip, Sound(start, in, out, row));
        return clip;
    }

    static ItemTimes Times(const ItemStruct* item) { return ItemTimes::Of(item); }

    // Takes a new item off the composition, so that it stands for one in a bin.
    static ItemStruct* IntoBin(ItemStruct* item) {
        // Leaves the composition list but stays in the Items of its source, where Add also put it.
        ItemListRemove(CompositionListOf(item), item);
        item->OnComposition = false;
        return item;
    }

private:
    enum Material { kPictures, kSound, kEffect, kTransition, kMaterialCount };

    // Items of one material share a source, made on first use. The reference to the array slot
    // lets the assignment below fill it.
    SourceStruct* SourceOf(Material material) {
        SourceStruct*& source = sources_[material];
        if (source) return source;
        source = new SourceStruct;
        source->Kind = material == kEffect       ? SourceKind::Effect
                       : material == kTransition ? SourceKind::Transition
                                                 : SourceKind::Media;
        source->HasAudio = material == kSound;
        source->HasVideo = !source->HasAudio;
        if (material == kSound) source->AudioFormats[CurrentQuality].emplace_back().Channels = 2;
        LibraryListAdd(Library, source);
        return source;
    }

    ItemStruct* Add(Material material, ItemTimes times, int row) {
        auto* item = new ItemStruct;
        item->Source = SourceOf(material);
        item->Name = "Item";
        item->Track = material == kSound ? TrackKind::Audio : TrackKind::Video;
        item->OnComposition = true;
        // Media ends at 10,000 ms, while effects and transitions have no end of their own. Set
        // before the graphs, which are made with this length.
        item->MaterialLength = item->Source->IsMedia() ? kSourceMs : kOpenEnd;
        item->InputCount = material == kTransition ? 2 : 1;
        item->Row = row;
        times.StoreIn(item);
        // Sound gets two graphs, starting at unity gain; other items get one, starting at the
        // maximum.
        for (int slot = 0; slot < (item->IsAudio() ? 2 : 1); ++slot) {
            item->Graphs[slot] =
                NewGraph(item->MaterialLength, item->IsAudio() ? UnityGainValue() : kGraphMax);
        }
        ItemListAdd(item->Source->Items, item);
        ItemListAdd(CompositionListOf(item), item);
        return item;
    }

    SourceStruct* sources_[kMaterialCount] = {};
};

}  // namespace corvel
