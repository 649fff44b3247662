// The lower part of the key-frame dialog: a graph, a switch or a module's own control for each parameter.
#include <algorithm>

#include "callback/include/controls.h"
#include "editor/floater/keyframes/workbench.h"
#include "editor/floater/page.h"
#include "editor/settings/messages.h"
#include "editor/settings/scheme.h"
#include "editor/ui/common_dialogs.h"
#include "editor/ui/timers.h"
#include "libs/win/gdi.h"

namespace corvel {
namespace {

using namespace RowControl;

constexpr int kSplitBarHeight = 4;

class GraphsPane final : public ParameterForm {
public:
    explicit GraphsPane(const CREATESTRUCTA& creation)
        : ParameterForm(WorkbenchOf(creation).rows), bench_(WorkbenchOf(creation)) {}

private:
    bool OnCreate(const CREATESTRUCTA&) override {
        bench_.pane = this;
        const FARPROC create = GetProcAddress(bench_.item->Source->Module, "CreateUserTypeParam");
        CreateRows(InterfaceFont, reinterpret_cast<CreateCustomControl>(reinterpret_cast<void*>(create)));
        return true;
    }

    void CreateGraphControls(int index) override {
        win::CreateChild(Hwnd(), kGraphClass, kGraph + index, 0, {}, "", &bench_);
        AddControl(kSpinnerClass, kSpinner + index);
        AddControl(kSplitBarClass, kSplitBar + index);
    }

    int Arrange(int clientWidth, int top) override {
        const int row = InterfaceRowHeight();
        const int width = GraphWidthIn(clientWidth);
        const int fieldWidth = NumberFieldWidth();
        const int right = kGraphLeft + width;
        GraphHeight = std::max(GraphHeight, row + kPictureButtonSize);
        int y = top + 1;
        for (int index = 0; index < RowCount(); ++index) {
            if (rows_[index].IsSwitch()) {
                PlaceControl(kSwitch + index, kGraphLeft, y, width, row);
                y += row;
            } else if (rows_[index].IsCustom()) {
                if (!Items().Item(kCustom + index)) continue;
                PlaceControl(kCustom + index, kGraphLeft, y, width + fieldWidth + kPictureButtonSize,
                             row + GraphHeight);
                y += row + GraphHeight;
            } else {
                PlaceControl(kName + index, kGraphLeft, y, width, row);
                y += row;
                PlaceControl(kGraph + index, kGraphLeft, y, width, GraphHeight);
                int x = right;
                for (const int id : ButtonsOf(index)) {
                    PlaceControl(id, x, y, kPictureButtonSize, kPictureButtonSize);
                    x += kPictureButtonSize;
                }
                // The field stays under the buttons, by the top of a graph that has been made taller.
                const int fieldTop = y + kPictureButtonSize;
                PlaceControl(kField + index, right, fieldTop, fieldWidth, row);
                PlaceControl(kSpinner + index, right + fieldWidth, fieldTop, kPictureButtonSize, row);
                y += GraphHeight;
                PlaceControl(kSplitBar + index, right, y, fieldWidth + kPictureButtonSize, kSplitBarHeight);
            }
        }
        return y + kSplitBarHeight;
    }

    LRESULT OnMessage(const win::Message& message) override {
        if (message.id != kSplitBarLimits && message.id != kSplitBarMoved)
            return ParameterForm::OnMessage(message);
        const RECT client = win::ClientRect(Hwnd());
        const RECT graph = win::RectInParent(Items().Item(kGraph + RowOf(static_cast<int>(message.wParam))));
        if (message.id == kSplitBarLimits) {
            *message.Pointer<RECT>() = {graph.left, graph.top + kSplitBarHeight, client.right, client.bottom};
        } else {
            const int position = ScrollPosition();
            const int before = std::exchange(
                GraphHeight, std::min<int>(static_cast<int>(message.lParam) - graph.top, client.bottom));
            Relayout();
            ScrollTo(MulDiv(position, GraphHeight, before));
        }
        return 0;
    }

    void StartTypingTimer(UINT delayMs) override { StartTimer(Hwnd(), kTypingTimer, delayMs); }
    void OnEdited() override { bench_.ShowEdit(); }

    bool AskForColor(COLORREF& color) override { return PickColor(bench_.dialog, color); }

    void OnScroll(int id, int code) override {
        if (KindOf(id) != kSpinner) return;
        media::ParameterRow& row = rows_[RowOf(id)];
        row.Enter(row.Shown() + (code == SB_LINEUP ? 1.0f : -1.0f));
        OnEdited();
    }

    void OnRowButton(int kind, int index) override {
        media::ParameterRow& row = rows_[index];
        if (kind == kPosition) {
            TogglePosition(index);
        } else if (kind == kPick) {
            bench_.picked = media::ColorGroupOf(rows_, index);
        } else if (!row.animated) {
            row.animated = true;
        } else if (AskMessage(Text::LockGraphQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES) {
            row.Lock();
        }
        OnEdited();
    }

    // A point or a rectangle is shown as a whole.
    void TogglePosition(int index) {
        using namespace ParamFlags;
        const auto follows = [&](int at) {
            return rows_[at].Has(kVertical | kRectTop | kRectRight | kRectBottom) &&
                   !rows_[at].Has(kGroupStart);
        };
        while (index > 0 && follows(index)) --index;
        const bool shown = !bench_.positionShown[index];
        do {
            bench_.positionShown[index++] = shown;
        } while (index < RowCount() && follows(index));
    }

    void DrawRowControl(const DRAWITEMSTRUCT& draw, int kind, int index) override {
        using enum ButtonPicture;
        const ButtonPicture picture = kind == kPick   ? EyeDropper
                                      : kind == kKeys ? (rows_[index].animated ? Unlocked : Locked)
                                      : bench_.positionShown[index] ? PositionShown
                                                                    : PositionHidden;
        DrawEffectDialogButton(&draw, picture, kind == kPick && std::ranges::count(bench_.picked, index) > 0);
    }

    Workbench& bench_;
};

}  // namespace

const WNDPROC EffectParamsGraphsDiaProc = win::Window::Procedure<GraphsPane>;

}  // namespace corvel
