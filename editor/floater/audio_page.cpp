// The Audio page: sliders that follow, and write into, the six graphs of an audio clip.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>

#include "callback/texts/engine.h"
#include "editor/bins/monitors/preview.h"
#include "editor/composition/item_windows.h"
#include "editor/engine/playback.h"
#include "editor/engine/playlists.h"
#include "editor/floater/floater.h"
#include "editor/floater/page.h"
#include "editor/model/edit_state.h"
#include "editor/model/time_base.h"
#include "editor/model/undo.h"
#include "editor/settings/preferences.h"
#include "editor/settings/scheme.h"
#include "editor/ui/app_windows.h"
#include "editor/ui/window_class.h"
#include "libs/media/text.h"

namespace corvel {
namespace {

using enum PageControl::Kind;

// Slider moves, typed readouts and switches change the graphs of the selected audio clips, and the
// playing position moves the sliders in turn. Fill decides which controls are enabled for the
// clips, and ShowPosition then skips the disabled ones, so the enabling has to come first. Scrolls
// and typed values meet in SetValue, which writes the graphs through ApplyAudioSliderValue and
// then shows the result. During play ShowPosition also writes, for a slider that is held or for
// all enabled ones once LatchedSliderWriting is set. The trackbar procedure at the end pushes the
// undo step and sets or clears that latch.
constexpr int kAudioGraphs = 6;
// The distance between two id bases, here 3200 - 3100 = 100. Run splits an id with it, so the
// bases must be multiples of it and a graph's index must stay below it.
constexpr int kIdsPerKind = IDC_AUDIO_LOCK - IDC_AUDIO_MUTE;
constexpr UINT kTypingPauseMs = 1000;
constexpr int kPageStep = 10;
// Stands in for text that is not a number in a pan or depth field. A volume field goes back to the
// graph's value instead.
constexpr int kUnreadableValue = 50;

// A graph's index is part of its controls' ids, and the handlers get it back by subtraction or
// remainder. The left control of a pair has an even index and the right one the odd index after
// it.
constexpr PageControl kControls[] = {
    {IDC_FLOATER_SLIDER, SourceSlider, 0, 0, 24, Text::None, 2},
    {IDC_FLOATER_PLAY, Button, 2, 0, 6, Text::PlayButton},
    {IDC_FLOATER_POSITION_LABEL, Label, 2, 6, 6, Text::PagePosition},
    {IDC_FLOATER_POSITION, Label, 2, 12, 12},

    {IDC_AUDIO_MUTE + kLeftVolumeGraph, Check, 3, 1, 11, Text::AudioLeftMute},
    {IDC_AUDIO_MUTE + kRightVolumeGraph, Check, 3, 13, 11, Text::AudioRightMute},
    {IDC_AUDIO_HIDE + kLeftVolumeGraph, Check, 4, 1, 5, Text::AudioHide},
    {IDC_AUDIO_LOCK + kLeftVolumeGraph, Check, 4, 6, 6, Text::PageLock},
    {IDC_AUDIO_HIDE + kRightVolumeGraph, Check, 4, 13, 5, Text::AudioHide},
    {IDC_AUDIO_LOCK + kRightVolumeGraph, Check, 4, 18, 6, Text::PageLock},
    {IDC_AUDIO_SLIDER + kLeftVolumeGraph, Fader, 5, 3, 4, Text::None, 6},
    {IDC_AUDIO_SLIDER + kRightVolumeGraph, Fader, 5, 17, 4, Text::None, 6},
    {IDC_AUDIO_LOCK_SIDES, Check, 7, 8, 9, Text::AudioLockSides},
    {IDC_AUDIO_READOUT + kLeftVolumeGraph, Field, 9, 7, 4},
    {IDC_AUDIO_READOUT + kRightVolumeGraph, Field, 9, 13, 4},

    {IDC_AUDIO_LEFT_PAN_LABEL, Label, 11, 1, 11, Text::AudioLeftPan},
    {IDC_AUDIO_RIGHT_PAN_LABEL, Label, 11, 13, 11, Text::AudioRightPan},
    {IDC_AUDIO_HIDE + kLeftPanGraph, Check, 12, 1, 5, Text::AudioHide},
    {IDC_AUDIO_LOCK + kLeftPanGraph, Check, 12, 6, 6, Text::PageLock},
    {IDC_AUDIO_HIDE + kRightPanGraph, Check, 12, 13, 5, Text::AudioHide},
    {IDC_AUDIO_LOCK + kRightPanGraph, Check, 12, 18, 6, Text::PageLock},
    {IDC_AUDIO_SLIDER + kLeftPanGraph, Pan, 13, 1, 7},
    {IDC_AUDIO_READOUT + kLeftPanGraph, Field, 13, 8, 3},
    {IDC_AUDIO_SLIDER + kRightPanGraph, Pan, 13, 13, 7},
    {IDC_AUDIO_READOUT + kRightPanGraph, Field, 13, 20, 3},

    {IDC_AUDIO_MUTE + kLeftDepthGraph, Check, 14, 1, 11, Text::AudioLeftDepthMute},
    {IDC_AUDIO_MUTE + kRightDepthGraph, Check, 14, 13, 11, Text::AudioRightDepthMute},
    {IDC_AUDIO_HIDE + kLeftDepthGraph, Check, 15, 1, 5, Text::AudioHide},
    {IDC_AUDIO_LOCK + kLeftDepthGraph, Check, 15, 6, 6, Text::PageLock},
    {IDC_AUDIO_HIDE + kRightDepthGraph, Check, 15, 13, 5, Text::AudioHide},
    {IDC_AUDIO_LOCK + kRightDepthGraph, Check, 15, 18, 6, Text::PageLock},
    {IDC_AUDIO_SLIDER + kLeftDepthGraph, Pan, 16, 1, 7},
    {IDC_AUDIO_READOUT + kLeftDepthGraph, Field, 16, 8, 3},
    {IDC_AUDIO_SLIDER + kRightDepthGraph, Pan, 16, 13, 7},
    {IDC_AUDIO_READOUT + kRightDepthGraph, Field, 16, 20, 3},
};

// Since a right click on a slider, playback records every slider into its graph.
bool LatchedSliderWriting = false;

// Relies on the two volume graphs having the lowest indexes, before pan and depth.
bool IsVolume(int graph) {
    return graph <= kRightVolumeGraph;
}

// Between a graph value and a slider position, either way: upright sliders count from the top.
int Mirrored(int graph, int value) {
    // Applying it twice gives the value back, which is why SliderValue and ShowValue can share it.
    // Graph value 0 puts a fader at position kGraphMax, its lower end.
    return IsVolume(graph) ? kGraphMax - value : value;
}

// Reads Source without a test, so the item must have one.
bool IsAudioClip(const ItemStruct& item) {
    return item.IsAudio() && item.Source->IsMedia();
}

bool IsStereo(const ItemStruct& item) {
    return IsStereoItem(&item, CurrentQuality);
}

// The clip that the page works on: a bin's movie stands for its sound.
ItemStruct* AudioClipOf(ItemStruct* item) {
    // A video on the composition is not replaced by its partner, so the next line turns it into
    // null, as it does a missing partner.
    if (item && item->IsVideo() && !item->OnComposition) item = item->Partner;
    return item && IsAudioClip(*item) ? item : nullptr;
}

ItemList::Items SelectedClips() {
    ItemList::Items clips = ItemsWhere(Selection(), IsAudioClip);
    // The current item counts only when the selection holds no audio clip, so a selected clip is
    // never joined by an unselected one.
    if (ItemStruct* current = AudioClipOf(CurrentItem); current && clips.empty()) clips.push_back(current);
    return clips;
}

// The right side's graphs have odd indexes.
ItemList::Items ClipsWithGraph(const ItemList::Items& clips, int graph) {
    return ItemsWhere(clips, [=](const ItemStruct& clip) {
        // Even indexes belong to the left side, which a mono clip has too. For graph 3, 3 % 2 is
        // 1, so only stereo clips pass.
        return clip.Source->FirstAudioFormat() && (graph % 2 == 0 || IsStereo(clip));
    });
}

int ValueNow(const ItemStruct* clip, int graph) {
    constexpr float kRoundingSlack = 0.001f;
    return static_cast<int>(GraphValueAt(clip->Graphs[graph], FloaterPosition) * kGraphMax + kRoundingSlack);
}

// An unlocked graph changes at the floater's position, a locked one moves as a whole by way of its
// first node. The result tells whether anything changed, and an empty graph never does.
bool WriteGraph(ItemStruct* clip, int graph, int value) {
    Graph& nodes = clip->Graphs[graph];
    if (nodes.empty()) return false;
    if (!clip->GraphFlag[graph]) return SetGraphValue(nodes, FloaterPosition, value, IsPlaying, true);
    if (nodes.front().Value == value) return false;
    MoveGraphNode(nodes, &nodes.front(), nodes.front().Position, value, GraphPart::WholeGraph);
    return true;
}

void ApplyAudioSliderValue(ItemStruct* clip, int value, int graph) {
    bool changed = WriteGraph(clip, graph, value);
    // The volume indexes are 0 and 1, so 1 - graph is the other side. The |= runs this write even
    // when the first one changed something, which || would skip.
    if (clip->StereoFlag && IsVolume(graph)) changed |= WriteGraph(clip, kRightVolumeGraph - graph, value);
    if (!changed) return;
    RepaintItem(clip);
    // A clip that was queued at its neutral level has no level effect to update, and getting one stops the
    // play.
    const bool played = IsPlaying;
    // Read before the graphs are updated, because the play may have stopped by the time the
    // command is needed.
    const UINT play = ItemPlayMode ? IDM_PLAY_SELECTED_ITEMS : IDM_PLAY;
    UpdatePlayingGraphs(clip);
    // Play was running and the update ended it, so the same kind of play is started again. A play
    // that goes on undisturbed gets no command.
    if (played && !IsPlaying) PostCommand(play, play == IDM_PLAY_SELECTED_ITEMS);
}

// Must run before the first write of a gesture, so that the old graphs are the ones kept. While
// playing, the current item is left out.
void PushSliderUndo() {
    for (ItemStruct* clip : SelectedClips()) {
        if (!IsPlaying || clip != CurrentItem) PushGraphUndo(clip);
    }
}

class AudioPage final : public FloaterPage {
public:
    AudioPage() : FloaterPage(kControls) {}

private:
    bool OnCreate(const CREATESTRUCTA& creation) override {
        FloaterPage::OnCreate(creation);
        for (int id = IDC_AUDIO_SLIDER; id < IDC_AUDIO_SLIDER + kAudioGraphs; ++id) {
            Items().Send(id, TBM_SETRANGEMAX, FALSE, kGraphMax);
            // The control's own page step hardly matters: OnScroll works out a step of kPageStep
            // from the graph and then sets the thumb itself.
            Items().Send(id, TBM_SETPAGESIZE, 0, 1);
            Items().Send(id, TBM_SETTICFREQ, kPageStep);
        }
        return true;
    }

