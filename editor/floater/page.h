// What the floater's four pages have in common.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "callback/texts/floater.h"
#include "editor/floater/control_ids.h"
#include "editor/model/item.h"
#include "editor/ui/time_field.h"
#include "libs/win/form_window.h"

namespace corvel {

inline int FloaterRowHeight = 0;

// A control's place in the grid of a page, which is kGridColumns wide.
inline constexpr int kGridColumns = 24;
struct PageControl {
    // A Spinner takes the right end of the Field before it.
    enum Kind { Button, Label, Check, Radio, Field, Spinner, SourceSlider, Fader, Pan, Notes };

    int id;
    Kind kind;
    int row;
    int column;
    int columns;
    TextId text = Text::None;
    int rows = 1;  // 0: down to the bottom of the page
};

class FloaterPage : public win::FormWindow {
public:
    // `item` may be null.
    virtual void Fill(ItemStruct* item, bool multiSelection) = 0;
    virtual void Refresh(ItemStruct*) {}
    // Shows FloaterPosition.
    virtual void ShowPosition() {}

protected:
    explicit FloaterPage(std::span<const PageControl> controls) : controls_(controls) {}

    // The answer goes back to whoever sent the command.
    virtual LRESULT Run(const win::Command& command) = 0;
    virtual COLORREF TextColor(int id) const;

    bool OnCreate(const CREATESTRUCTA&) override;
    LRESULT OnMessage(const win::Message& message) override;
    int Arrange(int width, int top) override;
    void StartTypingTimer(UINT delayMs) override;

    // The control with this id, found without asking the system where the page made it.
    HWND Control(int id) const;
    void Enable(std::initializer_list<int> ids, bool enabled) const;

    using Flag = std::function<bool&(ItemStruct&)>;
    // Checked, clear or mixed by the items' flags; without items, disabled.
    void ShowSwitch(int id, const ItemList::Items& items, const Flag& flag, bool inverted = false) const;

    // The source slider and the position readout of the Trim and Audio pages. `item` may be null.
    void FillSourceSlider(const ItemStruct* item) const;
    void ShowSourcePosition(const ItemStruct* item);
    void ScrollSource(int code);

private:
    // Where Arrange puts the control at `index` in a client area of that size, scrolled to `top`.
    RECT ControlRect(size_t index, const RECT& client, int top) const;

    std::span<const PageControl> controls_;
    // By the index of the control in controls_: its window, and where Arrange last put it. A page is laid
    // out again at every size, and under Wine looking up a control by its id or moving one costs a round
    // trip to the Wine server.
    std::vector<HWND> windows_;
    std::vector<RECT> placed_;
};

ItemList::Items ItemsWhere(const ItemList::Items& items,
                           const std::function<bool(const ItemStruct&)>& applies);
ItemList::Items Selection();

// Gives every item the opposite of the first one's flag, and answers those that it changed.
ItemList::Items ToggleFlag(const ItemList::Items& items, const std::function<bool&(ItemStruct&)>& flag);
// The same for the lock of a graph. Locking flattens it, after a question where that loses nodes.
void ToggleGraphLock(const ItemList::Items& items, int graph);
// Brings playback and the item's window up to date.
void ShowChangedItem(const ItemStruct* item);

void StopIfPlaying();
// Takes FloaterPosition, the timeline's cursor and the monitors to a time in the item's source.
void GotoSourcePosition(ItemStruct* item, int sourceMs);

int SourceFrameOf(const ItemStruct* item, int ms);
TimeFormat TapeTime(const ItemStruct* item);
TimeFormat SourceLengthTime(const ItemStruct* item);
// "N/A" for the open end.
std::string TimeOrOpenEnd(const TimeFormat& format, int ms);

// The answer to a WM_CTLCOLOR message, in the scheme's colours; 0 for any other message.
LRESULT FormColors(const win::Message& message, COLORREF text);

// Sizes that follow the interface font.
int InterfaceRowHeight();

extern const WNDPROC TrimPageProc;
extern const WNDPROC VideoPageProc;
extern const WNDPROC AudioPageProc;
extern const WNDPROC InfoPageProc;

// The class of the Audio page's graph sliders.
inline constexpr char kSuperTrackBarClass[] = "SuperTrackBar";
LRESULT CALLBACK SuperTrackBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace corvel
