#include "plugins/effects/glyphfx/editor/title_editor.h"

#include <algorithm>

#include "callback/include/texts.h"
#include "callback/texts/engine.h"
#include "callback/texts/title_editor.h"
#include "libs/win/file.h"
#include "libs/win/gdi.h"
#include "libs/win/kit/file_dialog.h"
#include "libs/win/module.h"
#include "plugins/effects/glyphfx/editor/editor_ids.h"
#include "plugins/effects/glyphfx/text_glyph.h"

namespace glyphfx {
namespace {

constexpr char kNotifierClass[] = "CorvelTitleEditorNotifier";
constexpr UINT kTitleChangedMessage = WM_APP + 1;  // wParam: whether the content changed
constexpr UINT kFocusMessage = WM_APP + 2;
constexpr UINT kFeedbackTimerMessage = WM_APP + 3;  // wParam: start
constexpr UINT_PTR kFeedbackTimer = 100;
constexpr UINT kFeedbackMs = 1000;
constexpr DWORD kBackgroundPauseMs = 1000;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;
constexpr char kTemplateFilter[] = "VLCG Files (*.ist)\0*.ist;\0All Files (*.*)\0*.*\0";

int Clamped(int frame, int count) {
    return std::clamp(frame, 0, std::max(count - 1, 0));
}

RECT Offset(RECT rect, POINT by) {
    OffsetRect(&rect, by.x, by.y);
    return rect;
}

// The control characters that stand for commands.
int CommandOfChar(int code) {
    switch (code) {
        case 4: return IDM_DELETE_OBJECT;
        case 15: return IDM_OPEN_TEMPLATE;
        case 19: return IDM_SAVE_TEMPLATE;
        case 26: return IDM_UNDO;
        case 25: return IDM_REDO;
        case 22: return IDM_PASTE;
        case 14: return IDM_NEXT_OBJECT;
        case 16: return IDM_PREVIOUS_OBJECT;
        default: return 0;
    }
}

// Alt with a letter. Alt+U and Alt+Y are the host's, whatever the menu shows.
int CommandOfAltKey(int key) {
    switch (key) {
        case 'B': return IDM_SEND_TO_BACK;
        case 'D': return IDM_DELETE_OBJECT;
        case 'F': return IDM_BRING_TO_FRONT;
        case 'G': return IDM_CREATE_GRAPHIC;
        case 'H': return IDM_PREVIOUS_OBJECT;
        case 'N': return IDM_NEXT_OBJECT;
        case 'O': return IDM_OPEN_TEMPLATE;
        case 'P': return IDM_PREVIOUS_OBJECT;
        case 'R': return IDM_REDO;
        case 'S': return IDM_SAVE_TEMPLATE;
        case 'T': return IDM_CREATE_TEXT;
        case 'V': return IDM_PASTE;
        case 'W': return IDM_ZOOM;
        case 'Z': return IDM_UNDO;
        default: return 0;
    }
}

}  // namespace

TitleEditor::TitleEditor(CTitleFx& title, std::vector<uint8_t>& block) : title_(title), block_(block) {
    CPropKeeper::AddUser();
}

TitleEditor::~TitleEditor() {
    Close();
    CPropKeeper::RemoveUser();
}

int TitleEditor::Open(void* instance, int number, VideoEffectStruct& call, NotifyFunction* notify) {
    if (open_) return kSetupPageOpen;
    if (!call.Parent) return 0;
    instance_ = instance;
    number_ = number;
    hostThread_ = GetCurrentThreadId();
    parent_ = call.Parent;
    open_ = true;
    inputEnabled_ = true;
    showTrackers_ = true;
    scrubbing_ = false;
    editingAgent_ = nullptr;
    {
        const TitleLock lock(title_);
        title_.SetSetupOpen(true);
        if (title_.GetProgramDir().empty() && call.ProgramDirectory)
            title_.SetProgramDir(call.ProgramDirectory);
        title_.SetFrameSize(call.OutputFormat.Width, call.OutputFormat.Height);
    }
    refresh_ = call.Host.RefreshPreview;
    if (call.Host.RegisterPreviewTools) {
        PreviewToolsRegistration registration{.Notify = notify,
                                              .Flags = MonitorFlag::kResult | MonitorFlag::kToolDrawsFrame};
        call.Host.RegisterPreviewTools(instance, number, &registration);
    }
    win::Register({.name = kNotifierClass, .procedure = NotifierProcedure});
    notifier_ =
        CreateWindowExA(0, kNotifierClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, win::ThisModule(), this);

    keeper_ = std::make_unique<CPropKeeper>(*this);
    SetWindowLongPtrA(parent_, GWL_STYLE, GetWindowLongPtrA(parent_, GWL_STYLE) | WS_CLIPCHILDREN);
    keeper_->Open(parent_, WS_CHILD | WS_VISIBLE);
    call.Page = keeper_->SheetWindow();

    const int frame = Clamped(call.Position, call.Length);
    {
        const TitleLock lock(title_);
        title_.SetFrame(frame, call.Length);
    }
    keeper_->NotifyFrame(frame, call.Length);

    quit_.Reset();
    renderThread_ = win::Thread([this] { RenderLoop(); }, THREAD_PRIORITY_IDLE);
    SendUpdate(!blockUnread_);
    return kSetupPageOpen;
}

void TitleEditor::Close() {
    if (!open_) return;
    quit_.Set();
    { const TitleLock lock(title_); }
    renderThread_.Join();
    if (notifier_) KillTimer(notifier_, kFeedbackTimer);
    // A keeper whose sheet did not close in time stays, rather than be freed under the sheet's thread.
    if (keeper_ && !keeper_->Close()) static_cast<void>(keeper_.release());
    keeper_.reset();
    {
        const TitleLock lock(title_);
        if (CTextGlyph* text = EditedText()) text->SetEditing(false);
        title_.DeselectAll();
        title_.GetCommandStack().Clear();
    }
    Unhook(monitor_);
    if (edit_.window) {
        const HWND window = edit_.window;
        {
            const win::ClientDc dc(window);
            win::FillSolid(dc, win::ClientRect(window), RGB(0, 0, 0));
        }
        Unhook(edit_);
        const TitleLock lock(title_);
        title_.PreviewAgent().Destroy();
        title_.PreviewAgent().SetWindow(nullptr);
    }
    if (notifier_) DestroyWindow(notifier_);
    notifier_ = nullptr;
    editWindow_ = lastInput_ = nullptr;
    open_ = false;
    const TitleLock lock(title_);
    title_.SetSetupOpen(false);
    title_.CTitleFx::TitleChanged(false);
}

// Host side

void TitleEditor::SendUpdate(bool contentChanged) {
    if (!open_ || !refresh_) return;
    if (contentChanged) {
        blockUnread_ = false;
        const TitleLock lock(title_);
        block_ = title_.SaveTitle();
    }
    ParamChangeRecord record;
    record.Flags = 1;
    record.Reserved[1] = 1;  // as every module fills it
    record.Params = block_.empty() ? nullptr : block_.data();
    record.ParamsSize = static_cast<int32_t>(block_.size());
    record.Frame = title_.GetFrame();
    updateSent_ = true;
    refresh_(instance_, number_, &record);
}

void TitleEditor::AfterTitleChanged(bool contentChanged) {
    if (!open_) return;
    if (GetCurrentThreadId() != hostThread_) {
        PostMessageA(notifier_, kTitleChangedMessage, contentChanged, 0);
        return;
    }
    SendUpdate(contentChanged);
}

void TitleEditor::FrameMoved() {
    if (keeper_) keeper_->NotifyFrame(title_.GetFrame(), title_.GetFrameCount());
}

void TitleEditor::AfterRender() {
    if (editWindow_ && !updateSent_) InvalidateRect(editWindow_, nullptr, FALSE);
    updateSent_ = false;
}

LRESULT CALLBACK TitleEditor::NotifierProcedure(HWND window, UINT id, WPARAM wParam, LPARAM lParam) {
    if (id == WM_NCCREATE) {
        SetWindowLongPtrA(
            window, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
    }
    auto* self = reinterpret_cast<TitleEditor*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!self) return DefWindowProcA(window, id, wParam, lParam);
    switch (id) {
        case kTitleChangedMessage: self->SendUpdate(wParam != 0); return 0;
        case kFocusMessage:
            if (IsWindow(self->lastInput_)) SetFocus(self->lastInput_);
            return 0;
        case kFeedbackTimerMessage:
            KillTimer(window, kFeedbackTimer);
            if (wParam) SetTimer(window, kFeedbackTimer, kFeedbackMs, nullptr);
            return 0;
        case WM_TIMER:
            if (wParam == kFeedbackTimer) {
                KillTimer(window, kFeedbackTimer);
                self->FocusEditWindow();
            }
            return 0;
        default: return DefWindowProcA(window, id, wParam, lParam);
    }
}

int TitleEditor::Notify(const PreviewToolsNotifyStruct& notification) {
    if (!open_ || !notification.Window) return 0;
    const HWND window = notification.Window;
    if (window != monitor_.window && window != edit_.window) Hook(notification);
    if (window == edit_.window) TakePicturePlace(edit_, notification);
    if (notification.Message != kPreviewToolsPaint) return 0;
    if (window == edit_.window && monitor_.window) return 0;
    const int frame = Clamped(notification.Frame, notification.FrameCount);
    {
        const TitleLock lock(title_);
        title_.SetFrame(frame, notification.FrameCount);
    }
    if (keeper_) keeper_->NotifyFrame(frame, notification.FrameCount);
    if (window == monitor_.window) {
        TakePicturePlace(monitor_, notification);
        PaintProgram(notification);
        PostMessageA(window, kPlaceCaretMessage, 0, 0);
    } else {
        const win::ClientDc dc(window);
        PaintEdit(window, dc);
    }
    return 1;
}

void TitleEditor::Hook(const PreviewToolsNotifyStruct& notification) {
    const HWND window = notification.Window;
    const bool program = GetWindowLongPtrA(window, PreviewLong::kNumber) == 1;
    Hooked& hooked = program ? monitor_ : edit_;
    if (hooked.window) return;
    hooked.window = window;
    hooked.agent = program ? &monitorAgent_ : &title_.PreviewAgent();
    if (program) {
        monitorAgent_.SetWindow(window);
    } else {
        editWindow_ = window;
        const TitleLock lock(title_);
        title_.PreviewAgent().SetWindow(window);
        title_.SetFrameSize(title_.GetWidth(), title_.GetHeight());
        TakePicturePlace(hooked, notification);
        InvalidateRect(window, nullptr, FALSE);
    }
    SetWindowLongPtrA(window, PreviewLong::kToolData, reinterpret_cast<LONG_PTR>(this));
    hooked.previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(HookedProcedure)));
}

