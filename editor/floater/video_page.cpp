// The Video page: the picture switches of the selected items. An effect's parameter page opens beneath it.
#include "editor/bins/monitors/preview.h"
#include "editor/composition/item_windows.h"
#include "editor/dialogs/settings_dialogs.h"
#include "editor/engine/effect_host.h"
#include "editor/engine/playlists.h"
#include "editor/floater/floater.h"
#include "editor/floater/page.h"
#include "editor/model/edit_state.h"
#include "editor/model/project.h"
#include "editor/model/time_base.h"
#include "editor/settings/messages.h"
#include "editor/settings/preferences.h"
#include "editor/ui/app_windows.h"

namespace corvel {
namespace {

using enum PageControl::Kind;

// The captions of the two source buttons are just initial ones; Fill rewrites them to suit the
// item.
constexpr PageControl kControls[] = {
    {IDC_VIDEO_PAGE_CHANGE, Button, 0, 0, 6, Text::VideoPageChange},
    {IDM_PICK_SOURCE1, Button, 0, 6, 6, Text::SetInput},
    {IDM_PICK_SWAP, Button, 0, 12, 6, Text::VideoPageSwap},
    {IDM_PICK_SOURCE2, Button, 0, 18, 6, Text::SetOutput},
    {IDC_VIDEO_PAGE_ON, Check, 1, 0, 10, Text::VideoPageOn},
    {IDC_VIDEO_PAGE_LOCK, Check, 1, 10, 14, Text::VideoPageLock},
    {IDC_VIDEO_PAGE_MASK, Check, 2, 0, 12, Text::VideoPageMask},
    {IDC_VIDEO_PAGE_INVERT, Check, 3, 0, 12, Text::VideoPageInvert},
    {IDC_VIDEO_PAGE_NARROW, Button, 4, 0, 12, Text::VideoPageNarrow},
    {IDC_VIDEO_PAGE_RESET, Button, 5, 0, 12, Text::VideoPageReset},
    {IDC_VIDEO_PAGE_SPEED, Button, 5, 12, 12, Text::VideoPageSpeed},
};

// These accessors return references, so that the same function serves ShowSwitch for reading and
// ToggleFlag for writing.
bool& MaskFlag(ItemStruct& item) {
    return item.PictureFlag;
}
bool& InvertFlag(ItemStruct& item) {
    return item.GraphsFlag;
}
bool& VideoOnFlag(ItemStruct& item) {
    return item.GraphOn[kOpacityGraph];
}
bool& LockFlag(ItemStruct& item) {
    return item.GraphFlag[kOpacityGraph];
}

// Includes effects and transitions, which IsVideoClip leaves out.
bool IsOnVideoRow(const ItemStruct& item) {
    return item.IsVideo() && !item.Source->IsBin();
}
bool IsVideoClip(const ItemStruct& item) {
    return item.IsVideo() && item.Source->IsMedia();
}
bool HasParameters(const ItemStruct& item) {
    return item.ParamBlock;
}
bool HasPictures(const ItemStruct& item) {
    return item.Source->FirstImageFormat();
}

// Whether the item can be anything but opaque.
bool CanMask(const ItemStruct& item) {
    // Opacity from this value up counts as opaque. A clip without alpha or parameters whose graph
    // is locked at 1.0 cannot be masked; locked at 0.5 it can. An unlocked graph may vary, so it
    // qualifies whatever its value. A locked one is flat, so its value at time 0 stands for the
    // whole item.
    constexpr float kOpaque = 0.996f;
    const ImageFormatStruct* format = item.Source->FirstImageFormat();
    const bool hasAlpha = format && !(format->Flags & ImageFlag::kAlphaInvalid);
    return IsOnVideoRow(item) &&
           (hasAlpha || item.ParamBlock || item.Source->IsEffectOrTransition() ||
            !item.GraphFlag[kOpacityGraph] || GraphValueAt(item.Graphs[kOpacityGraph], 0) < kOpaque);
}
// Inverting needs the mask to be on, so switching the mask off also takes the item out of the
// Invert switch.
bool CanInvert(const ItemStruct& item) {
    return item.PictureFlag && CanMask(item);
}

// Filtering comes first, so the first item to which the switch applies sets the direction. With
// flags on, off, on, all become off, and the first and third are brought up to date.
void ToggleSelected(bool (*applies)(const ItemStruct&), bool& (*flag)(ItemStruct&)) {
    for (const ItemStruct* item : ToggleFlag(ItemsWhere(Selection(), applies), flag)) ShowChangedItem(item);
}

// The dialog works on CurrentItem alone; once it is accepted, the crop is copied to the selected
// items on video rows.
void NarrowImage() {
    if (!CurrentItem || !OpenNarrowImageDialog(FloaterWindow, CurrentItem)) return;
    for (ItemStruct* item : ItemsWhere(Selection(), IsOnVideoRow)) {
        item->CropH = CurrentItem->CropH;
        item->CropV = CurrentItem->CropV;
        // A crop on either axis switches the mask on. A crop of zero leaves the flag as it was.
        if (item->CropH != 0 || item->CropV != 0) item->PictureFlag = true;
        ProjectModified = true;
        ShowChangedItem(item);
    }
}

// Restarts the effect instance of each selected item that has parameters, asking as it goes. Yes
// covers one item and the next is asked about again; Yes to all ends the questions. Any other
// answer stops the loop, but items already reset stay reset: Yes and then No over three items
// resets just the first.
void ResetEffects() {
    bool ask = true;
    for (ItemStruct* item : ItemsWhere(Selection(), HasParameters)) {
        if (ask) {
            const int answer = AskYesToAll(MyLoadString(Text::ResetEffectQuestion) + ("\n\n" + item->Name));
            if (answer != IDYES && answer != kYesToAll) return;
            ask = answer == IDYES;
        }
        // A page that would not close still works on the instance.
        CloseEffectPage();
        if (OpenEffectPage.item == item) continue;
        ForgetAloneItem(item);
        // An instance that will not close is left as it is, and the loop goes on to the next item.
        if (!CloseEffectInstance(item)) continue;
        // When reopening fails, the item is closed again so that no half-opened instance remains.
        // It still counts as changed.
        if (!OpenEffectInstance(item)) CloseEffectInstance(item);
        ProjectModified = true;
        ShowChangedItem(item);
    }
}

// Shows and changes the switches of the whole selection. Run either sends a command on to the
// application or passes a change to Edit, which refreshes the page through UpdateItemFloater.
class VideoPage final : public FloaterPage {
public:
    VideoPage() : FloaterPage(kControls) {}

private:
    void Fill(ItemStruct* item, bool multiSelection) override {
        // Gathered before `item` is cleared for a multiple selection. The switches work from this
        // list, and what needs exactly one item works from `item`.
        const ItemList::Items items = multiSelection ? Selection()
                                      : item         ? ItemList::Items{item}
                                                     : ItemList::Items{};
        if (multiSelection) item = nullptr;
        // An effect's own page opens at once, but a media clip's just when it already has
        // parameters.
        if (item && item->IsVideo() && HasEmbeddedPage(*item->Source) &&
            (item->ParamBlock || !item->Source->IsMedia()))
            ShowEffectSetup(item);

        // Each switch is given just the items it applies to, so the others neither make it look
        // mixed nor keep it enabled.
        ShowSwitch(IDC_VIDEO_PAGE_MASK, ItemsWhere(items, CanMask), MaskFlag);
        ShowSwitch(IDC_VIDEO_PAGE_INVERT, ItemsWhere(items, CanInvert), InvertFlag);
        ShowSwitch(IDC_VIDEO_PAGE_ON, ItemsWhere(items, IsVideoClip), VideoOnFlag);
        ShowSwitch(IDC_VIDEO_PAGE_LOCK, ItemsWhere(items, IsOnVideoRow), LockFlag);
        Enable({IDC_VIDEO_PAGE_NARROW}, !ItemsWhere(items, HasPictures).empty());
        Enable({IDC_VIDEO_PAGE_RESET}, !ItemsWhere(items, HasParameters).empty());
        // Speed is for a single clip without a linked partner, whose source is open in the current
        // quality.
        Enable({IDC_VIDEO_PAGE_SPEED},
               item && IsVideoClip(*item) && !item->Partner && item->Source->Open[CurrentQuality]);

        const bool effect = item && item->Source->IsEffectOrTransition();
        Enable({IDC_VIDEO_PAGE_CHANGE, IDM_PICK_SOURCE1}, effect);
        Enable({IDM_PICK_SWAP, IDM_PICK_SOURCE2}, effect && item->InputCount >= 2);
        // An effect numbers its sources, while a transition has an input and an output.
        const bool numbered = item && item->Source->Kind == SourceKind::Effect;
        WriteField(IDM_PICK_SOURCE1, MyLoadString(numbered ? Text::SetSource1 : Text::SetInput));
        WriteField(IDM_PICK_SOURCE2, MyLoadString(numbered ? Text::SetSource2 : Text::SetOutput));
    }