    COLORREF TextColor(int id) const override {
        // In the order of the graph indexes. Only the ids from IDC_AUDIO_HIDE on get a graph's
        // colour: 3302 gives index 2, a pan graph, while a mute switch such as 3102 gives a
        // negative index and the common text colour.
        const COLORREF colors[kAudioGraphs] = {LeftAudioRGB, RightAudioRGB,    PanGraphRGB,
                                               PanGraphRGB,  SurroundGraphRGB, SurroundGraphRGB};
        const int graph = id - IDC_AUDIO_HIDE;
        return graph >= 0 && graph < kAudioGraphs ? colors[graph] : MainWindowsTextRGB;
    }

    void Fill(ItemStruct* item, bool multiSelection) override {
        multiSelection_ = multiSelection;
        ItemList::Items clips;
        if (multiSelection) {
            clips = SelectedClips();
        } else if (ItemStruct* clip = AudioClipOf(item)) {
            clips.push_back(clip);
        }
        // Three sets narrow down for each graph: clips that have it, clips whose volume on that
        // side is on, and clips where the graph itself is on. The mute switch needs the second
        // set, the other controls the third.
        for (int graph = 0; graph < kAudioGraphs; ++graph) {
            const auto present = ItemsWhere(ClipsWithGraph(clips, graph), [=](const ItemStruct& clip) {
                // The remainder is the index of the volume graph on the same side: 5 % 2 = 1, so
                // the right depth depends on the right volume. Muting a side thus disables its pan
                // and depth controls.
                return IsVolume(graph) || clip.GraphOn[graph % 2];
            });
            const auto audible =
                ItemsWhere(present, [=](const ItemStruct& clip) { return clip.GraphOn[graph]; });
            ShowSwitch(IDC_AUDIO_MUTE + graph, present, FlagOf(&ItemStruct::GraphOn, graph), true);
            ShowSwitch(IDC_AUDIO_LOCK + graph, audible, FlagOf(&ItemStruct::GraphFlag, graph));
            ShowSwitch(IDC_AUDIO_HIDE + graph, audible, FlagOf(&ItemStruct::GraphOn2, graph));
            Enable({IDC_AUDIO_SLIDER + graph, IDC_AUDIO_READOUT + graph}, !audible.empty());
            // Emptied here because Refresh writes only the readouts of enabled sliders; a disabled
            // one would otherwise keep the number of the clip before.
            WriteField(IDC_AUDIO_READOUT + graph, "");
        }
        ShowSwitch(IDC_AUDIO_LOCK_SIDES, ItemsWhere(clips, IsStereo), &ItemStruct::StereoFlag);
        Enable({IDC_FLOATER_PLAY}, !clips.empty() || multiSelection);
        Refresh(item);
    }

