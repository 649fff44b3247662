#include "plugins/effects/glyphfx/editor/title_editor.h"

#include <algorithm>

#include "libs/win/gdi.h"
#include "libs/win/module.h"
#include "plugins/effects/glyphfx/text_glyph.h"

namespace glyphfx {
namespace {

constexpr char kNotifierClass[] = "CorvelTitleEditorNotifier";
constexpr UINT kTitleChangedMessage = WM_APP + 1;  // wParam: whether the content changed
constexpr UINT kFocusMessage = WM_APP + 2;
constexpr UINT kFeedbackTimerMessage = WM_APP + 3;  // wParam: start
constexpr UINT_PTR kFeedbackTimer = 100;
constexpr UINT kFeedbackMs = 1000;

}  // namespace

int TitleEditor::Clamped(int frame, int count) {
    return std::clamp(frame, 0, std::max(count - 1, 0));
}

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
    // The monitor keeps the handles drawn over its picture until it paints again.
    if (const HWND monitor = monitor_.window) {
        Unhook(monitor_);
        if (IsWindow(monitor)) InvalidateRect(monitor, nullptr, FALSE);
    }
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

}  // namespace glyphfx