    LRESULT Run(const win::Command& command) override {
        switch (command.id) {
            case IDC_VIDEO_PAGE_CHANGE: SendCommand(IDM_EFFECT_PARAMETERS); break;
            case IDM_PICK_SOURCE1: SendCommand(IDM_EFFECT_CHOOSE_SOURCE1); break;
            case IDM_PICK_SOURCE2: SendCommand(IDM_EFFECT_CHOOSE_SOURCE2); break;
            case IDM_PICK_SWAP: SendCommand(IDM_EFFECT_SWAP); break;
            case IDC_VIDEO_PAGE_SPEED: SendCommand(IDM_CHANGE_SPEED); break;
            case IDC_VIDEO_PAGE_MASK: Edit([] { ToggleSelected(CanMask, MaskFlag); }); break;
            case IDC_VIDEO_PAGE_INVERT: Edit([] { ToggleSelected(CanInvert, InvertFlag); }); break;
            case IDC_VIDEO_PAGE_ON: Edit([] { ToggleSelected(IsVideoClip, VideoOnFlag); }); break;
            case IDC_VIDEO_PAGE_LOCK:
                Edit([] { ToggleGraphLock(ItemsWhere(Selection(), IsOnVideoRow), kOpacityGraph); });
                break;
            case IDC_VIDEO_PAGE_NARROW: Edit(NarrowImage); break;
            case IDC_VIDEO_PAGE_RESET: Edit(ResetEffects); break;
        }
        return 0;
    }

    // The frame around each change made on this page. Playback stops before the items are touched,
    // and the floater is updated before the new picture is shown. It takes a plain function
    // pointer, so the lambdas passed to it cannot capture anything.
    static void Edit(void (*change)()) {
        StopIfPlaying();
        change();
        UpdateItemFloater(CurrentItem);
        // CurrentItem may be null here. The mask keeps just the video part of the scrub setting,
        // so a picture change plays no sound.
        if (CurrentItem && CurrentItem->OnComposition)
            PreviewAtPosition(FramesToMs(CursorFrame), ScrubA_V & kScrubVideo, false);
    }
};

}  // namespace

const WNDPROC VideoPageProc = win::Window::Procedure<VideoPage>;

}  // namespace corvel