    static Flag FlagOf(std::array<bool, kGraphCount> ItemStruct::*flags, int graph) {
        // The member pointer and the index are captured by value, so the returned function stays
        // usable after this call. It returns a reference, through which the flag can be set as
        // well as read.
        return [=](ItemStruct& clip) -> bool& { return (clip.*flags)[graph]; };
    }

    void Refresh(ItemStruct* item) override {
        FillSourceSlider(multiSelection_ ? nullptr : AudioClipOf(item));
        ShowPosition();
    }

    // Runs for each new position. A slider either follows its graph or, while recording, feeds it;
    // with several items selected the sliders still show the current clip.
    void ShowPosition() override {
        ItemStruct* const clip = AudioClipOf(CurrentItem);
        ShowSourcePosition(multiSelection_ ? nullptr : clip);
        if (!clip) return;
        for (int graph = 0; graph < kAudioGraphs; ++graph) {
            const int slider = IDC_AUDIO_SLIDER + graph;
            if (!clip->GraphOn[graph] || !IsWindowEnabled(Items().Item(slider))) continue;
            // The capture means that the user is holding this slider. The latch records every
            // enabled slider and needs no button held.
            const bool records = IsPlaying && (LatchedSliderWriting || GetCapture() == Items().Item(slider));
            if (records) ApplyAudioSliderValue(clip, SliderValue(graph), graph);
            ShowValue(graph, records ? SliderValue(graph) : ValueNow(clip, graph));
        }
    }

