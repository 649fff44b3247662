// The key-frame dialog's own window: presets, preview buttons and the frame slider, above the graphs.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>

#include "callback/texts/dialog_words.h"
#include "callback/texts/engine.h"
#include "callback/texts/key_frames.h"
#include "editor/floater/keyframes/params_dialog.h"
#include "editor/floater/keyframes/presets.h"
#include "editor/floater/keyframes/workbench.h"
#include "editor/floater/page.h"
#include "editor/model/time_base.h"
#include "editor/settings/messages.h"
#include "editor/settings/od_button.h"
#include "editor/settings/scheme.h"
#include "editor/ui/timers.h"
#include "libs/media/preset_file.h"
#include "libs/media/text.h"
#include "libs/win/gdi.h"

namespace corvel {
namespace {

// Builds and lays out the dialog around the graphs, and turns its buttons, lists and frame
// controls into changes of the shared workbench. The pane, the graphs and the preview pictures
// work on that same workbench, so a command first ends any typing in the pane, then changes a
// setting, and then redraws the buttons and updates the previews. The slider and the typed frame
// number both lead to GotoFrame, which moves the time of the rows. The window does not destroy
// itself: OK, Cancel and closing leave a result in closeCode.
constexpr UINT kTypingPauseMs = 1000;
constexpr int kFramesPerPage = 10;
constexpr int kTimeStripHeight = 10;
constexpr int kLeastWidth = 350;
constexpr int kQualities[] = {kDraftQuality, kMediumQuality, kBestQuality};

struct PictureButton {
    int id;
    ButtonPicture picture;
    int gapBefore = 0;
    // Set for the buttons that choose an overlay; an empty one never equals the current overlay,
    // so the other buttons do not look latched on its account.
    std::optional<Overlay> overlay{};
};

// The order is both the order of creation and the order from left to right.
constexpr PictureButton kPictureButtons[] = {
    {IDC_KEYS_ZOOM_OUT, ButtonPicture::ZoomOut},
    {IDC_KEYS_ZOOM_IN, ButtonPicture::ZoomIn},
    {IDC_KEYS_OVER_NOTHING, ButtonPicture::OverNothing, 3, Overlay::Nothing},
    {IDC_KEYS_OVER_WHITE, ButtonPicture::OverWhite, 0, Overlay::White},
    {IDC_KEYS_OVER_BLACK, ButtonPicture::OverBlack, 0, Overlay::Black},
    {IDC_KEYS_OVER_COMPOSITION, ButtonPicture::OverComposition, 0, Overlay::Composition},
    {IDC_KEYS_MASK, ButtonPicture::Mask, 0, Overlay::Mask},
    {IDC_KEYS_RENDER, ButtonPicture::Render, 3},
    {IDC_KEYS_AUTO_RENDER, ButtonPicture::AutoRender},
};

const PictureButton* FindButton(int id) {
    const auto found = std::ranges::find(kPictureButtons, id, &PictureButton::id);
    return found == std::end(kPictureButtons) ? nullptr : found;
}

class EffectParamsDialog final : public win::FormWindow {
public:
    explicit EffectParamsDialog(const CREATESTRUCTA& creation) : bench_(WorkbenchOf(creation)) {}

private:
    bool OnCreate(const CREATESTRUCTA&) override {
        bench_.dialog = Hwnd();
        // Children start with an empty rectangle and get their places from Arrange. They receive
        // the workbench as creation parameter, which a graph reads in its constructor and the
        // standard controls ignore.
        const auto add = [&](const char* className, int id, DWORD style = 0, const char* text = "") {
            win::SetFont(win::CreateChild(Hwnd(), className, id, style, {}, text, &bench_), InterfaceFont);
        };
        add("Static", IDC_KEYS_DESCRIPTION, SS_CENTERIMAGE | SS_NOPREFIX, bench_.description.c_str());
        add(kODButtonClass, IDC_KEYS_ADD_PRESET, 0, MyLoadString(Text::AddPreset));
        add(kODButtonClass, IDC_KEYS_DELETE_PRESET, 0, MyLoadString(Text::DeletePreset));
        add("ComboBox", IDC_KEYS_PRESET, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL);
        add(kODButtonClass, IDOK, 0, MyLoadString(Text::KeyDialogOk));
        add(kODButtonClass, IDCANCEL, 0, MyLoadString(Text::Cancel));
        for (const PictureButton& button : kPictureButtons) add("Button", button.id, BS_OWNERDRAW);
        add("ComboBox", IDC_KEYS_QUALITY, CBS_DROPDOWNLIST);
        add("Static", IDC_KEYS_FRAME_LABEL, SS_CENTERIMAGE, MyLoadString(Text::AbsoluteFrame));
        add(TRACKBAR_CLASSA, IDC_KEYS_SLIDER, TBS_NOTICKS | TBS_BOTH);
        add("Edit", IDC_KEYS_FRAME, WS_BORDER | ES_AUTOHSCROLL);
        add("Button", IDC_KEYS_SOURCE_LOCK, BS_OWNERDRAW);
        add(kGraphClass, IDC_KEYS_TIME_STRIP);
        add(kGraphsPaneClass, IDC_KEYS_PANE, WS_VSCROLL | WS_CLIPCHILDREN);

        for (const TextId text :
             {Text::PreviewQualityLow, Text::PreviewQualityMedium, Text::PreviewQualityHigh}) {
            Items().AddChoice(IDC_KEYS_QUALITY, MyLoadString(text));
        }
        // Counts the steps that the quality lies above: draft gives 0, medium 1 and best 2, which
        // are the indexes of the entries added above.
        Items().Choose(IDC_KEYS_QUALITY,
                       (bench_.quality > kDraftQuality) + (bench_.quality > kMediumQuality));
        Items().Send(IDC_KEYS_PRESET, CB_LIMITTEXT, media::kLongestPresetName);
        Items().Send(IDC_KEYS_SLIDER, TBM_SETRANGEMAX, TRUE, bench_.lastFrame);
        Items().Send(IDC_KEYS_SLIDER, TBM_SETPAGESIZE, 0, kFramesPerPage);
        Items().Show(IDC_KEYS_TIME_STRIP, bench_.rows.size() >= 2);
        FillPresets(MyLoadString(Text::UnnamedPreset));
        ShowFrame();
        ShowButtons();
        // The pane is not assigned here but has to be in the workbench once its window exists;
        // later commands use it without a test, so creation counts as failed without it.
        return bench_.pane;
    }