// Where the host shows the frame in the window: the agent draws there, and the mouse is read from there.
void TitleEditor::TakePicturePlace(Hooked& hooked, const PreviewToolsNotifyStruct& notification) {
    hooked.origin = {notification.PictureLeft, notification.PictureTop};
    hooked.view = {notification.PictureRight - notification.PictureLeft,
                   notification.PictureBottom - notification.PictureTop};
    if (!hooked.agent) return;
    if (hooked.agent == &monitorAgent_) monitorAgent_.SetSize(title_.GetWidth(), title_.GetHeight());
    hooked.agent->SetViewSize(hooked.view.cx, hooked.view.cy);
    hooked.agent->SetViewOrigin(hooked.origin);
}

void TitleEditor::Unhook(Hooked& hooked) {
    if (!hooked.window) return;
    if (IsWindow(hooked.window)) {
        SetWindowLongPtrA(hooked.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hooked.previous));
        SetWindowLongPtrA(hooked.window, PreviewLong::kToolData, 0);
    }
    if (hooked.window == editWindow_) editWindow_ = nullptr;
    if (hooked.agent == editingAgent_) editingAgent_ = nullptr;
    if (hooked.agent == &monitorAgent_) monitorAgent_.SetWindow(nullptr);
    hooked = {};
}

