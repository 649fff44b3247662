// The Change Selection and Goto dialogs.
#include <algorithm>

#include "callback/texts/timeline.h"
#include "editor/composition/dialogs.h"
#include "editor/composition/resource.h"
#include "editor/composition/shuttle.h"
#include "editor/composition/time_dialog.h"
#include "editor/composition/time_ruler.h"
#include "editor/model/edit_state.h"
#include "libs/media/scope_exit.h"

namespace corvel {
namespace {

// Changes the real selection while the user types or scrolls, so the ruler follows at once. The
// length is not stored; it is derived from the start and end.
class ChangeSelectionDialog final : public TimeDialog {
    TimeField Start() const { return PositionField(IDC_SELECTION_START); }
    TimeField Stop() const { return PositionField(IDC_SELECTION_END); }
    TimeField Length() const { return LengthField(IDC_SELECTION_LENGTH); }

    void OnInit() override {
        SetCaptions(Text::ChangeSelectionCaption, {{IDC_SELECTION_START_LABEL, Text::SelectionStartLabel},
                                                   {IDC_SELECTION_END_LABEL, Text::SelectionEndLabel},
                                                   {IDC_SELECTION_LENGTH_LABEL, Text::SelectionLength}});
        WriteFields();
    }

    void OnFormChanged() override { WriteFields(); }

    void OnCommand(const win::Command& command) override {
        // An edit control sends EN_CHANGE for text set by the program too. The flag and the focus
        // test leave only what the user types, or WriteFields would trigger itself.
        if (command.code != EN_CHANGE || writing_ || GetFocus() != Item(command.id)) return;
        const int startMs = Start().Read();
        // A typed length moves the end and keeps the start: with a start of 2000, a length of 500
        // gives an end of 2500.
        const int endMs =
            command.id == IDC_SELECTION_LENGTH ? std::max(startMs, 0) + Length().Read() : Stop().Read();
        Select(startMs, endMs);
        // When the start is past the end, Select swaps them, so the typed field needs rewriting as
        // well. A start of 5000 typed against an end of 3000 becomes 3000 to 5000.
        WriteFields(startMs > endMs ? 0 : command.id);
    }

    void OnScroll(int id, int code) override {
        {
            // The inner scope keeps the step's own change notices quiet, and ends before the new
            // values are applied.
            const media::ScopedValue quiet(writing_, true);
            (id == IDC_SELECTION_START_SPIN ? Start() : Stop()).Step(code);
        }
        Select(Start().Read(), Stop().Read());
        WriteFields();
    }

    void OnOk() override {
        Select(Start().Read(), Stop().Read());
        End(IDOK);
    }

    void OnCancel() override {
        // Typing has already changed the selection, so cancelling must put the old one back.
        SelectionStart = startAtOpenMs_;
        SelectionEnd = endAtOpenMs_;
        InvalidateTimeRuler();
        TimeDialog::OnCancel();
    }

    // Takes the ends in either order and raises negative ones to 0: 5000 and -200 give 0 to 5000.
    static void Select(int aMs, int bMs) {
        SelectionStart = std::max(std::min(aMs, bMs), 0);
        SelectionEnd = std::max({aMs, bMs, 0});
        InvalidateTimeRuler();
    }

    // The field being typed in keeps its text and caret.
    void WriteFields(int typedIn = 0) {
        const media::ScopedValue quiet(writing_, true);
        if (typedIn != IDC_SELECTION_START) Start().Write(SelectionStart);
        if (typedIn != IDC_SELECTION_END) Stop().Write(SelectionEnd);
        if (typedIn != IDC_SELECTION_LENGTH) Length().Write(SelectionEnd - SelectionStart);
    }

    // Both are read when the dialog object is built, before the user can change anything.
    const int startAtOpenMs_ = SelectionStart;
    const int endAtOpenMs_ = SelectionEnd;
    bool writing_ = false;
};

// With the preview box checked, the cursor moves during typing; otherwise only OK moves it.
class GotoDialog final : public TimeDialog {
    TimeField Position() const { return PositionField(IDC_GOTO_POSITION); }
    int TypedFrame() const { return MsToFrames(std::max(Position().Read(), 0)); }

    void OnInit() override {
        SetCaptions(Text::GotoCaption, {{IDC_GOTO_PREVIEW, Text::PreviewGoto}});
        Position().Write(FramesToMs(CursorFrame));
        Check(IDC_GOTO_PREVIEW, previewGoto_);
    }

    void OnFormChanged() override { Position().Reexpress(); }
    void OnScroll(int, int code) override { Position().Step(code); }

    void OnCommand(const win::Command& command) override {
        if (command.id != IDC_GOTO_POSITION || command.code != EN_CHANGE || !IsChecked(IDC_GOTO_PREVIEW))
            return;
        // Text that still means the current frame causes no move.
        if (TypedFrame() != CursorFrame) GotoPosition(TypedFrame());
    }

    void OnOk() override {
        // Remembered only on OK. Being static, it sets the box the next time the dialog opens.
        previewGoto_ = IsChecked(IDC_GOTO_PREVIEW);
        GotoPosition(TypedFrame());
        End(IDOK);
    }

    void OnCancel() override {
        // A preview may have moved the cursor, so it returns to the frame it had at opening.
        if (CursorFrame != frameAtOpen_) GotoPosition(frameAtOpen_);
        TimeDialog::OnCancel();
    }

    static inline bool previewGoto_ = false;
    const int frameAtOpen_ = CursorFrame;
};

}  // namespace

void RunChangeSelectionDialog(HWND owner) {
    ChangeSelectionDialog().Run("CHANGESELECTION", owner);
}

void RunGotoDialog(HWND owner) {
    GotoDialog().Run("GOTO", owner);
}

}  // namespace corvel