    int Arrange(int width, int) override {
        const auto place = [&](int id, int x, int y, int across, int down) {
            win::Place(Items().Item(id), win::MakeRect(x, y, across, down));
        };
        const int row = InterfaceRowHeight();
        const int field = NumberFieldWidth();
        // Leaves room for the pane's scroll bar, so that the slider and the time strip match the
        // width of the graphs below.
        const int graph = GraphWidthIn(width - GetSystemMetrics(SM_CXVSCROLL));
        const int small = 2 * row;
        const int large = 3 * row - 6;
        place(IDC_KEYS_DESCRIPTION, kGraphLeft, 0, width - kGraphLeft, row);

        int y = row;
        const int okLeft = width - 2 * large - 3;
        place(IDC_KEYS_ADD_PRESET, kGraphLeft, y, small, row);
        place(IDC_KEYS_DELETE_PRESET, kGraphLeft + small, y, small, row);
        // The height of a combo box includes its opened list, hence ten rows here and four for the
        // quality.
        place(IDC_KEYS_PRESET, kGraphLeft + 2 * small + 3, y, okLeft - kGraphLeft - 2 * small - 6, 10 * row);
        place(IDOK, okLeft, y, large, row);
        place(IDCANCEL, okLeft + large, y, large, row);
        // Resizing a combo box can select its text; a start of -1 removes that selection.
        Items().Send(IDC_KEYS_PRESET, CB_SETEDITSEL, 0, MAKELPARAM(-1, 0));

        y += row + 3;
        int x = kGraphLeft;
        for (const PictureButton& button : kPictureButtons) {
            place(button.id, x + button.gapBefore, y, kPictureButtonSize, kPictureButtonSize);
            x += button.gapBefore + kPictureButtonSize;
        }
        place(IDC_KEYS_QUALITY, x + 3, y, 2 * field, 4 * row);

        y += row + 3;
        place(IDC_KEYS_FRAME_LABEL, kGraphLeft, y, graph, row);
        y += row;
        // Extends kGraphLeft - 2 pixels beyond the graphs on either side: from 2 to graph + 2 *
        // kGraphLeft - 2, while the graphs run from kGraphLeft to kGraphLeft + graph.
        place(IDC_KEYS_SLIDER, 2, y, graph + 2 * kGraphLeft - 4, row + 4);
        place(IDC_KEYS_FRAME, graph + 2 * kGraphLeft, y, field, row);
        place(IDC_KEYS_SOURCE_LOCK, graph + 2 * kGraphLeft + field + 3, y, kPictureButtonSize,
              kPictureButtonSize);
        y += row + 6;
        place(IDC_KEYS_TIME_STRIP, kGraphLeft, y, graph, kTimeStripHeight);
        paneTop_ = y + kTimeStripHeight + 6;
        place(IDC_KEYS_PANE, 0, paneTop_, width, std::max<int>(win::ClientRect(Hwnd()).bottom - paneTop_, 0));
        return paneTop_;
    }

