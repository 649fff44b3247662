/*
 * Runs the editor's property sheet on a thread of its own, shared through a static instance and a
 * user count. Calls from outside become posted messages, which Filter receives on the sheet's
 * thread and passes to the keeper's private methods. Open and Close then wait for ready_, which
 * Build and TearDown set as their last step. Glyphs travel as bare pointers and may be gone on
 * arrival, so the receiving methods look them up in the title's tree under its lock before using
 * them.
 */
#include "plugins/effects/glyphfx/editor/property_keeper.h"

#include <memory>

#include "libs/win/kit/ui_thread.h"
#include "plugins/effects/glyphfx/title_fx.h"

namespace glyphfx {

// One per process, made at the first opening and kept between openings; it ends when the last keeper goes,
// which is never while the module is being unloaded.
class SheetThread {
public:
    static SheetThread* instance;
    static int users;

    void Serve(CPropKeeper& keeper) {
        // Set before the thread starts, because the start function calls Build through it.
        keeper_ = &keeper;
        if (!thread_.Running()) {
            thread_.Start([this] { keeper_->Build(); }, [this](MSG& message) { return Filter(message); },
                          [this](MSG& message) { return ModalFilter(message); });
        } else {
            thread_.Post(SheetMessage::kOpen, 0, reinterpret_cast<LPARAM>(&keeper));
        }
    }
    bool Post(UINT message, WPARAM wParam, LPARAM lParam) const {
        return thread_.Post(message, wParam, lParam);
    }
    DWORD Id() const { return thread_.Id(); }

private:
    bool Filter(MSG& message) {
        // Messages for a window go to the sheet's key handling; the keeper's own notices are
        // posted to the thread and carry no window.
        if (message.hwnd) {
            // The sheet's own keys; what the host posts to our windows goes its way.
            return keeper_ && keeper_->sheet_.TranslateKeys(message);
        }
        if (message.message < SheetMessage::kSelect) return false;
        if (message.message > SheetMessage::kLast) return message.message <= 0x7FFF;
        // Only some messages carry a glyph here: kFrame puts the frame count in lParam and kOpen a
        // keeper. The cast value is used just in the glyph cases.
        auto* glyph = reinterpret_cast<CGlyph*>(message.lParam);
        switch (message.message) {
            case SheetMessage::kSelect: keeper_->ShowObjectPage(glyph); break;
            case SheetMessage::kGlyphChanged: keeper_->OnGlyphChanged(glyph); break;
            case SheetMessage::kFrame:
                keeper_->OnFrame(static_cast<int>(message.wParam), static_cast<int>(message.lParam));
                break;
            case SheetMessage::kLocSize: keeper_->OnLocSize(glyph); break;
            case SheetMessage::kClose: keeper_->TearDown(); break;
            case SheetMessage::kOpen:
                keeper_ = reinterpret_cast<CPropKeeper*>(message.lParam);
                keeper_->Build();
                break;
            default: break;
        }
        return true;
    }

    // While the picker (or a box over it) runs: a close ends it, and the close itself comes again to the
    // thread's own loop, once the page has left the picker.
    bool ModalFilter(const MSG& message) {
        if (message.message != SheetMessage::kClose || !keeper_) return false;
        // The mark must be set before the dialogs end, since PickColor tests it as soon as DoModal
        // returns.
        keeper_->properties_.AbandonPicker();
        kit::EndThreadDialogs(IDCANCEL);
        thread_.Post(SheetMessage::kClose, 0, 0);
        return true;
    }

