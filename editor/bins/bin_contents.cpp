/*
 * Turns files, dropped or named by a caller, into library sources and bin items. The extension
 * picks the kind: a module gets an item for each effect it reports, while a media file is added
 * once and, when it has only picture or only sound, can be joined by its other half from the
 * directories of the current quality. The target bin is taken from the window's record before any
 * question can come up, since the window may close meanwhile. A new empty bin takes the same
 * route, with a marker name in place of a file.
 */
#include "editor/bins/bin_contents.h"

#include <algorithm>

#include "callback/texts/bins.h"
#include "editor/bins/bin_state.h"
#include "editor/bins/bin_window.h"
#include "editor/composition/edit_operations.h"
#include "editor/engine/effect_host.h"
#include "editor/model/bins.h"
#include "editor/model/item_creation.h"
#include "editor/model/source_opening.h"
#include "editor/model/time_base.h"
#include "editor/settings/devices.h"
#include "editor/settings/directories.h"
#include "editor/settings/messages.h"
#include "editor/settings/preferences.h"
#include "libs/media/path.h"
#include "libs/media/text.h"
#include "pluginhost/include/vxfile.h"

namespace corvel {
namespace {

bool IsOneOf(std::string_view type, std::initializer_list<const char*> types) {
    return std::ranges::any_of(types, [&](const char* each) { return media::EqualNoCase(type, each); });
}

// Types not listed here count as media, so a file with an unfamiliar extension is still tried.
SourceKind KindOfType(std::string_view type) {
    if (IsOneOf(type, {"TRA", "ER"})) return SourceKind::Transition;
    return IsOneOf(type, {"VFX", "EFF", "8BF"}) ? SourceKind::Effect : SourceKind::Media;
}

SourceStruct* OpenSource(const std::string& path, SourceKind kind, bool hasVideo = true,
                         bool hasAudio = true) {
    AskForMissingFiles = true;
    return AddMediaItem(Library,
                        {.names = {path, ""}, .kind = kind, .wantAudio = hasAudio, .wantVideo = hasVideo});
}

ItemRequest RequestFor(const BinWindowRecord* bin) {
    return {.inBin = true, .binPath = bin ? bin->view.binPath : kRootBinPath};
}

// The request is a copy, so the length and number set here do not reach the caller. "EFF" and
// "8BF" modules count as one effect without being queried. Numbers start at 1: a count of 3 adds
// effects 1, 2 and 3, and a count of 0 adds nothing.
void AddModuleItems(SourceStruct* source, std::string_view type, ItemRequest request) {
    const int count = IsOneOf(type, {"EFF", "8BF"}) ? 1 : QueryEffectInterface(source);
    request.out = FramesToMs(source->Kind == SourceKind::Effect ? DefaultEffectLength : DefaultTransLength);
    for (request.effectNumber = 1; request.effectNumber <= count; ++request.effectNumber) {
        AddItemFromSource(Library, source, request);
    }
}

// "D:\Clips\Take1\shot.avi" gives "Take1\shot".
std::string CounterpartName(const std::string& path) {
    const std::string_view name = media::FileNameOf(path);
    const std::string_view folder = media::FolderOf(path);
    // The cut is at the first dot, not the last: "shot.v2.avi" gives "shot".
    const std::string_view stem = name.substr(0, name.find('.'));
    return folder.find('\\') == folder.npos ? std::string(stem)
                                            : media::JoinPath(media::FileNameOf(folder), stem);
}

// A capture leaves picture and sound under one name, in project folders of one name on either's drives.
std::string FindCounterpart(const std::string& path, bool wantVideo) {
    const std::string& writer = (wantVideo ? VideoWriterID : AudioWriterID)[CurrentQuality];
    // Taken by value, because ToParentDirectory changes the string and the settings must keep
    // theirs.
    for (std::string directory : (wantVideo ? VideoDirectories : AudioDirectories)[CurrentQuality]) {
        ToParentDirectory(directory);
        PluginPath candidate(media::JoinPath(directory, CounterpartName(path)));
        if (candidate.Empty() || EXAVFILE_Exist(writer.c_str(), "", &candidate) <= 0) continue;
        // The search can hit the very file that needs a counterpart; that one is passed over and
        // the next directory tried.
        if (!media::EqualNoCase(candidate.Text(), path)) return candidate.Text();
    }
    return {};
}

// After the swap `a` is the longer item, and only its end is moved. With a quarter frame of 10 ms,
// lengths of 10040 and 10000 take 40 off `a`, while 10008 and 10000 are left alone unless the
// starts differ.
void MatchLengths(ItemStruct* a, ItemStruct* b) {
    if (a->Length() < b->Length()) std::swap(a, b);
    const int excessMs = a->Length() - b->Length();
    if (excessMs > QuarterFrame() || a->Start != b->Start) TrimItem(a, Edge::Out, -excessMs);
}

void ShareTapeData(SourceStruct* a, SourceStruct* b) {
    // With data on both sides or on neither there is nothing to hand over. Past the swap below,
    // `a` is the one that has it.
    if (a->HasTapeTimecode == b->HasTapeTimecode) return;
    if (b->HasTapeTimecode) std::swap(a, b);
    b->TapeName = a->TapeName;
    b->TapeStart = a->TapeStart;
    b->TapeLength = a->TapeLength;
    b->DropFrame = a->DropFrame;
    for (SourceStruct* source : {a, b}) {
        source->HasTapeTimecode = source->TapeFlagA = source->TapeFlagB = source->TapeFlagC = true;
    }
}

// False when the counterpart was found and opened, yet gave no item.
bool AddCounterpart(ItemStruct* item, const std::string& path, ItemRequest request) {
    const bool wantVideo = item->IsAudio();
    const std::string found = FindCounterpart(path, wantVideo);
    SourceStruct* source = found.empty() ? nullptr : OpenSource(found, SourceKind::Media);
    if (!source) return true;

    // The same In and Out make the new half cover the same stretch of time as the first.
    request.in = item->In;
    request.out = item->Out;
    request.name = media::FileNameOf(found);
    (wantVideo ? request.audioRow : request.videoRow) = -1;
    ItemStruct* counterpart = AddItemFromSource(Library, source, request);
    if (!counterpart) return false;
    MatchLengths(item, counterpart);
    LinkPartner(item, counterpart);
    ShareTapeData(item->Source, counterpart->Source);
    return true;
}

std::string DroppedPath(HDROP drop, UINT index) {
    // The first call returns the length without the terminator. The second may write one character
    // more, which is the null that the string already ends with.
    std::string path(DragQueryFileA(drop, index, nullptr, 0), '\0');
    DragQueryFileA(drop, index, path.data(), static_cast<UINT>(path.size() + 1));
    return path;
}

}  // namespace

SourceStruct* AddMediaFile(const std::string& type, const std::string& path, const BinWindowRecord* bin,
                           bool hasVideo, bool hasAudio) {
    // Taken first: while a question is up, the window may close.
    ItemRequest request = RequestFor(bin);
    SourceStruct* source = OpenSource(path, KindOfType(type), hasVideo, hasAudio);
    if (!source) return nullptr;
    // Modules return here, before any search for a counterpart.
    if (!source->IsMedia()) {
        AddModuleItems(source, type, request);
        return source;
    }

    request.name = media::FileNameOf(path);
    ItemStruct* item = AddItemFromSource(Library, source, request);
    if (!item) return nullptr;
    const bool lacksHalf = !item->Partner && source->HasAudio != source->HasVideo;
    // Null here means that a counterpart was opened but gave no item. When none was found, the
    // source is still returned.
    return AutoSerchForAVPair && lacksHalf && !AddCounterpart(item, path, request) ? nullptr : source;
}

void NewBin() {
    ItemRequest request = RequestFor(FrontmostBinWindow());
    const std::string id = NewBinId();
    // Checked before anything is added, so a refusal leaves the library as it was.
    if (request.binPath.size() + id.size() >= kMaxBinPathLength) return ShowMessage(Text::BinPathTooLong);

    SourceStruct* source = AddMediaItem(Library, {.names = {kBinMarkerName, ""},
                                                  .kind = SourceKind::Bin,
                                                  .wanted = {false, false},
                                                  .wantAudio = false});
    request.out = FramesToMs(DefaultTransLength);
    request.name = MyLoadString(Text::NewBinName);
    ItemStruct* bin = source ? AddItemFromSource(Library, source, request) : nullptr;
    if (!bin) return;
    bin->OwnBinId = id;
    // The state belongs to the new bin's inner path, not to the bin that it lies in.
    BinState(InnerBinPath(*bin)).SetClosed(true);
}

void DropFilesOnBin(HWND window, HDROP drop, const BinWindowRecord& bin) {
    constexpr UINT kAskForCount = 0xFFFFFFFF;
    std::vector<std::string> paths;
    for (UINT index = 0, count = DragQueryFileA(drop, kAskForCount, nullptr, 0); index < count; ++index) {
        paths.push_back(DroppedPath(drop, index));
    }
    // This frees the memory behind the handle, so the paths are copied out first; an empty drop is
    // released too.
    DragFinish(drop);
    if (paths.empty()) return;

    SetActiveWindow(window);
    // A copy, since `bin` may belong to a window that closes during a question.
    const BinWindowRecord target = bin;
    for (const std::string& path : paths) {
        const std::string type(media::ExtensionOf(path));
        if (!type.empty()) {
            AddMediaFile(type, path, &target);
        } else if (AskMessage(Text::UnknownFileType, MB_OKCANCEL, MyLoadString(Text::BinsCaption)) ==
                   IDCANCEL) {
            // Cancel gives up the remaining files only: those already added stay, and the refresh
            // below still runs. OK skips just this file.
            break;
        }
    }
    RefreshBinWindows(true);
}

}  // namespace corvel