TitleEditor::Hooked* TitleEditor::HookOf(HWND window) {
    if (window && window == monitor_.window) return &monitor_;
    if (window && window == edit_.window) return &edit_;
    return nullptr;
}

LRESULT CALLBACK TitleEditor::HookedProcedure(HWND window, UINT id, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<TitleEditor*>(GetWindowLongPtrA(window, PreviewLong::kToolData));
    Hooked* hooked = self ? self->HookOf(window) : nullptr;
    if (!hooked) return DefWindowProcA(window, id, wParam, lParam);
    return self->OnHooked(*hooked, id, wParam, lParam);
}

LRESULT TitleEditor::OnHooked(Hooked& hooked, UINT id, WPARAM wParam, LPARAM lParam) {
    const HWND window = hooked.window;
    const WNDPROC previous = hooked.previous;
    const auto pass = [&] { return CallWindowProcA(previous, window, id, wParam, lParam); };
    const bool isEdit = &hooked == &edit_;
    if (id == WM_DESTROY) {
        Unhook(hooked);
        return CallWindowProcA(previous, window, id, wParam, lParam);
    }
    if (!inputEnabled_ && id != WM_PAINT && id != WM_NCPAINT) return 0;
    const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    switch (id) {
        case WM_SIZE: {
            const LRESULT result = pass();
            title_.TitleChanged(false);
            return result;
        }
        case kPlaceCaretMessage: {
            const TitleLock lock(title_);
            if (CTextGlyph* text = EditedText(); text && editingAgent_ == hooked.agent) {
                text->UpdateCaret(*editingAgent_);
            }
            return 0;
        }
        case WM_ERASEBKGND:
            if (isEdit) return 1;
            return pass();
        case WM_PAINT:
            if (!isEdit) return pass();
            {
                const win::PaintDc dc(window);
                PaintEdit(window, dc);
            }
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            lastInput_ = window;
            SetFocus(window);
            Press(window, point, static_cast<UINT>(wParam));
            return 0;
        case WM_LBUTTONUP:
        case WM_MOUSEMOVE:
        case WM_RBUTTONDOWN: return 0;
        case WM_RBUTTONUP:
            lastInput_ = window;
            ShowMenu(window, point);
            return 0;
        case WM_COMMAND:
            if (lParam != 0 || LOWORD(wParam) == IDM_SHORTCUT_KEYS) return pass();
            if (LOWORD(wParam) == IDM_ZOOM)
                return CallWindowProcA(previous, window, WM_RBUTTONUP, wParam, lParam);
            RunCommand(LOWORD(wParam), window);
            return 0;
        case WM_INITMENUPOPUP: EnableMenuItems(reinterpret_cast<HMENU>(wParam)); return 0;
        case WM_SETCURSOR:
            if (OnSetCursor(window, LOWORD(lParam))) return TRUE;
            return pass();
        case WM_KEYDOWN:
            lastInput_ = window;
            if (OnKeyDown(window, static_cast<int>(wParam))) return 0;
            return pass();
        case WM_CHAR:
            if (OnChar(window, static_cast<int>(wParam))) return 0;
            return pass();
        case WM_SYSKEYDOWN:
            lastInput_ = window;
            if (OnAltKey(window, static_cast<int>(wParam), lParam)) {
                swallowSysChar_ = true;
                return 0;
            }
            return pass();
        case WM_SYSCHAR:
            if (std::exchange(swallowSysChar_, false)) return 0;
            return pass();
        default: return pass();
    }
}

