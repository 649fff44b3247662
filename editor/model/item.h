#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/base/bin_ref.h"
#include "editor/model/graph.h"
#include "editor/model/item_list.h"
#include "editor/model/source.h"

namespace corvel {

// The values are stored in project files.
enum class TrackKind { Video = 5, Audio = 6 };

// Which edge a trim holds still; stored in project files.
enum class TrimMode { InLocked = 1, OutLocked = 2, Slip = 4 };

// A video item has graph 0 alone, an audio item all of them.
inline constexpr int kGraphCount = 50;
inline constexpr int kOpacityGraph = 0;
inline constexpr int kLeftVolumeGraph = 0;
inline constexpr int kRightVolumeGraph = 1;
inline constexpr int kLeftPanGraph = 2;
inline constexpr int kRightPanGraph = 3;
inline constexpr int kLeftDepthGraph = 4;
inline constexpr int kRightDepthGraph = 5;

inline constexpr int kThumbnailWidth = 80;
inline constexpr int kThumbnailHeight = 60;
inline constexpr int kThumbnailBytes = kThumbnailWidth * kThumbnailHeight * 4;

// The longest texts that a project file holds.
inline constexpr int kMaxItemNameLength = 255;
inline constexpr int kMaxItemNotesLength = 999;

struct ItemMarker {
    std::string Text;
    std::array<int, 2> Values{};
};

// One use of a source: a clip, effect or transition on the composition, or an entry of a bin.
// Made by AddItemFromSource or DuplicateItem and freed by FreeItem; everyone else holds plain pointers.
// Changed on the main thread only. Call InvalidateItemIndexes after changing its times or row.
struct ItemStruct {
    ItemStruct();

    // What every walk of a bin reads comes first, on one or two cache lines: an item is over a kilobyte, and
    // views of thousands of them otherwise wait on memory for each.
    SourceStruct* Source = nullptr;
    bool OnComposition = false;  // false for a bin item and for the item of a rendered segment
    int DragOrder = 0;           // of a bin item
    std::string BinPath = kRootBinPath;
    std::string Name;
    std::string Notes;
    TrackKind Track = TrackKind::Video;

    // Times in ms; In and Out count in the source.
    int MaterialLength = 0;  // kOpenEnd for stills, effects, transitions and files that are not open
    int Start = 0;
    int In = 0;
    int Out = 0;
    int Row = 0;  // video and audio rows each count from 0
    double Speed = 1.0;
    TrimMode EdgeMode = TrimMode::InLocked;

    // Both kinds of link are kept on both sides.
    ItemList InputsA;
    ItemList InputsB;
    ItemList AppliedEffects;  // the effects and transitions that take this item as an input
    ItemStruct* Partner = nullptr;

    std::array<Graph, kGraphCount> Graphs;
    std::array<bool, kGraphCount> GraphFlag{};  // locked: the graph moves as a whole
    std::array<bool, kGraphCount> GraphOn{};    // channel or picture switched on
    std::array<bool, kGraphCount> GraphOn2{};   // hidden in the item's window
    bool StereoFlag = true;                     // the two volume graphs are tied together
    bool GraphsFlag = false;                    // the mask is inverted
    bool PictureFlag = true;                    // alpha and opacity take part in compositing
    int CropH = 0;                              // pixels off the left and off the right
    int CropV = 0;                              // pixels off the top and off the bottom
    std::vector<ItemMarker> OwnMarkers;

    // The effect host fills and releases these. A media item's instance is the scale effect.
    int EffectNumber = 0;
    int InputCount = 1;
    uint32_t EffectFlags = 0;
    uint32_t EffectState = 0;  // kept for a single-entry module
    void* EffectInstance = nullptr;
    void* ParamBlock = nullptr;  // see SourceStruct::UsesGlobalParamBlocks
    uint32_t ParamBlockSize = 0;
    HGLOBAL FilterParams = nullptr;  // of a Photoshop-compatible filter
    std::string PrivateDataFile;     // the item's own temporary copy; empty for none

    // Bin items.
    std::string OwnBinId;            // of an item that is a bin; its contents lie in BinPath + OwnBinId + "\"
    std::vector<uint8_t> Thumbnail;  // kThumbnailBytes of BGRA, bottom row first; empty for none
    int ThumbnailMode = 0;           // the source frame that it shows

    // The windows' own state.
    HWND Window = nullptr;  // on the composition or in a bin row; null while it has none
    bool Selected = false;
    bool Current = false;
    int RestackMark = 0;
    bool RippleMark = false;

    // The undo history's and the clipboard's own state.
    bool Parked = false;      // in no list of the project, kept alive by them
    bool Remembered = false;  // they may hold a pointer to it

    int Length() const { return Out - In; }
    int End() const { return Start + Out - In; }
    bool IsAudio() const { return Track == TrackKind::Audio; }
    bool IsVideo() const { return Track == TrackKind::Video; }
    bool HasWindow() const { return Window != nullptr; }
};

// Links a video and an audio item, in either order, when both are free.
void LinkPartner(ItemStruct* a, ItemStruct* b);
void UnlinkPartner(ItemStruct* item);

enum class InputSlot { A, B };

// Makes `input` feed the effect or transition, on both sides of the link.
void LinkInput(ItemStruct* effect, InputSlot slot, ItemStruct* input);
// Takes `input` out of both slots.
void UnlinkInput(ItemStruct* effect, ItemStruct* input);

// Whether the item's audio (without a format of its own, the project's) has two channels.
bool IsStereoItem(const ItemStruct* item, int quality);

}  // namespace corvel
