// Opens and closes an effect's parameter page.
#include "editor/base/abort.h"
#include "editor/base/locks.h"
#include "editor/engine/effect_calls.h"
#include "editor/engine/hooks.h"
#include "editor/engine/playlists.h"
#include "editor/engine/rendered.h"
#include "editor/model/edit_state.h"
#include "editor/model/hooks.h"
#include "editor/model/project.h"
#include "editor/ui/app_windows.h"
#include "libs/media/scope_exit.h"
#include "libs/win/module.h"

namespace corvel {
namespace {

// How long CloseEffectPage waits for the setup lock before it gives up and leaves the page open.
constexpr DWORD kPageWaitMs = 5000;

// The rate is always stated over kEffectRateScale, for the inputs and the output alike, so the
// effect sees one time base whatever the frame sizes are.
ImageFormatStruct SetupFormat(SIZE size) {
    ImageFormatStruct format = MakeImageFormat(FormatId::kRgba, size.cx, size.cy);
    format.Flags = 0;
    format.Rate = EffectRate();
    format.Scale = kEffectRateScale;
    return format;
}

// The comparison is made in ms, the answer is in frames. A cursor ahead of the item gives 0; with
// the item starting at frame 40 and the cursor inside it at frame 100, the answer is 60.
int CursorInItem(const ItemStruct* item) {
    const int cursorMs = FramesToMs(CursorFrame);
    if (cursorMs < item->Start) return 0;
    return cursorMs > item->End() ? MsToFrames(item->Out) : CursorFrame - MsToFrames(item->Start);
}

// Where the playlist holds a rendered file or a placeholder, the effect is shown a tree of its own.
SegmentPtr StandInSegment(const ItemStruct* item, int start, int end) {
    const auto& formats = PlaylistImageFormats[CurrentQuality];
    // True when nothing rendered covers the item's start and the playlist holds a real-time
    // segment there. The null returned then tells RunNamedSetup to use the playlist's own
    // segments.
    const bool queued =
        !FindRenderedItemAt(item->Start, true) && VideoPlaylist.KindAt(start) == SegmentKind::RealTime;
    if (queued || formats.empty()) return nullptr;
    return BuildNodeTreeAt(VideoItems, formats[0], start, end, kTreeUnprepared);
}

SetupResult RunNamedSetup(ItemStruct* item, decltype(AVFILE_SetupEffectParamsVideo)* setup) {
    VideoEffectStruct record;
    InitVideoEffectRecord(record);
    DescribeItem(record, item);
    record.Position = CursorInItem(item);
    if (!item->OnComposition) record.Flags |= kEffectInBin;

    const int end = MsToFrames(item->End());
    // The record gets only raw pointers, so standIn, segments and inputs have to stay alive in
    // this scope while setup runs.
    const SegmentPtr standIn = StandInSegment(item, record.Start, end);
    const auto segments =
        standIn ? std::vector{standIn.get()} : VideoPlaylist.FindSegmentsInRange(record.Start, end);
    record.Segments = segments.data();
    record.SegmentCount = static_cast<int32_t>(segments.size());

    const ImageFormatStruct input = SetupFormat(SourceFrameSize(*item->Source));
    ImageFormatStruct inputs[] = {input, input};
    record.InputFormats = inputs;
    record.OutputFormat = SetupFormat(ProjectFrameSize());

    // Filled in before the call, so the page's owner is already known while setup runs. Any answer
    // other than kSetupPageOpen clears it again.
    OpenEffectPage = {.module = item->Source->Module,
                      .item = item,
                      .instance = item->EffectInstance,
                      .effectNumber = EffectNumberOf(item)};
    // Read before setup, because taking the parameters back may give the item a block that it did
    // not have.
    const bool hadBlock = item->ParamBlock != nullptr;
    const int answer = setup(item->EffectInstance, EffectNumberOf(item), &record);
    if (answer != kSetupPageOpen) OpenEffectPage = {};
    if (answer == 0) return SetupResult::Failed;

    TakeBackParameters(item, record);
    // A name that ends in a bare dot is completed: "title." becomes "title.icg".
    if (item->PrivateDataFile.ends_with('.')) item->PrivateDataFile += "icg";
    // With the page still open the function ends here, so neither ProjectModified nor a refresh
    // follows from this call.
    if (answer == kSetupPageOpen) {
        OpenEffectPage.window = record.Page ? record.Page : GetDlgItem(record.Parent, kParameterPageId);
        return SetupResult::NothingToRefresh;
    }
    const bool gotAny = record.Params || !item->PrivateDataFile.empty();
    if (gotAny) ProjectModified = true;
    // There is nothing to refresh only if no parameters or private file came back, the item had no
    // block before, and the source has an embedded page.
    const bool unchanged = !gotAny && !hadBlock && HasEmbeddedPage(*item->Source);
    return unchanged ? SetupResult::NothingToRefresh : SetupResult::ParametersSet;
}

void RefreshEffectSpan(const ItemStruct* item) {
    if (item->OnComposition) RefreshPlayback(item->Start, item->End(), item->IsVideo());
}

void RestoreFocus(HWND earlier, const ItemStruct* item) {
    // The earlier window may have been destroyed during the setup, or there may have been none;
    // IsWindow is false for both.
    if (IsWindow(earlier)) {
        SetFocus(earlier);
    } else if (item->OnComposition) {
        SetFocus(CompositionWindow);
    } else {
        hooks::FocusFrontmostBin();
    }
}

}  // namespace

SetupResult SetupEffectParams(ItemStruct* item) {
    if (!hooks::CancelPreviewRequests()) return SetupResult::Failed;
    // Only the outermost setup takes the project's size. This must come before CurrentEffectItem
    // is set below, or a nested setup could not be told from the first.
    if (!CurrentEffectItem) EffectDialogFrameSizes[0] = EffectDialogFrameSizes[1] = ProjectFrameSize();
    const media::ScopedValue current(CurrentEffectItem, item);
    if (const auto setup = FIND_EXPORT(item->Source->Module, AVFILE_SetupEffectParamsVideo)) {
        return RunNamedSetup(item, setup);
    }
    return single_entry::Setup(item) ? SetupResult::ParametersSet : SetupResult::Failed;
}

void CloseEffectPage() {
    const win::ScopedLock lock(EffectSetupMutex, kPageWaitMs);
    // A timeout leaves OpenEffectPage as it was, so the page still counts as open.
    if (!lock || !OpenEffectPage.item) return;
    if (const auto close = FIND_EXPORT(OpenEffectPage.module, AVFILE_CloseSetupEffectParams)) {
        close(OpenEffectPage.instance, OpenEffectPage.effectNumber);
    }
    // Has to be read before the record is reset on the next line.
    const bool marked = OpenEffectPage.tools.Notify != nullptr;
    OpenEffectPage = {};
    // The monitors keep the marks of the page's tools over their pictures until they paint again.
    if (!marked) return;
    hooks::RepaintEffectMonitors();
    if (const HWND playback = hooks::PlaybackMonitor()) InvalidateRect(playback, nullptr, FALSE);
}

// False means that no setup was tried: the source is a filter module, or the playlists could not
// be brought up to date. A setup that fails still gives true.
bool ShowEffectSetup(ItemStruct* item) {
    if (item->Source->IsFilterModule()) {
        RefreshEffectSpan(item);
        return false;
    }
    if (!EnsurePlaylistsCurrent()) return false;
    if (OpenEffectPage.item != item) CloseEffectPage();

    const HWND focus = GetFocus();
    SetupResult result = SetupResult::NothingToRefresh;
    // An item whose page is already open is not set up again; only the layout and the focus are
    // seen to.
    if (!OpenEffectPage.item) {
        const media::ScopedValue quality(RenderQuality, kPreviewQuality);
        result = SetupEffectParams(item);
    }
    // An abort during the setup must not carry over into the refresh below.
    AbortFlag = false;
    const bool hasPage = OpenEffectPage.item || GetDlgItem(FloaterWindow, kParameterPageId);
    if (hasPage && HasEmbeddedPage(*item->Source)) hooks::LayoutItemFloater();
    if (result == SetupResult::ParametersSet) {
        RefreshEffectSpan(item);
        GetEffectInfo(item);
        if (!item->OnComposition) hooks::RepaintBinRow(item);
    }
    RestoreFocus(focus, item);
    return true;
}

}  // namespace corvel