    void OnPaint(HDC dc, const RECT& dirty) override {
        win::FillSolid(dc, {dirty.left, paneTop_ - 2, dirty.right, paneTop_ - 1}, MainWindowsShadowRGB);
        win::FillSolid(dc, {dirty.left, paneTop_ - 1, dirty.right, paneTop_}, MainWindowsHighlightRGB);
    }

    LRESULT OnMessage(const win::Message& message) override {
        if (const LRESULT brush = FormColors(message, MainWindowsTextRGB)) return brush;
        switch (message.id) {
            // Handled here, because the default handling of WM_CLOSE would destroy the window.
            case WM_CLOSE: bench_.closeCode = 0; return 0;
            case WM_DRAWITEM: DrawButton(*message.Pointer<DRAWITEMSTRUCT>()); return TRUE;
            case WM_GETMINMAXINFO:
                message.Pointer<MINMAXINFO>()->ptMinTrackSize = {
                    kLeastWidth, paneTop_ + 2 * GetSystemMetrics(SM_CYCAPTION)};
                return 0;
            case WM_WINDOWPOSCHANGING: bench_.SnapToOtherWindows(*message.Pointer<WINDOWPOS>()); break;
        }
        return FormWindow::OnMessage(message);
    }

    void DrawButton(const DRAWITEMSTRUCT& draw) const {
        if (const PictureButton* button = FindButton(static_cast<int>(draw.CtlID))) {
            const bool latched = button->overlay == bench_.overlay ||
                                 (button->id == IDC_KEYS_AUTO_RENDER && bench_.autoRender);
            DrawEffectDialogButton(&draw, button->picture, latched);
        } else {
            DrawEffectDialogButton(&draw, bench_.sourceLock ? ButtonPicture::Locked : ButtonPicture::Unlocked,
                                   bench_.sourceLock);
        }
    }

    void ShowButtons() const {
        // Zooming in halves the zoom and zooming out doubles it, so 1 is the closest view and the
        // range ends at kMostZoom.
        Items().Enable(IDC_KEYS_ZOOM_IN, bench_.zoom > 1);
        Items().Enable(IDC_KEYS_ZOOM_OUT, bench_.zoom < Workbench::kMostZoom);
        Items().Enable(IDC_KEYS_RENDER, !bench_.autoRender);
        for (const PictureButton& button : kPictureButtons)
            InvalidateRect(Items().Item(button.id), nullptr, FALSE);
        InvalidateRect(Items().Item(IDC_KEYS_SOURCE_LOCK), nullptr, FALSE);
    }

