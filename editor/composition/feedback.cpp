/*
 * Chooses what the monitors and the floater show for a time of the composition, and builds the
 * status texts for an item and for a cut. Composition times are first turned into source times
 * where a clip is shown alone. In the texts, source points appear as tape times, and for an
 * open-ended item whatever depends on its out point becomes N/A or stays blank.
 */
#include "editor/composition/feedback.h"

#include "callback/include/texts.h"
#include "callback/texts/bins.h"
#include "callback/texts/parameter_names.h"
#include "callback/texts/timeline.h"
#include "editor/bins/monitors/preview.h"
#include "editor/composition/item_times.h"
#include "editor/floater/floater.h"
#include "editor/model/edit_state.h"
#include "editor/settings/preferences.h"
#include "editor/ui/app_windows.h"
#include "editor/ui/edit_modes.h"
#include "editor/ui/time_field.h"

namespace corvel {
namespace {

constexpr char kSeparator[] = " , ";
constexpr char kNotAvailable[] = "N/A";

std::string Label(TextId text) {
    return MyLoadString(text);
}

bool IsOpenEnded(const ItemStruct* item) {
    // Compared in whole frames, so that an out point less than a frame away from kOpenEnd can
    // still match.
    return MsToFrames(item->Out) >= MsToFrames(kOpenEnd);
}

std::string SourceDuration(const ItemStruct* item, int ms) {
    return FormatTimecode(ms, !item->Source->DropFrame);
}

std::string TapeTime(const ItemStruct* item, int sourceMs) {
    // TapeStart counts frames while sourceMs is in milliseconds, hence the conversion before
    // adding.
    return SourceDuration(item, FramesToMs(item->Source->TapeStart) + sourceMs);
}

}  // namespace

void PreviewComposition(int timeMs) {
    PreviewAtPosition(timeMs, ScrubA_V, IsKeyDown(VK_CONTROL));
}

void PreviewItemAt(ItemStruct* item, int timeMs) {
    if (!PreviewWhileTrim) return;
    if (item->Source->IsMedia()) {
        PreviewItemAlone(item, SourceTimeAt(item, timeMs), ScrubA_V);
    } else {
        PreviewComposition(timeMs);
    }
}

void ShowPositionOnFloater(int timeMs) {
    if (!FloaterWindow || !CurrentItem || !CurrentItem->OnComposition) return;
    FloaterShowPosition(SourceTimeAt(CurrentItem, timeMs));
    RefreshFloaterPage(CurrentItem);
}

std::string ItemTimesText(const ItemStruct* item) {
    const auto unlessOpen = [&](const std::string& text) { return IsOpenEnded(item) ? kNotAvailable : text; };
    return Label(Text::SourceInLabel) + TapeTime(item, item->In) + kSeparator + Label(Text::SourceOutLabel) +
           unlessOpen(TapeTime(item, item->Out)) + kSeparator + Label(Text::ItemLength) + " " +
           unlessOpen(SourceDuration(item, item->Length())) + kSeparator + Label(Text::ResultInLabel) +
           FormatPosition(item->Start) + kSeparator + Label(Text::ResultOutLabel) +
           unlessOpen(FormatPosition(item->End()));
}

std::string CutText(const ItemStruct* item, int timeMs) {
    // Measured from the item's start: with start 1000, in 200 and length 500, a cut at 1300 falls
    // at source time 500, before the tape offset, and leaves parts of 300 and 200.
    const int firstMs = timeMs - item->Start;
    return Label(Text::SourceCutAt) + TapeTime(item, item->In + firstMs) + kSeparator +
           Label(Text::FirstPartLength) + SourceDuration(item, firstMs) + kSeparator +
           Label(Text::SecondPartLength) + " " +
           (IsOpenEnded(item) ? "" : SourceDuration(item, item->Length() - firstMs));
}

}  // namespace corvel
