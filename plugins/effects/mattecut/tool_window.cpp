/*
 * Keeps one MatteDocument in a child window and turns button presses, slider moves and the page's
 * messages into calls on it. A press goes from OnCommand to RunCommand, whose result tells
 * AfterCommand whether to hand the matte over or just notify the window two levels up. The slider
 * has its own path, OnLevelScroll, which also ends in HandOver. Other code finds the matte through
 * Setup().toolWindow or the window's extra bytes, which are filled at creation and cleared in
 * OnDestroy. Controls are created outside the visible area and get their places in OnSize.
 */
#include "plugins/effects/mattecut/tool_window.h"

#include <cstring>

#include "callback/include/effect_parameters.h"
#include "callback/include/texts.h"
#include "callback/texts/garbage_matte.h"
#include "interface/include/interface.h"
#include "libs/win/module.h"
#include "plugins/effects/mattecut/matte_ids.h"
#include "plugins/effects/mattecut/matte_module.h"

namespace plugin::matte {
namespace {

constexpr COLORREF kDarkBevel = RGB(0x80, 0x80, 0x80);
// Also the window's background and the face of the buttons, so a raised button differs from its
// surroundings just by its edges.
constexpr COLORREF kLightBevel = RGB(0xA0, 0xA0, 0xA4);
// Both are in scroll bar units: the range runs from 0 to 100, and a page step moves the thumb by
// 10.
constexpr int kLevelSteps = 100;
constexpr int kLevelPage = 10;

// Decides the window class and style in OnCreate; DrawButton paints the Button kind and refuses
// the others.
enum class Kind { Button, CheckBox, Slider };

// Where a control goes: x counts from the right edge when `fromRight`.
struct ToolControl {
    int id;
    Kind kind;
    // Resource id of the face; 0 for the kinds that Windows draws itself.
    int bitmap;
    int x, y, width, height;
    bool fromRight = false;
};

// Creation, layout, painting and the filter in OnCommand all read this table, so a new control
// needs a row here and a case in RunCommand. With `fromRight`, x is the distance from the window's
// right edge to the control's left edge: in a window 300 wide, x = 50 and x = 30 with width 20
// give 250 to 270 and 270 to 290.
constexpr ToolControl kControls[] = {
    {IDC_MATTE_POLYGON, Kind::Button, IDB_MATTE_POLYGON, 0, 0, 25, 25},
    {IDC_MATTE_SELECT, Kind::Button, IDB_MATTE_SELECT, 25, 0, 25, 25},
    {IDC_MATTE_CLOSE, Kind::Button, IDB_MATTE_CLOSE, 50, 0, 25, 25},
    {IDC_MATTE_FREEHAND, Kind::Button, IDB_MATTE_FREEHAND, 75, 0, 25, 25},
    {IDC_MATTE_COPY, Kind::Button, IDB_MATTE_COPY, 0, 25, 25, 25},
    {IDC_MATTE_PASTE, Kind::Button, IDB_MATTE_PASTE, 25, 25, 25, 25},
    {IDC_MATTE_INSERT_POINT, Kind::Button, IDB_MATTE_INSERT_POINT, 50, 25, 25, 25},
    {IDC_MATTE_DELETE, Kind::Button, IDB_MATTE_DELETE, 75, 25, 25, 25},
    {IDC_MATTE_FILL, Kind::CheckBox, 0, 120, 20, 100, 15},
    {IDC_MATTE_MARK_TEMPLATE, Kind::Button, IDB_MATTE_MARK_TEMPLATE, 50, 0, 20, 20, true},
    {IDC_MATTE_APPLY_TEMPLATE, Kind::Button, IDB_MATTE_APPLY_TEMPLATE, 30, 0, 20, 20, true},
    {IDC_MATTE_DELETE_KEY, Kind::Button, IDB_MATTE_DELETE_KEY, 50, 20, 20, 20, true},
    {IDC_MATTE_MAKE_KEY, Kind::Button, IDB_MATTE_MAKE_KEY, 30, 20, 20, 20, true},
    {IDC_MATTE_PREVIOUS_KEY, Kind::Button, IDB_MATTE_PREVIOUS_KEY, 50, 40, 20, 20, true},
    {IDC_MATTE_NEXT_KEY, Kind::Button, IDB_MATTE_NEXT_KEY, 30, 40, 20, 20, true},
    {IDC_MATTE_LEVEL, Kind::Slider, 0, 0, 50, 100, 20},
};

// Null for an id outside the table; OnCommand and DrawButton take that as "not ours".
const ToolControl* ControlOf(int id) {
    for (const ToolControl& control : kControls) {
        if (control.id == id) return &control;
    }
    return nullptr;
}

// ShowTool disables the button whose tool equals header.tool. A tool value that is not listed here
// leaves all three enabled.
constexpr std::pair<uint32_t, int> kToolButtons[] = {{Tool::kPolygon, IDC_MATTE_POLYGON},
                                                     {Tool::kSelect, IDC_MATTE_SELECT},
                                                     {Tool::kFreehand, IDC_MATTE_FREEHAND}};

// The window's background, which its check box shares. It lives as long as the module.
HBRUSH Background() {
    // The class registration and the WM_CTLCOLOR replies share this one handle. A new brush for
    // each reply would use up GDI handles, since nobody deletes a brush returned that way.
    static const HBRUSH brush = CreateSolidBrush(kLightBevel);
    return brush;
}

void Line(HDC dc, COLORREF color, POINT from, POINT to) {
    // The pen is declared before the selection, so it is destroyed after it: GDI does not delete a
    // pen that is still selected into a device context.
    const win::Pen pen(CreatePen(PS_SOLID, 1, color));
    const win::Selection selection(dc, pen.Get());
    win::DrawLine(dc, from, to);
}

}  // namespace

HWND CreateToolWindow(HWND parent, int id) {
    // Registration runs once, at the first call, and its result is kept: after a failure each
    // later call returns null without another try.
    static const bool registered = win::Register({.name = kToolWindowClass,
                                                  .procedure = win::Window::Procedure<ToolWindow>,
                                                  .extraBytes = sizeof(LONG_PTR),
                                                  .background = Background()});
    if (!registered) return nullptr;
    const HWND window = win::CreateChild(parent, kToolWindowClass, id, 0, win::MakeRect(-4, -4, 4, 4));
    // The newest window takes the slot, and a failed creation leaves null in it.
    Setup().toolWindow = window;
    return window;
}

// Null while no tool window exists. The pointer leads into the window object, so it must not be
// kept beyond the window's life.
MatteDocument* ToolMatte() {
    ToolWindow* const window = win::Window::From<ToolWindow>(Setup().toolWindow);
    return window ? &window->Matte() : nullptr;
}

bool ToolWindow::OnCreate(const CREATESTRUCTA&) {
    SetWindowLongPtrA(Hwnd(), 0, reinterpret_cast<LONG_PTR>(&matte_));
    for (const ToolControl& control : kControls) {
        switch (control.kind) {
            case Kind::Button:
                // The 4 by 4 rectangle at -4, -4 ends at the client area's corner, so the control
                // stays out of sight until OnSize places it.
                win::CreateChild(Hwnd(), "Button", control.id, BS_OWNERDRAW, win::MakeRect(-4, -4, 4, 4));
                break;
            case Kind::CheckBox:
                win::CreateChild(Hwnd(), "BUTTON", control.id, BS_AUTOCHECKBOX | WS_TABSTOP,
                                 win::MakeRect(-4, -4, 4, 4), MyLoadString(Text::MatteFillShapes));
                break;
            case Kind::Slider: {
                // Starts disabled; EnableLevel turns it on and gives it a position.
                const HWND slider = win::CreateChild(Hwnd(), "SCROLLBAR", control.id, SBS_HORZ | WS_DISABLED,
                                                     win::MakeRect(-4, -4, 4, 4));
                SetScrollRange(slider, SB_CTL, 0, kLevelSteps, FALSE);
                break;
            }
        }
    }
    return true;
}

void ToolWindow::OnDestroy() {
    // The matte dies with this object, so the pointer is taken back before anyone can read it from
    // a window that is going away.
    SetWindowLongPtrA(Hwnd(), 0, 0);
    // A newer window may already hold the slot, and its entry must stay.
    if (Setup().toolWindow == Hwnd()) Setup().toolWindow = nullptr;
}

void ToolWindow::OnSize(int width, int) {
    // A minimised window has no useful width: at width 0 the controls counted from the right would
    // land at x = -50 and -30.
    if (IsIconic(Hwnd())) return;
    for (const ToolControl& control : kControls) {
        const int x = control.fromRight ? width - control.x : control.x;
        const HWND item = GetDlgItem(Hwnd(), control.id);
        win::Place(item, win::MakeRect(x, control.y, control.width, control.height));
        InvalidateRect(item, nullptr, TRUE);
    }
}

int ToolWindow::CurrentFrame() const {
    // The frame number belongs to a control of the window two levels up. If that control is
    // absent, SendMessageA gets a null handle and returns 0, so the answer is frame 0.
    const HWND grandparent = GetParent(GetParent(Hwnd()));
    return static_cast<int>(SendMessageA(GetDlgItem(grandparent, kFrameTeller), WM_USER, 0, 0));
}

void ToolWindow::ShowTool() {
    for (const auto& [tool, id] : kToolButtons)
        EnableWindow(GetDlgItem(Hwnd(), id), matte_.header.tool != tool);
}

void ToolWindow::EnableLevel(bool enabled, int position) {
    const HWND slider = GetDlgItem(Hwnd(), IDC_MATTE_LEVEL);
    // The position matters just when enabling; a disabled slider keeps its thumb where it was.
    if (enabled) SetScrollPos(slider, SB_CTL, position, TRUE);
    EnableWindow(slider, enabled);
}

void ToolWindow::Load(media::ByteSpan block) {
    // The new block comes first, because ShowTool and the check box below read the header it
    // fills.
    matte_.LoadBlock(block);
    // Editing state refers to the matte that was just replaced, so it starts afresh.
    editing_ = {};
    ShowTool();
    // Setting the check from code sends no click notification, so loading does not run the fill
    // command.
    CheckDlgButton(Hwnd(), IDC_MATTE_FILL, matte_.header.fillShapes ? BST_CHECKED : BST_UNCHECKED);
    // Overrides whatever the block held, and so has to follow LoadBlock.
    matte_.header.supersampled = 1;
}

void ToolWindow::AfterCommand(bool changed) {
    // Asked before the lock is taken, so that the lock is not held during this message to another
    // window.
    const int frame = CurrentFrame();
    const win::ScopedLock lock(MatteLock(), kMatteWaitMs);
    // If the lock does not come within kMatteWaitMs, neither message below goes out.
    if (!lock) return;
    if (changed) {
        HandOver(matte_, frame);
    } else {
        SendMessageA(GetParent(GetParent(Hwnd())), WM_COMMAND, kCustomControlChanged, 0);
    }
}

void ToolWindow::OnCommand(const win::Command& command) {
    // The notification code is not looked at: the double-click code that an owner-drawn button
    // sends for a quick second click counts as another press, so stepping through keys keeps pace
    // with the mouse.
    if (!ControlOf(command.id)) return;
    AfterCommand(RunCommand(command.id, CurrentFrame()));
}

// True when the matte changed.
bool ToolWindow::RunCommand(int id, int frame) {
    // Cases that edit the matte's contents return true. Those that set a tool, a flag or a pending
    // request, or move to another frame, return false, and AfterCommand then sends a notification
    // in place of the matte.
    MatteHeader& header = matte_.header;
    const auto choose = [&](uint32_t tool) {
        // The old tool must be saved before it is overwritten, and ShowTool needs the new one.
        header.previousTool = header.tool;
        header.tool = tool;
        ShowTool();
        return false;
    };
    const auto go = [&](int key) {
        // PreviousKey and NextKey give -1 when there is no key to go to; the frame then stays.
        if (key != -1) InterFace_SetFrameScroll2(key);
        return false;
    };
    switch (id) {
        case IDC_MATTE_DELETE_KEY: matte_.DeleteKey(frame); return true;
        // Leaves a request in the header; no key is made here.
        case IDC_MATTE_MAKE_KEY: header.pending = Pending::kMakeKey; return false;
        case IDC_MATTE_POLYGON: return choose(Tool::kPolygon);
        case IDC_MATTE_SELECT: return choose(Tool::kSelect);
        case IDC_MATTE_FREEHAND: return choose(Tool::kFreehand);
        case IDC_MATTE_CLOSE:
            header.pending = Pending::kCloseShape;
            header.previousTool = 0;
            return false;
        case IDC_MATTE_COPY:
            header.previousTool = header.pending = 0;
            matte_.Copy(frame);
            return true;
        case IDC_MATTE_PASTE:
            header.previousTool = header.pending = 0;
            matte_.Paste(frame);
            return true;
        case IDC_MATTE_DELETE:
            // Without a key at this frame nothing is deleted, and the pending request and previous
            // tool survive.
            if (!matte_.FindKey(frame)) return false;
            header.previousTool = header.pending = 0;
            matte_.Delete(frame);
            return true;
        case IDC_MATTE_FILL:
            // An automatic check box has already flipped when its click arrives, so this reads the
            // new state.
            header.fillShapes = IsDlgButtonChecked(Hwnd(), IDC_MATTE_FILL) == BST_CHECKED;
            return false;
        case IDC_MATTE_MARK_TEMPLATE: matte_.MarkTemplate(frame); return true;
        case IDC_MATTE_APPLY_TEMPLATE: matte_.ApplyTemplate(frame); return true;
        case IDC_MATTE_PREVIOUS_KEY: return go(matte_.PreviousKey(frame));
        case IDC_MATTE_NEXT_KEY: return go(matte_.NextKey(frame));
        // Exclusive or makes the button a switch: a second press withdraws the request. The other
        // cases overwrite the whole field.
        case IDC_MATTE_INSERT_POINT: header.pending ^= Pending::kInsertPoint; return false;
        default: return false;
    }
}

// -1 when the position stays, -2 for a code that moves nothing.
LRESULT ToolWindow::OnLevelScroll(int code, int thumb) {
    const HWND slider = GetDlgItem(Hwnd(), IDC_MATTE_LEVEL);
    int lowest = 0, highest = kLevelSteps;
    // Read back from the control, so the limits follow the range set in OnCreate.
    GetScrollRange(slider, SB_CTL, &lowest, &highest);
    // The high word holds a position only while the thumb moves.
    const int at = code == SB_THUMBPOSITION || code == SB_THUMBTRACK ? thumb : GetScrollPos(slider, SB_CTL);
    int position = at;
    switch (code) {
        case SB_LINELEFT: position = at - 1; break;
        case SB_LINERIGHT: position = at + 1; break;
        case SB_PAGELEFT: position = at - kLevelPage; break;
        case SB_PAGERIGHT: position = at + kLevelPage; break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: break;
        case SB_LEFT: position = lowest; break;
        case SB_RIGHT: position = highest; break;
        // Takes in SB_ENDSCROLL, which follows when the mouse button is released, so one click
        // does not hand the matte over twice.
        default: return -2;
    }
    // A page left from 5 gives -5 and is held at 0; the next one finds 0 unchanged and returns -1
    // below.
    position = std::clamp(position, lowest, highest);
    // For the thumb codes `at` is the new position itself, so comparing the two would discard
    // every drag.
    if (position == at && code != SB_THUMBPOSITION && code != SB_THUMBTRACK) return -1;

    const int frame = CurrentFrame();
    const win::ScopedLock lock(MatteLock(), kMatteWaitMs);
    // Leaves before the thumb is moved, so the slider and the matte still agree after a time-out.
    if (!lock) return 0;
    SetScrollPos(slider, SB_CTL, position, TRUE);
    // The header carries the position just while SetSelectedLevel runs; it is back at -1 before
    // HandOver passes the matte on.
    matte_.header.sliderValue = position;
    matte_.SetSelectedLevel(position);
    matte_.header.sliderValue = -1;
    HandOver(matte_, frame);
    return 0;
}

bool ToolWindow::DrawButton(const DRAWITEMSTRUCT& draw) const {
    const ToolControl* control = ControlOf(static_cast<int>(draw.CtlID));
    // False becomes the reply to WM_DRAWITEM, which tells Windows that the item was not drawn.
    if (draw.CtlType != ODT_BUTTON || !control || control->kind != Kind::Button) return false;
    const win::Bitmap bitmap(LoadBitmapA(win::ThisModule(), MAKEINTRESOURCEA(control->bitmap)));
    if (!bitmap) return false;
    // A disabled button looks pressed, which is how ShowTool makes the current tool appear pushed
    // in.
    const bool sunken = draw.itemState & (ODS_SELECTED | ODS_DISABLED);
    const RECT& box = draw.rcItem;
    const HDC dc = draw.hDC;
    // A mere focus change skips the face; the frame and bevel below are drawn for any action.
    if (draw.itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        win::FillSolid(dc, box, kLightBevel);
        BITMAP size{};
        GetObjectA(bitmap.Get(), sizeof size, &size);
        // Sunken faces move one pixel right and down: a bitmap 17 wide in a box 25 wide starts at
        // 4, or at 5 when sunken.
        const int shift = sunken ? 1 : 0;
        BitBlt(dc, box.left + (win::Width(box) - size.bmWidth) / 2 + shift,
               box.top + (win::Height(box) - size.bmHeight) / 2 + shift, size.bmWidth, size.bmHeight,
               win::BitmapDc(bitmap.Get()), 0, 0, SRCCOPY);
    }
    win::FrameSolid(dc, box, (draw.itemState & ODS_DISABLED) ? RGB(255, 255, 255) : RGB(0, 0, 0));
    const COLORREF lit = sunken ? kDarkBevel : RGB(255, 255, 255);
    const COLORREF shaded = sunken ? kLightBevel : kDarkBevel;
    // Two rings just inside the frame. In a box from 0 to 25 the frame takes pixel 24, so the
    // first ring's right edge is 23 and the second's 22. Ends at right + 1 are there because a GDI
    // line leaves out its last pixel.
    for (int inset = 1; inset <= 2; ++inset) {
        const int left = box.left + inset, top = box.top + inset;
        const int right = box.right - 1 - inset, bottom = box.bottom - 1 - inset;
        Line(dc, lit, {left, bottom}, {left, top});
        Line(dc, lit, {left, top}, {right + 1, top});
        Line(dc, shaded, {right, top}, {right, bottom});
        Line(dc, shaded, {left, bottom}, {right + 1, bottom});
    }
    return true;
}

LRESULT ToolWindow::OnMessage(const win::Message& message) {
    switch (message.id) {
        case WM_DRAWITEM: return DrawButton(*message.Pointer<DRAWITEMSTRUCT>());
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            // The colour fills behind the label's text and the brush fills the rest, so both must
            // be the same shade.
            SetBkColor(reinterpret_cast<HDC>(message.wParam), kLightBevel);
            return reinterpret_cast<LRESULT>(Background());
        case WM_HSCROLL:
            // lParam names the scroll bar that sent the message; others are ignored.
            if (reinterpret_cast<HWND>(message.lParam) != GetDlgItem(Hwnd(), IDC_MATTE_LEVEL)) return 0;
            return OnLevelScroll(LOWORD(message.wParam), static_cast<short>(HIWORD(message.wParam)));
        case kCustomControlLoad:
            // A null pointer loads an empty block, whatever size wParam gives.
            Load(message.lParam ? media::AsBytes(message.Pointer<void>(), message.wParam)
                                : media::ByteSpan());
            return 0;
        case kCustomControlStore: {
            const win::ScopedLock lock(MatteLock(), kMatteWaitMs);
            if (lock) matte_.Save();
            return 0;
        }
        // Counted in four-byte units with one added, which also covers a remainder: 400 and 402
        // bytes both give 101.
        case kCustomControlGetCount: return static_cast<LRESULT>(matte_.BufferSize() / 4 + 1);
        case kCustomControlReset: return 0;
        case WM_SETFONT:
            // The check box is the one control here that shows text.
            win::SetFont(GetDlgItem(Hwnd(), IDC_MATTE_FILL), reinterpret_cast<HFONT>(message.wParam));
            return 0;
        case kToolGetLayout: {
            constexpr uint32_t kLayout[] = {0, 4, 20, 100};
            if (message.lParam) std::memcpy(message.Pointer<void>(), kLayout, sizeof kLayout);
            return 0;
        }
        case kToolGetHeader: {
            const win::ScopedLock lock(MatteLock(), kMatteWaitMs);
            if (!lock || !message.lParam) return 0;
            const MatteHeader& h = matte_.header;
            // Copied field by field into eight 32-bit words, because the page expects exactly 32
            // bytes in this order, whatever the types and padding of MatteHeader. The result is
            // the buffer size, or 0 when nothing was written.
            const uint32_t words[] = {h.reserved,
                                      h.pending,
                                      h.tool,
                                      h.previousTool,
                                      uint32_t{h.fillShapes},
                                      h.supersampled,
                                      static_cast<uint32_t>(h.keyCount),
                                      static_cast<uint32_t>(h.sliderValue)};
            std::memcpy(message.Pointer<void>(), words, sizeof words);
            return static_cast<LRESULT>(matte_.BufferSize());
        }
        case kToolShowLogo: {
            const HWND logo = win::CreateChild(Hwnd(), "STATIC", IDC_MATTE_LOGO, SS_BITMAP,
                                               win::MakeRect(-100, 10, 40, 40));
            SendMessageA(
                logo, STM_SETIMAGE, IMAGE_BITMAP,
                reinterpret_cast<LPARAM>(LoadBitmapA(win::ThisModule(), MAKEINTRESOURCEA(IDB_MATTE_LOGO))));
            return 0;
        }
        default: return Window::OnMessage(message);
    }
}

}  // namespace plugin::matte