    int SliderValue(int graph) const {
        return Mirrored(graph, static_cast<int>(Items().Send(IDC_AUDIO_SLIDER + graph, TBM_GETPOS)));
    }

    // The value indexes VuSliderValues for a volume graph, so it must lie within 0 to kGraphMax.
    void ShowValue(int graph, int value) {
        Items().Send(IDC_AUDIO_SLIDER + graph, TBM_SETPOS, TRUE, Mirrored(graph, value));
        WriteField(IDC_AUDIO_READOUT + graph,
                   IsVolume(graph) ? media::Format("%.2f", VuSliderValues[value]) : std::to_string(value));
    }

    void OnScroll(int id, int code) override {
        if (id == IDC_FLOATER_SLIDER) return ScrollSource(code);
        const int graph = id - IDC_AUDIO_SLIDER;
        const ItemStruct* const clip = AudioClipOf(CurrentItem);
        // Steps count from the graph, since the control has already moved its thumb by its own
        // step when the message arrives.
        const int now = clip ? ValueNow(clip, graph) : SliderValue(graph);
        // The trackbar's up codes mean a smaller position, which is a higher value on a mirrored
        // fader. From 40, TB_PAGEUP leads to 50 for volume and to 30 for pan.
        const int up = IsVolume(graph) ? 1 : -1;
        switch (code) {
            case TB_LINEUP: return SetValue(graph, now + up);
            case TB_LINEDOWN: return SetValue(graph, now - up);
            case TB_PAGEUP: return SetValue(graph, now + up * kPageStep);
            case TB_PAGEDOWN: return SetValue(graph, now - up * kPageStep);
            case TB_THUMBTRACK: return SetValue(graph, SliderValue(graph));
            case TB_TOP: return SetValue(graph, 0);
            case TB_BOTTOM: return SetValue(graph, kGraphMax);
        }
    }

    void SetValue(int graph, int value) {
        // Steps near an end may overshoot, and ShowValue needs a valid index.
        value = std::clamp(value, 0, kGraphMax);
        const ItemStruct* const current = AudioClipOf(CurrentItem);
        for (ItemStruct* clip : SelectedClips()) {
            // Other selected clips take the value only with Shift held and their own graph locked.
            // The current clip needs neither, but its graph must be on.
            const bool follows = clip->GraphFlag[graph] && win::IsKeyDown(VK_SHIFT);
            if (clip->GraphOn[graph] && (clip == current || follows))
                ApplyAudioSliderValue(clip, value, graph);
        }
        ShowValue(graph, value);
        // While both sliders are recorded, the other one would write its old value back.
        if (current && current->StereoFlag && IsVolume(graph) && IsStereo(*current))
            ShowValue(kRightVolumeGraph - graph, value);
        if (!IsPlaying && current && current->OnComposition)
            PreviewAtPosition(FramesToMs(CursorFrame), kScrubAudio, false);
    }