// Drawing

// A hooked window shows the frame stretched over its picture: image and client coordinates by its scale.
RECT TitleEditor::ImageToClient(const Hooked& hooked, const RECT& image) const {
    const double x = hooked.view.cx / static_cast<double>(std::max(title_.GetWidth(), 1));
    const double y = hooked.view.cy / static_cast<double>(std::max(title_.GetHeight(), 1));
    return {hooked.origin.x + static_cast<LONG>(image.left * x + 0.5),
            hooked.origin.y + static_cast<LONG>(image.top * y + 0.5),
            hooked.origin.x + static_cast<LONG>(image.right * x + 0.5),
            hooked.origin.y + static_cast<LONG>(image.bottom * y + 0.5)};
}

POINT TitleEditor::ClientToImageOffset(const Hooked& hooked, POINT offset) const {
    const double x = title_.GetWidth() / static_cast<double>(std::max<LONG>(hooked.view.cx, 1));
    const double y = title_.GetHeight() / static_cast<double>(std::max<LONG>(hooked.view.cy, 1));
    return {RoundHalfAway(static_cast<float>(offset.x * x)), RoundHalfAway(static_cast<float>(offset.y * y))};
}

RECT TitleEditor::ClientToImage(const Hooked& hooked, const RECT& client) const {
    const POINT topLeft =
        ClientToImageOffset(hooked, {client.left - hooked.origin.x, client.top - hooked.origin.y});
    const POINT bottomRight =
        ClientToImageOffset(hooked, {client.right - hooked.origin.x, client.bottom - hooked.origin.y});
    return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

RECT TitleEditor::ClientRectOf(const Hooked& hooked, const CGlyph& glyph) const {
    const FloatPair location = glyph.GetLocation();
    const FloatPair size = glyph.GetSize();
    const int left = RoundHalfAway(location.first);
    const int top = RoundHalfAway(location.second);
    return ImageToClient(hooked,
                         {left, top, left + RoundHalfAway(size.first), top + RoundHalfAway(size.second)});
}

void TitleEditor::PrepareTracker(CSelectionTracker& tracker, const Hooked& hooked, const CGlyph& glyph,
                                 bool primary) const {
    tracker.SetRect(ClientRectOf(hooked, glyph));
    tracker.SetHandleMask(primary ? 0xFF : 0);
}

void TitleEditor::DrawTrackers(const Hooked& hooked, HDC dc) const {
    const CGlyphTree& tree = title_.Tree();
    const CGlyph* primary = title_.GetPrimarySelection();
    for (int index = 0; index < tree.Count(); ++index) {
        const CGlyph& glyph = *tree.At(index);
        if (!glyph.IsSelected()) continue;
        CSelectionTracker tracker(title_.ShowSelectionBorder());
        PrepareTracker(tracker, hooked, glyph, &glyph == primary);
        tracker.Draw(dc);
    }
}

// The composited program from the host's frame, with the selection over it.
void TitleEditor::PaintProgram(const PreviewToolsNotifyStruct& notification) {
    const HWND window = notification.Window;
    const ImageFormatStruct& format = notification.Format;
    const win::ClientDc dc(window);
    const RECT client = win::ClientRect(window);
    const RECT picture =
        win::MakeRect(monitor_.origin.x, monitor_.origin.y, monitor_.view.cx, monitor_.view.cy);
    const win::BufferedDc buffer(dc, client);
    win::FillSolid(buffer, client, GetSysColor(COLOR_BTNSHADOW));
    const int64_t pixels = static_cast<int64_t>(format.Width) * format.Height;
    const int bits = pixels > 0 ? static_cast<int>(format.ImageSize * 8 / pixels) : 0;
    if (notification.Pixels && (bits == 16 || bits == 24 || bits == 32)) {
        const BITMAPINFO info = win::DibInfo(format.Width, format.Height, bits);
        SetStretchBltMode(buffer, COLORONCOLOR);
        StretchDIBits(buffer, picture.left, picture.top, win::Width(picture), win::Height(picture), 0, 0,
                      format.Width, format.Height, notification.Pixels, &info, DIB_RGB_COLORS, SRCCOPY);
    }
    const TitleLock lock(title_);
    if (showTrackers_) DrawTrackers(monitor_, buffer);
}

void TitleEditor::PaintEdit(HWND window, HDC dc) {
    const TitleLock lock(title_);
    CAlphaAgent& agent = title_.PreviewAgent();
    if (!agent.IsCreated()) return;
    title_.RefreshObjects();
    agent.Fill(kOpaqueWhite);
    title_.Tree().DrawAll(agent, title_.UseSubpixelMovement());

    const RECT client = win::ClientRect(window);
    const POINT origin = edit_.origin;
    const RECT picture = win::MakeRect(origin.x, origin.y, edit_.view.cx, edit_.view.cy);
    const win::BufferedDc buffer(dc, client);
    {
        const win::SavedDc saved(buffer);
        ExcludeClipRect(buffer, picture.left, picture.top, picture.right, picture.bottom);
        win::FillSolid(buffer, client, GetSysColor(COLOR_BTNSHADOW));
    }
    SetViewportOrgEx(buffer, origin.x, origin.y, nullptr);
    agent.Present(buffer);
    SetViewportOrgEx(buffer, 0, 0, nullptr);
    if (!showTrackers_) return;
    DrawTrackers(edit_, buffer);
    if (title_.ShowSafeTitleArea()) {
        const int insetX = win::Width(picture) / 10;
        const int insetY = win::Height(picture) / 10;
        const RECT safe{picture.left + insetX, picture.top + insetY, picture.right - insetX,
                        picture.bottom - insetY};
        const win::Pen pen(CreatePen(PS_DASH, 0, RGB(0, 0, 0)));
        const win::Selection selection(buffer, pen.Get());
        SetBkMode(buffer, TRANSPARENT);
        win::DrawLine(buffer, {safe.left, safe.top}, {safe.right, safe.top});
        win::DrawLine(buffer, {safe.right, safe.top}, {safe.right, safe.bottom});
        win::DrawLine(buffer, {safe.right, safe.bottom}, {safe.left, safe.bottom});
        win::DrawLine(buffer, {safe.left, safe.bottom}, {safe.left, safe.top});
    }
    if (CTextGlyph* text = EditedText(); text && editingAgent_ == &agent) {
        PostMessageA(window, kPlaceCaretMessage, 0, 0);
    }
}

void TitleEditor::DrawDragFeedback(HDC dc, POINT offset) {
    CGlyphTree& tree = title_.Tree();
    for (int index = 0; index < tree.Count(); ++index) {
        const CGlyph& glyph = *tree.At(index);
        if (!glyph.IsSelected()) continue;
        const RECT rect = Offset(ClientRectOf(tracking_ ? *tracking_ : edit_, glyph), offset);
        kit::DrawDragFrame(dc, rect, {1, 1});
    }
}

bool TitleEditor::OnSetCursor(HWND window, UINT hitTest) {
    const Hooked* hooked = HookOf(window);
    if (!hooked) return false;
    const TitleLock lock(title_);
    POINT point;
    GetCursorPos(&point);
    ScreenToClient(window, &point);
    CGlyphTree& tree = title_.Tree();
    const CGlyph* primary = title_.GetPrimarySelection();
    for (int index = tree.Count() - 1; index >= 0; --index) {
        const CGlyph& glyph = *tree.At(index);
        if (!glyph.IsSelected()) continue;
        CSelectionTracker tracker(title_.ShowSelectionBorder());
        PrepareTracker(tracker, *hooked, glyph, &glyph == primary);
        if (tracker.HitTest(point) != kit::RectTracker::kNothing) return tracker.SetCursor(window, hitTest);
    }
    return false;
}

// Mouse

CGlyph* TitleEditor::HitTest(const Hooked& hooked, POINT point, CSelectionTracker& tracker) {
    CGlyphTree& tree = title_.Tree();
    const CGlyph* primary = title_.GetPrimarySelection();
    for (const bool selected : {true, false}) {
        for (int index = tree.Count() - 1; index >= 0; --index) {
            CGlyph* glyph = tree.At(index);
            if (glyph->IsSelected() != selected) continue;
            PrepareTracker(tracker, hooked, *glyph, glyph == primary);
            if (tracker.HitTest(point) != kit::RectTracker::kNothing) return glyph;
        }
    }
    return nullptr;
}

void TitleEditor::Press(HWND window, POINT point, UINT keys) {
    Hooked* hookedWindow = HookOf(window);
    if (!hookedWindow) return;
    const Hooked& hooked = *hookedWindow;
    CAlphaAgent& agent = *hooked.agent;
    const bool shift = keys & MK_SHIFT;
    const bool control = keys & MK_CONTROL;
    CSelectionTracker tracker(title_.ShowSelectionBorder());
    CGlyph* hit = nullptr;
    bool wasSelected = false;
    bool groupMove = false;
    {
        const TitleLock lock(title_);
        hit = HitTest(hooked, point, tracker);
        if (!hit) {
            if (CTextGlyph* text = EditedText()) text->SetEditing(false);
            title_.DeselectAll();
        } else {
            CGlyph* primary = title_.GetPrimarySelection();
            if (!shift && !control) {
                if (!hit->IsSelected()) {
                    title_.Select(hit);
                } else {
                    wasSelected = true;
                }
            } else if (hit->IsSelected() && shift) {
                wasSelected = true;
            } else {
                if (primary) primary->SetPrimary(false);
                title_.SetPrimarySelection(nullptr);
                hit->SetSelected(true);
                if (title_.Tree().SelectedCount() == 1) title_.Select(hit);
            }
            primary = title_.GetPrimarySelection();
            PrepareTracker(tracker, hooked, *hit, hit == primary);
            float ratio = 0;
            int gutter = 0;
            if (primary && primary->GetAspect(ratio, gutter)) {
                tracker.keepAspect_ = true;
                tracker.aspectRatio_ = ratio;
                tracker.gutter_ = gutter;
            }
            tracker.allowShiftForAspect_ = true;
            const int selected = title_.Tree().SelectedCount();
            groupMove =
                selected >= 2 || (selected == 1 && tracker.HitTest(point) == kit::RectTracker::kMiddle);
            if (groupMove) {
                tracker.SetHandleMask(0);
                tracker.SetCallback(this);
            }
        }
    }
    if (!hit) {
        TellKeeper();
        title_.TitleChanged(false);
        return;
    }
    InvalidateRect(window, nullptr, FALSE);
    const RECT start = tracker.rect_;
    tracking_ = &hooked;
    const bool dragged = tracker.Track(window, point);
    tracking_ = nullptr;
    {
        const TitleLock lock(title_);
        CGlyphTree& tree = title_.Tree();
        if (tree.IndexOf(hit) >= tree.Count()) return;
        CGlyph* primary = title_.GetPrimarySelection();
        if (!dragged) {
            if (tracker.WasCancelled() || !wasSelected) {
                // Nothing more than the selection.
            } else if (shift && hit->IsSelected()) {
                hit->SetSelected(false);
                if (hit->IsPrimary()) {
                    hit->SetPrimary(false);
                    if (CGlyph* first = tree.FirstSelected()) first->SetPrimary(true);
                }
            } else if (hit != primary) {
                title_.Select(hit);
            } else if (auto* text = dynamic_cast<CTextGlyph*>(hit); groupMove && text) {
                if (editingAgent_ && editingAgent_ != &agent) text->SetEditing(false);
                const POINT view{point.x - hooked.origin.x, point.y - hooked.origin.y};
                text->BeginEditAt(agent, view);
                editingAgent_ = &agent;
                text->UpdateCaret(agent);
            } else {
                return;
            }
        } else {
            if (CTextGlyph* text = EditedText()) text->SetEditing(false);
            auto commands = std::make_unique<CMultiCommand>();
            if (groupMove) {
                const POINT offset = ClientToImageOffset(
                    hooked, {tracker.rect_.left - start.left, tracker.rect_.top - start.top});
                for (int index = 0; index < tree.Count(); ++index) {
                    CGlyph* glyph = tree.At(index);
                    if (!glyph->IsSelected()) continue;
                    const FloatPair location = glyph->GetLocation();
                    commands->Add(
                        std::make_unique<CMoveGlyphCommand>(glyph, RoundHalfAway(location.first) + offset.x,
                                                            RoundHalfAway(location.second) + offset.y));
                }
            } else {
                const RECT image = ClientToImage(hooked, tracker.GetRect());
                commands->Add(
                    std::make_unique<CSizeGlyphCommand>(hit, win::Width(image), win::Height(image)));
                const FloatPair location = hit->GetLocation();
                if (image.left != RoundHalfAway(location.first) ||
                    image.top != RoundHalfAway(location.second)) {
                    commands->Add(std::make_unique<CMoveGlyphCommand>(hit, image.left, image.top));
                }
            }
            if (!commands->Empty()) Push(std::move(commands));
        }
    }
    TellKeeper();
    title_.TitleChanged(true);
}

// Keys

CTextGlyph* TitleEditor::EditedText() const {
    auto* text = dynamic_cast<CTextGlyph*>(title_.GetPrimarySelection());
    return text && text->IsEditing() ? text : nullptr;
}

bool TitleEditor::OnKeyDown(HWND window, int key) {
    if (key == VK_F1) {
        RunCommand(IDM_HELP, window);
        return true;
    }
    if (key == VK_CONTROL) return true;
    bool changed = false;
    {
        const TitleLock lock(title_);
        CGlyph* primary = title_.GetPrimarySelection();
        if (!primary) return false;
        CAlphaAgent& view = editingAgent_ ? *editingAgent_ : *HookOf(window)->agent;
        if (auto* text = dynamic_cast<CTextGlyph*>(primary); text && text->HandleKey(key, view)) {
            text->UpdateCaret(view);
            InvalidateRect(window, nullptr, FALSE);
            return true;
        }
        if (auto command = primary->CreateDeleteCommand(key)) {
            Push(std::move(command));
            changed = true;
        }
    }
    if (changed) {
        title_.TitleChanged(true);
        return true;
    }
    if (key == VK_DELETE) {
        RunCommand(IDM_DELETE_OBJECT, window);
        return true;
    }
    return false;
}

bool TitleEditor::OnChar(HWND window, int code) {
    if (const int command = CommandOfChar(code)) {
        RunCommand(command, window);
        return true;
    }
    {
        const TitleLock lock(title_);
        CGlyph* primary = title_.GetPrimarySelection();
        auto command = primary ? primary->CreateTypeCommand(code) : nullptr;
        if (!command) return false;
        Push(std::move(command));
    }
    title_.TitleChanged(true);
    return true;
}

bool TitleEditor::OnAltKey(HWND window, int key, LPARAM lParam) {
    const int command = CommandOfAltKey(key);
    if (!command) return false;
    if (command == IDM_ZOOM) {
        CallWindowProcA(HookOf(window)->previous, window, WM_RBUTTONUP, static_cast<WPARAM>(key), lParam);
        return true;
    }
    RunCommand(command, window);
    return true;
}

// Menu and commands

void TitleEditor::ShowMenu(HWND window, POINT point) {
    const win::Menu menu(LoadMenuA(win::ThisModule(), MAKEINTRESOURCEA(IDM_CONTEXT_MENU)));
    if (!menu) return;
    ClientToScreen(window, &point);
    TrackPopupMenu(GetSubMenu(menu.Get(), 0), TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, 0, window,
                   nullptr);
}

void TitleEditor::EnableMenuItems(HMENU menu) {
    const TitleLock lock(title_);
    const bool primary = title_.GetPrimarySelection() != nullptr;
    const bool any = title_.Tree().Count() > 0;
    const CCommandStack& stack = title_.GetCommandStack();
    const auto enable = [&](int id, bool enabled) {
        EnableMenuItem(menu, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    };
    enable(IDM_DELETE_OBJECT, primary);
    enable(IDM_SEND_TO_BACK, primary);
    enable(IDM_BRING_TO_FRONT, primary);
    enable(IDM_UNDO, stack.CanUndo());
    enable(IDM_REDO, stack.CanRedo());
    enable(IDM_PASTE, EditedText() != nullptr);
    enable(IDM_NEXT_OBJECT, any);
    enable(IDM_PREVIOUS_OBJECT, any);
}

void TitleEditor::Push(std::unique_ptr<ICommand> command) {
    title_.GetCommandStack().Execute(std::move(command));
}

void TitleEditor::TellKeeper() {
    if (!keeper_) return;
    CGlyph* primary = nullptr;
    {
        const TitleLock lock(title_);
        primary = title_.GetPrimarySelection();
        // An object that a command took out of the title is no selection any more.
        if (primary && title_.Tree().IndexOf(primary) >= title_.Tree().Count()) {
            title_.SetPrimarySelection(nullptr);
            primary = nullptr;
        }
    }
    keeper_->NotifySelect(primary);
    keeper_->NotifyGlyphChanged(primary);
}

void TitleEditor::RunCommand(int id, HWND window) {
    switch (id) {
        case IDM_CREATE_TEXT:
        case IDM_CREATE_GRAPHIC: {
            const TitleLock lock(title_);
            if (CTextGlyph* text = EditedText()) text->SetEditing(false);
            if (id == IDM_CREATE_TEXT) {
                title_.CreateText();
            } else {
                title_.CreateGraphic();
            }
            break;
        }
        case IDM_SEND_TO_BACK: ChangeZOrder(false); break;
        case IDM_BRING_TO_FRONT: ChangeZOrder(true); break;
        case IDM_DELETE_OBJECT: {
            const TitleLock lock(title_);
            title_.DeleteSelection();
            break;
        }
        case IDM_OPEN_TEMPLATE: OpenTemplate(window); break;
        case IDM_SAVE_TEMPLATE: SaveTemplate(window); break;
        case IDM_UNDO:
        case IDM_REDO: {
            const TitleLock lock(title_);
            if (id == IDM_UNDO) {
                title_.Undo();
            } else {
                title_.Redo();
            }
            break;
        }
        case IDM_PASTE: {
            bool pasted = false;
            {
                const TitleLock lock(title_);
                if (CTextGlyph* text = EditedText()) {
                    if (auto command = text->Paste()) {
                        Push(std::move(command));
                        pasted = true;
                    }
                }
            }
            if (pasted) title_.TitleChanged(true);
            break;
        }
        case IDM_NEXT_OBJECT: SelectNeighbour(1); return;
        case IDM_PREVIOUS_OBJECT: SelectNeighbour(-1); return;
        case IDM_HELP: {
            const std::string path = title_.GetProgramDir() + "vlcg\\vlcg.hlp";
            WinHelpA(window, path.c_str(), HELP_CONTENTS, 0);
            return;
        }
        default: return;
    }
    TellKeeper();
}

void TitleEditor::ChangeZOrder(bool toFront) {
    {
        const TitleLock lock(title_);
        CGlyph* primary = title_.GetPrimarySelection();
        CGlyphTree& tree = title_.Tree();
        const int index = primary ? tree.IndexOf(primary) : tree.Count();
        if (index >= tree.Count()) return;
        // The top is the last index: taken out, the object leaves count - 1 in the title.
        const int target = toFront ? tree.Count() - 1 : 0;
        Push(std::make_unique<CChangeZOrderCommand>(primary, tree, index, target));
    }
    title_.TitleChanged(true);
}

void TitleEditor::SelectNeighbour(int step) {
    {
        const TitleLock lock(title_);
        CGlyphTree& tree = title_.Tree();
        const int count = tree.Count();
        CGlyph* primary = title_.GetPrimarySelection();
        CGlyph* next = nullptr;
        if (count > 0 && !primary) {
            next = tree.At(step > 0 ? 0 : count - 1);
        } else if (count > 0 && tree.IndexOf(primary) < count) {
            next = tree.At((tree.IndexOf(primary) + step + count) % count);
        }
        if (CTextGlyph* text = EditedText()) text->SetEditing(false);
        if (next) {
            title_.Select(next);
        } else {
            title_.DeselectAll();
        }
    }
    TellKeeper();
    title_.TitleChanged(false);
}

// Templates

// Templates lie in the program's "vlcg" folder, made when it is missing.
kit::FileDialog TitleEditor::TemplateDialog() const {
    const std::string folder = title_.GetProgramDir() + "vlcg";
    CreateDirectoryA(folder.c_str(), nullptr);
    return {.filter = std::string(kTemplateFilter, sizeof kTemplateFilter),
            .defaultExtension = "ist",
            .folder = folder,
            .name = folder + "\\Default.ist"};
}

void TitleEditor::OpenTemplate(HWND owner) {
    bool any = false;
    {
        const TitleLock lock(title_);
        any = title_.Tree().Count() > 0;
    }
    if (any && MyMessageBox(Text::TitleOpenTemplateQuestion, nullptr, nullptr,
                            kTaskBox | MB_YESNO | MB_ICONQUESTION) != IDYES) {
        return;
    }
    const auto path = TemplateDialog().Open(owner);
    if (!path) return;
    // The title stays as it is unless the whole file reads.
    const auto bytes = win::ReadWholeFile(*path);
    bool read = false;
    if (bytes) {
        const TitleLock lock(title_);
        if (CTextGlyph* text = EditedText()) text->SetEditing(false);
        read = title_.LoadTemplate(*bytes) == FlowError::kNone;
    }
    if (!read) {
        MyMessageBox(Text::CannotWriteFile, path->c_str(), nullptr, kErrorBox);
        return;
    }
    TellKeeper();
    title_.TitleChanged(true);
}

void TitleEditor::SaveTemplate(HWND owner) {
    const auto path = TemplateDialog().Save(owner);
    if (!path) return;
    media::Bytes bytes;
    {
        const TitleLock lock(title_);
        bytes = title_.SaveTitle();
    }
    if (!win::ReplaceFileContents(*path, bytes))
        MyMessageBox(Text::CannotWriteFile, path->c_str(), nullptr, kErrorBox);
}

// The pages' operations

void TitleEditor::ApplyProperty(int kind) {
    {
        const TitleLock lock(title_);
        CGlyph* primary = title_.GetPrimarySelection();
        if (kind != PropertyKind::kFrame && primary && keeper_)
            primary->CreatePropertyCommand(*keeper_, kind);
    }
    title_.TitleChanged(kind != PropertyKind::kFrame);
}

void TitleEditor::ApplyPrefs() {
    {
        const TitleLock lock(title_);
        if (keeper_) title_.SetPrefs(keeper_->GetPrefs());
    }
    SetFeedbackTimer(true);
    title_.TitleChanged(false);
}

void TitleEditor::ApplyColors() {
    {
        const TitleLock lock(title_);
        CGlyph* primary = title_.GetPrimarySelection();
        if (primary && keeper_) primary->SetColors(keeper_->GetLiveColors());
    }
    title_.TitleChanged(false);
}

void TitleEditor::BeginScrub() {
    {
        const TitleLock lock(title_);
        if (CTextGlyph* text = EditedText()) text->SetEditing(false);
    }
    scrubbing_ = true;
    showTrackers_ = false;
}

void TitleEditor::SetCurrentFrame(int frame) {
    {
        const TitleLock lock(title_);
        title_.SetFrame(frame, title_.GetFrameCount());
    }
    title_.TitleChanged(false);
}

void TitleEditor::ScrubToFrame(int frame) {
    SetFeedbackTimer(true);
    if (scrubbing_) {
        showTrackers_ = true;
        scrubbing_ = false;
    }
    SetCurrentFrame(frame);
}

void TitleEditor::DeleteKeyFrame(CLocSizeKeyFrameManager& keys) {
    {
        const TitleLock lock(title_);
        Push(std::make_unique<CDeleteKeyFrameCommand>(keys));
    }
    TellKeeper();
    title_.TitleChanged(true);
}

void TitleEditor::FocusEditWindow() {
    if (notifier_) PostMessageA(notifier_, kFocusMessage, 0, 0);
}

void TitleEditor::SetFeedbackTimer(bool start) {
    if (notifier_) PostMessageA(notifier_, kFeedbackTimerMessage, start, 0);
}

// The background pass: at full quality, once the title was left alone for a second; it gives way at once.
void TitleEditor::RenderLoop() {
    while (!quit_.Wait(kBackgroundPauseMs)) {
        if (title_.TakeTouched() || !title_.IsRenderRequested()) continue;
        const TitleLock lock(title_);
        if (title_.TakeTouched()) continue;
        if (!title_.GetPrefs()[Pref::kAntiAlias]) {
            title_.ClearRenderRequest();
            continue;
        }
        title_.SetBackgroundRendering(true);
        CGlyphTree& tree = title_.Tree();
        bool finished = true;
        for (int index = 0; index < tree.Count(); ++index) {
            tree.At(index)->Refresh(false);
            if (title_.HasWaiters()) {
                finished = false;
                break;
            }
        }
        if (finished) {
            title_.ClearRenderRequest();
            title_.TitleChanged(false);
        }
        title_.SetBackgroundRendering(false);
    }
}

}  // namespace glyphfx