    void OnCommand(const win::Command& command) override {
        if (bench_.closeCode) return;
        // Must come before the filter below, because the notifications of an edit field have other
        // codes. The number is taken over after a pause in typing.
        if (command.id == IDC_KEYS_FRAME) return WatchTyping(command, kTypingPauseMs);
        if (command.code != BN_CLICKED && command.code != CBN_SELCHANGE) return;
        // A value still being typed has to reach its row before it is rendered, saved or accepted.
        bench_.pane->FinishTyping();
        switch (command.id) {
            case IDOK: bench_.closeCode = 1; return;
            case IDCANCEL: bench_.closeCode = 0; return;
            case IDC_KEYS_NEXT_FIELD: return FocusNextField();
            case IDC_KEYS_RENDER: return bench_.Render();
            case IDC_KEYS_ADD_PRESET: return AddPreset();
            case IDC_KEYS_DELETE_PRESET: return RemovePreset();
            case IDC_KEYS_PRESET: return UsePreset();
            case IDC_KEYS_QUALITY:
                bench_.quality = kQualities[std::max(Items().Choice(IDC_KEYS_QUALITY), 0)];
                break;
            case IDC_KEYS_SOURCE_LOCK: bench_.sourceLock = !bench_.sourceLock; break;
            case IDC_KEYS_AUTO_RENDER: bench_.autoRender = !bench_.autoRender; break;
            case IDC_KEYS_ZOOM_IN:
            case IDC_KEYS_ZOOM_OUT:
                bench_.SetZoom(command.id == IDC_KEYS_ZOOM_IN ? bench_.zoom / 2 : bench_.zoom * 2);
                bench_.FetchSourceFrames();
                break;
            default:
                // Of the buttons in the table, only those with an overlay get this far, which
                // makes the dereference valid. A new button without one needs its own case above.
                if (const PictureButton* button = FindButton(command.id)) SelectOverlay(*button->overlay);
        }
        ShowButtons();
        bench_.UpdatePreviews();
    }

    void SelectOverlay(Overlay overlay) {
        bench_.overlay = overlay;
        if (overlay == Overlay::Composition) bench_.FetchSourceFrames();
        const TextId caption = overlay == Overlay::Nothing       ? Text::ResultTitle
                               : overlay == Overlay::Mask        ? Text::ShowingMask
                               : overlay == Overlay::Composition ? Text::OverlayOnComposition
                                                                 : Text::OverlayOnColor;
        SetWindowTextA(bench_.pictures[Workbench::kResult].window,
                       media::Format(MyLoadString(caption), bench_.item->Name.c_str()).c_str());
    }

    void FocusNextField() const {
        const int count = static_cast<int>(bench_.rows.size());
        const int focused = GetDlgCtrlID(GetFocus());
        // -1 when no value field has the focus, so the search starts at row 0. From row 2 of 3 it
        // tries rows 0, 1 and then 2 again, passing over rows that have no field.
        const int from = RowControl::KindOf(focused) == RowControl::kField ? RowControl::RowOf(focused) : -1;
        for (int step = 1; step <= count; ++step) {
            const HWND field = GetDlgItem(bench_.pane->Hwnd(), RowControl::kField + (from + step) % count);
            if (!field) continue;
            SetFocus(field);
            SendMessageA(field, EM_SETSEL, 0, -1);
            return;
        }
    }

    // Presets

    std::string ModulePath() const {
        char path[kPathLength] = {};
        // One byte less than the zeroed buffer, so the path ends in a zero even when it is cut.
        GetModuleFileNameA(bench_.item->Source->Module, path, sizeof path - 1);
        return path;
    }