    void ApplyField(int id) override {
        const int graph = id - IDC_AUDIO_READOUT;
        const std::optional<double> typed = media::ParseDouble(Items().GetText(id));
        int value = static_cast<int>(std::clamp<double>(typed.value_or(kUnreadableValue), 0, kGraphMax));
        if (IsVolume(graph)) {
            if (!typed) return ShowPosition();
            // The search needs VuSliderValues in ascending order and finds the first level not
            // below the typed one. Between entries of 0.50 and 0.60, a typed 0.55 becomes 0.60; a
            // level past the last entry ends at kGraphMax.
            const auto level = std::ranges::lower_bound(VuSliderValues, static_cast<float>(*typed));
            value = std::min(static_cast<int>(level - VuSliderValues.begin()), kGraphMax);
        }
        const ItemStruct* const clip = AudioClipOf(CurrentItem);
        // Typing the value that is already there leaves no undo step, but the readout is still put
        // into its usual form.
        if (clip && value == ValueNow(clip, graph)) return ShowValue(graph, value);
        PushSliderUndo();
        SetValue(graph, value);
    }

    LRESULT Run(const win::Command& command) override {
        // Id 3203 gives graph 3 and kind 3200, the lock switch of the right pan.
        const int graph = command.id % kIdsPerKind;
        const int kind = command.id - graph;
        if (kind == IDC_AUDIO_READOUT) WatchTyping(command, kTypingPauseMs);
        const bool graphSwitch = kind >= IDC_AUDIO_MUTE && kind <= IDC_AUDIO_HIDE && graph < kAudioGraphs;
        if (!CurrentItem || (!graphSwitch && command.id != IDC_AUDIO_LOCK_SIDES)) return 0;

        StopIfPlaying();
        // The switch that joins the sides goes by the right volume graph, whose odd index leaves
        // only stereo clips.
        const ItemList::Items clips =
            ClipsWithGraph(SelectedClips(), graphSwitch ? graph : kRightVolumeGraph);
        if (kind == IDC_AUDIO_MUTE) {
            for (const ItemStruct* clip : ToggleFlag(clips, FlagOf(&ItemStruct::GraphOn, graph)))
                ShowChangedItem(clip);
        } else if (kind == IDC_AUDIO_LOCK) {
            ToggleGraphLock(clips, graph);
        } else if (kind == IDC_AUDIO_HIDE) {
            for (const ItemStruct* clip : ToggleFlag(clips, FlagOf(&ItemStruct::GraphOn2, graph)))
                RepaintItem(clip);
        } else {
            for (const ItemStruct* clip : ToggleFlag(clips, &ItemStruct::StereoFlag)) {
                // The partner holds its own copy of the flag, and the two must agree.
                if (clip->Partner) clip->Partner->StereoFlag = clip->StereoFlag;
                RepaintItem(clip);
            }
        }
        // Fills the page again, so that the controls which depend on the toggled switch are
        // enabled or disabled with it.
        UpdateItemFloater(CurrentItem);
        return 0;
    }

    // Kept from the last Fill, because Refresh and ShowPosition are not told about the selection.
    bool multiSelection_ = false;
};

}  // namespace

const WNDPROC AudioPageProc = win::Window::Procedure<AudioPage>;

// Either button takes hold of the thumb, from wherever along an upright slider it is pressed.
LRESULT CALLBACK SuperTrackBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) {
        PushSliderUndo();
        // A new press ends the recording of all sliders; from here on only the held one is
        // recorded.
        LatchedSliderWriting = false;
        RECT thumb{};
        SendMessageA(window, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
        // The x stays and the y becomes the middle of the thumb. On an upright slider the press
        // therefore lands on the thumb and starts a drag, not a page step.
        POINT point{static_cast<short>(LOWORD(lParam)), (thumb.top + thumb.bottom) / 2};
        message = WM_LBUTTONDOWN;
        // Packed before ClientToScreen, which changes the point to screen coordinates; the
        // trackbar expects client ones.
        lParam = MAKELPARAM(point.x, point.y);
        ClientToScreen(window, &point);
        // Without moving the cursor too, the first mouse move would pull the thumb to where the
        // button was pressed.
        SetCursorPos(point.x, point.y);
    } else if (message == WM_RBUTTONUP) {
        // Set on release, when the capture that marked the held slider is about to go, so
        // recording continues without it.
        LatchedSliderWriting = true;
        message = WM_LBUTTONUP;
    }
    return CallWindowProcA(TrackbarClassProc(), window, message, wParam, lParam);
}

}  // namespace corvel