    CPropKeeper* keeper_ = nullptr;
    kit::UiThread thread_;
};

SheetThread* SheetThread::instance = nullptr;
int SheetThread::users = 0;

CPropKeeper::CPropKeeper(IEditorController& controller)
    : controller_(controller),
      prefs_(*this, controller),
      text_(*this, controller),
      properties_(*this, controller),
      graphic_(*this, controller) {}

CPropKeeper::~CPropKeeper() = default;

void CPropKeeper::AddUser() {
    ++SheetThread::users;
}

void CPropKeeper::RemoveUser() {
    // With two users the first call leaves the count at 1 and the thread stays; the second brings
    // it to 0 and deletes the instance. Calls have to balance AddUser.
    if (--SheetThread::users > 0) return;
    delete SheetThread::instance;
    SheetThread::instance = nullptr;
}

DWORD CPropKeeper::SheetThreadId() {
    return SheetThread::instance ? SheetThread::instance->Id() : 0;
}

bool CPropKeeper::WaitReady() const {
    // The wait is limited by kReadyWaitMs. Open ignores the result, while Close returns it to its
    // caller.
    return kit::WaitDispatchingSent(ready_.Get(), kReadyWaitMs);
}

void CPropKeeper::Open(HWND parent, DWORD style) {
    // The parent and style are stored before Serve, because Build reads them on the sheet's
    // thread.
    parent_ = parent;
    style_ = style;
    opened_ = true;
    if (!SheetThread::instance) SheetThread::instance = new SheetThread;
    SheetThread::instance->Serve(*this);
    WaitReady();
}

bool CPropKeeper::Close() {
    // Without a sheet thread, or once torn down, there is nothing to wait for, so a repeated Close
    // returns true at once.
    if (!SheetThread::instance || closed_) return true;
    SheetThread::instance->Post(SheetMessage::kClose, 0, 0);
    return WaitReady();
}

void CPropKeeper::PostWithSheet(UINT message, WPARAM wParam, CGlyph* glyph) const {
    // Notices are dropped before the first Open and after the sheet has closed.
    if (opened_ && !closed_ && SheetThread::instance) {
        SheetThread::instance->Post(message, wParam, reinterpret_cast<LPARAM>(glyph));
    }
}

void CPropKeeper::NotifyFrame(int frame, int count) const {
    if (properties_.Hwnd() && SheetThread::instance) {
        SheetThread::instance->Post(SheetMessage::kFrame, static_cast<WPARAM>(frame), count);
    }
}

void CPropKeeper::Build() {
    // The preferences page is lent to the sheet so that it is created with a page in it. It is
    // then removed and added again through AddToSheet, followed by the properties page.
    sheet_.AddPage(prefs_);
    sheet_.Create(parent_, style_);
    SetWindowPos(sheet_.Hwnd(), nullptr, 5, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    sheet_.RemovePage(0);
    prefs_.AddToSheet(sheet_);
    properties_.AddToSheet(sheet_);
    objectPage_ = nullptr;
    prefs_.Load(controller_.GetEditorPrefs());
    properties_.Load(nullptr);
    sheet_.SetActivePage(properties_);
    closed_ = false;
    // Comes last, as it releases the thread waiting in Open, which may then rely on the pages
    // being there.
    ready_.Set();
}

void CPropKeeper::TearDown() {
    while (sheet_.PageCount() > 0) sheet_.RemovePage(sheet_.PageCount() - 1);
    // The pages are taken out first; they are members of the keeper and are added again by the
    // next Build.
    sheet_.Destroy();
    objectPage_ = nullptr;
    closed_ = true;
    ready_.Set();
}

// An index that is not below Count means the glyph is no longer in the tree, and the result is
// null. Callers hold the title lock over both this check and their use of the glyph.
CGlyph* CPropKeeper::Living(CGlyph* glyph) const {
    CGlyphTree& tree = controller_.Title().Tree();
    return glyph && tree.IndexOf(glyph) < tree.Count() ? glyph : nullptr;
}

void CPropKeeper::ShowObjectPage(CGlyph* glyph) {
    if (!sheet_.Hwnd()) return;
    bool isText = false;
    {
        const TitleLock lock(controller_.Title());
        glyph = Living(glyph);
        // The kind is read while the lock is held; after that the pointer is only tested for null.
        isText = glyph && glyph->IsText();
    }
    if (!glyph) {
        if (objectPage_) {
            sheet_.RemovePage(*objectPage_);
            objectPage_ = nullptr;
            sheet_.SetActivePage(properties_);
        }
        controller_.FocusEditWindow();
        return;
    }
    CBasePage* wanted = isText ? static_cast<CBasePage*>(&text_) : &graphic_;
    // Two glyphs of the same kind share a page, so only a change of kind swaps it. The contents
    // are filled by OnGlyphChanged.
    if (wanted == objectPage_) return;
    // Remembered because the page that joins comes to the front; a user who was on the properties
    // page is taken back to it.
    const bool propertiesActive = sheet_.GetActivePage() == &properties_;
    if (objectPage_) sheet_.RemovePage(*objectPage_);
    wanted->AddToSheet(sheet_);
    if (propertiesActive) sheet_.SetActivePage(properties_);
    // Published once the sheet is settled: the page that joins is in front only until then.
    objectPage_ = wanted;
}

void CPropKeeper::OnGlyphChanged(CGlyph* glyph) {
    if (!sheet_.Hwnd()) return;
    {
        const TitleLock lock(controller_.Title());
        glyph = Living(glyph);
        // The page on show can still belong to the previous selection, so it is loaded only when
        // it fits the glyph's kind.
        if (glyph && objectPage_ == &text_ && glyph->IsText()) text_.Load(*glyph);
        if (glyph && objectPage_ == &graphic_ && !glyph->IsText()) graphic_.Load(*glyph);
        // A glyph that has left the tree arrives here as null, which clears the page and drops its
        // key pointers.
        properties_.Load(glyph);
    }
    controller_.FocusEditWindow();
}

void CPropKeeper::OnLocSize(CGlyph* glyph) {
    const TitleLock lock(controller_.Title());
    if ((glyph = Living(glyph))) properties_.LoadLocationAndSize(*glyph);
}

void CPropKeeper::OnFrame(int frame, int count) {
    // Only the text page and the properties page follow the current frame; the graphic page has
    // nothing to update.
    if (objectPage_ == &text_) text_.ShowFrame(frame, count);
    properties_.ShowFrame(frame, count);
}

}  // namespace glyphfx