    void FillPresets(const std::string& shown) const {
        Items().ClearChoices(IDC_KEYS_PRESET);
        for (const std::string& name : ListPresets(ModulePath())) Items().AddChoice(IDC_KEYS_PRESET, name);
        Items().SetText(IDC_KEYS_PRESET, shown);
    }

    void AddPreset() {
        const std::string name = Items().GetText(IDC_KEYS_PRESET);
        if (SavePreset(ModulePath(), name, bench_.BuildBlock(0, name))) FillPresets(name);
    }

    void RemovePreset() {
        const std::string name = Items().GetText(IDC_KEYS_PRESET);
        if (AskMessage(Text::RemovePresetQuestion, MB_YESNO | MB_ICONQUESTION, name) == IDYES &&
            DeletePreset(ModulePath(), name))
            FillPresets(MyLoadString(Text::UnnamedPreset));
    }

    void UsePreset() {
        // Asks the list and not the edit field, which still holds the old text when CBN_SELCHANGE
        // arrives.
        const int choice = Items().Choice(IDC_KEYS_PRESET);
        if (choice < 0) return;
        // The reported length leaves out the closing zero, which goes into the string's own
        // terminator; the resize then cuts the name to the length really copied.
        std::string name(Items().Send(IDC_KEYS_PRESET, CB_GETLBTEXTLEN, choice), '\0');
        name.resize(
            Items().Send(IDC_KEYS_PRESET, CB_GETLBTEXT, choice, reinterpret_cast<LPARAM>(name.data())));
        if (const auto block = LoadPreset(ModulePath(), name); block && bench_.ApplyBlock(*block))
            bench_.ShowEdit();
    }

    // The frame

    int StartFrame() const { return MsToFrames(bench_.item->Start); }

    void ShowFrame() {
        // A negative frame means that none has been shown yet; it is displayed as 0.
        const int frame = std::max(bench_.frame, 0);
        Items().Send(IDC_KEYS_SLIDER, TBM_SETPOS, TRUE, frame);
        WriteField(IDC_KEYS_FRAME, std::to_string(StartFrame() + frame));
    }

    void StartTypingTimer(UINT delayMs) override { StartTimer(Hwnd(), kTypingTimer, delayMs); }

    void ApplyField(int id) override {
        // The field counts in the composition and the workbench from the item's start: for an item
        // that starts at frame 100, 105 leads to frame 5, and 50 gives -50, which GotoFrame raises
        // to 0. Text that is no number counts as 0.
        GotoFrame(std::max(Items().GetInt(id).value_or(0), 0) - StartFrame());
    }

    // With the sources locked nothing has to be fetched, so the preview follows the drag;
    // otherwise it waits for the release. TB_ENDTRACK brings no new position.
    void OnScroll(int id, int code) override {
        // Fetching the sources is too slow for every step of a drag.
        if (code == TB_ENDTRACK || (code == TB_THUMBTRACK && !bench_.sourceLock)) return;
        GotoFrame(static_cast<int>(Items().Send(id, TBM_GETPOS)));
    }

    void GotoFrame(int frame) {
        // Comes first, while the rows still stand at the old time, where the typed value belongs.
        bench_.pane->FinishTyping();
        // Keeps the old frame for the comparison below and sets the new one before GraphTime is
        // asked.
        const int before = std::exchange(bench_.frame, std::clamp(frame, 0, bench_.lastFrame));
        ShowFrame();
        for (media::ParameterRow& row : bench_.rows) row.time = bench_.GraphTime();
        // The first frame is fetched even with the sources locked, as there is no picture yet to
        // keep.
        if (before < 0 || (before != bench_.frame && !bench_.sourceLock)) bench_.FetchSourceFrames();
        bench_.ShowEdit();
    }

    Workbench& bench_;
    int paneTop_ = 0;
};

}  // namespace

const WNDPROC EffectParamsDiaProc = win::Window::Procedure<EffectParamsDialog>;

}  // namespace corvel
