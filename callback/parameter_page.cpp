// The page on which an effect is set up: a frame that the host places, around a scrolling pane of rows.
#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "callback/include/editor_link.h"
#include "callback/include/effect_parameters.h"
#include "callback/include/parameter_form.h"
#include "libs/media/scope_exit.h"
#include "libs/media/text.h"
#include "libs/win/gdi.h"
#include "libs/win/global_memory.h"
#include "libs/win/module.h"
#include "libs/win/sync.h"

using namespace RowControl;
using media::ParameterRow;

namespace {

constexpr char kPageClass[] = "EffectParamsPage";
constexpr char kPaneClass[] = "EffectParamsRows";
constexpr int kPaneId = 120;
constexpr int kMargin = 6;
constexpr int kGap = 2;
constexpr int kGraphWidth = 40;
constexpr int kFineSliderSteps = 1000;
constexpr float kMostSliderSteps = 30000;
constexpr float kUsualMaximum = 100;

// The rows as preview tools read them, from whichever thread paints a monitor. Nothing while no page is
// open or the user has switched the handles off.
win::Lock toolRowsLock;
std::optional<media::ParameterRows> toolRows;

// The rows come as a copy and are swapped in under the lock, so a painting thread does not meet a
// half-changed row. Passing nullopt withdraws them.
void OfferToTools(std::optional<media::ParameterRows> rows) {
    const win::Guard guard(toolRowsLock);
    toolRows = std::move(rows);
}

// Maps a frame to the scale 0 to kLastKeyTime on which keys are stored, so frame 50 of 200 lies at
// a quarter of it. Frames out of range go to the nearest end, and an empty clip gives 0.
int KeyTimeOf(int frame, int frameCount) {
    return frameCount > 0 ? MulDiv(std::clamp(frame, 0, frameCount), media::kLastKeyTime, frameCount) : 0;
}

// One step for each whole unit the user sees: a range of 0 to 1 shown as 0 to 100 gets 100 steps.
// At least 1 is returned, even for min equal to max, because OnScroll divides by it.
int SliderSteps(const ParameterRow& row) {
    if (row.Has(ParamFlags::kFractional)) return kFineSliderSteps;
    return static_cast<int>(
        std::clamp(std::round((row.max - row.min) * row.shownPerStored), 1.0f, kMostSliderSteps));
}

// The scrolling rows and their link to the host. rows_ is the working state that controls, handles
// and dialogs change, while block_ is the state last published. An edit goes through OnEdited,
// which compares the two, and Publish, which hands the host a new block.
class ParameterPane final : public ParameterForm {
public:
    // The base class is built before ownRows_, so its constructor may keep the reference but must
    // not look into the rows. The request is copied because the pane outlives the call that passed
    // it.
    explicit ParameterPane(const CREATESTRUCTA& creation)
        : ParameterForm(ownRows_),
          request_(*static_cast<const SetupParamsTABStruct*>(creation.lpCreateParams)) {}

    void ShowFrame(int frame, int frameCount) {
        const int time = KeyTimeOf(request_.Frame, request_.FrameCount);
        SetFrame(frame, frameCount);
        // In a long clip neighbouring frames can share a key time, and then nothing shown has
        // changed. Rows that are not animated look the same at any time, so they are skipped as
        // well.
        if (time == KeyTimeOf(request_.Frame, request_.FrameCount)) return;
        for (int index = 0; index < RowCount(); ++index) {
            if (rows_[index].animated) ShowRow(index);
        }
    }

    // Takes values that a preview tool has changed, for instance by dragging a handle. The frame
    // is set first because each value is stored at row.time.
    void SetValues(int frame, std::span<const float> values) {
        SetFrame(frame, request_.FrameCount);
        for (size_t at = 0; at < std::min(values.size(), rows_.size()); ++at) {
            ParameterRow& row = rows_[at];
            // Writing back an equal value is avoided so that rows the tool did not touch stay as
            // they are. Values that are not finite are dropped before they can reach the rows.
            if (row.IsCustom() || !std::isfinite(values[at]) || values[at] == row.ValueAt(row.time)) continue;
            // A handle on an enlarged picture moves by less than a pixel.
            row.SetAt(row.time, row.Has(ParamFlags::kPosition) ? std::clamp(values[at], row.min, row.max)
                                                               : row.Entered(values[at]));
        }
        OnEdited();
    }

    void OnCustomControlChanged() {
        // A control may report a change while it is just being filled. Reading it back then would
        // treat half-loaded data as an edit.
        if (loading_) return;
        ReadCustomControls();
        OnEdited();
    }

    // The first row of the group being picked decides which monitor the colour is taken from. 0
    // means that no pick is going on.
    uint32_t PickSide() const {
        if (picked_[0] < 0) return 0;
        return rows_[picked_[0]].Has(ParamFlags::kOnResult) ? MonitorFlag::kResult : MonitorFlag::kSource;
    }

    void Pick(COLORREF color) {
        // The exchange ends the pick in the same step, so one click on the eyedropper is good for
        // one colour.
        media::SetColor(rows_, std::exchange(picked_, media::kNoColorGroup),
                        {GetRValue(color), GetGValue(color), GetBValue(color)});
        OnEdited();
    }

private:
    // The order matters: the parsed block limits the number of rows, the rows must exist before
    // values and times can be put into them, and the measured heights are needed for the layout.
    // Returning false makes the creation of the window fail.
    bool OnCreate(const CREATESTRUCTA&) override {
        auto block = media::ParseParameterBlock(request_.Params, request_.ParamsSize);
        if (!block || !request_.Flags) return false;
        block_ = std::move(*block);
        DescribeRows();
        media::LoadRows(rows_, block_);
        SetFrame(request_.Frame, request_.FrameCount);

        auto font = reinterpret_cast<HFONT>(SendMessageA(request_.Parent, WM_GETFONT, 0, 0));
        if (!font) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        const win::MeasuringDc dc;
        const win::Selection selection(dc, font);
        const SIZE sample = win::TextSize(dc, " -0000.0000 ");
        fieldWidth_ = sample.cx;
        // A line must be high enough for the picture buttons even when the font is small.
        lineStep_ = rowHeight_ = std::max<int>(sample.cy + 6, kPictureButtonSize);
        pageStep_ = 6 * rowHeight_;

        // Stays set until the end of this method, so reports from controls that CreateRows fills
        // are ignored.
        const media::ScopedValue loading(loading_, true);
        CreateRows(font, request_.CreateControl);
        OfferToTools(rows_);
        return true;
    }

    // Tools must stop drawing handles for a page that no longer exists.
    void OnDestroy() override { OfferToTools(std::nullopt); }

    // A module may announce more parameters than it has; its block knows the real number.
    void DescribeRows() {
        // Title, effect name and row names are copied into strings here, because the host's texts
        // need not outlive the creation of the window.
        title_ = media::TextOrEmpty(request_.Title);
        effectName_ = media::TextOrEmpty(request_.EffectName);
        result_ = source_ = {request_.OutputFormat.Width, request_.OutputFormat.Height};
        // The source has the size of the first input picture; without one, the output size set
        // above stands for both.
        if (request_.InputFormats) source_ = {request_.InputFormats->Width, request_.InputFormats->Height};
        // With 8 parameters announced and 5 records in the block there are 5 rows. A count of zero
        // or less gives none.
        const int count = std::min({request_.Count, static_cast<int>(block_.records.size()), kMostRows});
        for (int at = 0; at < count; ++at) {
            // The flags are read without a test because OnCreate has refused a request that lacks
            // them. Names and limits are optional and have defaults.
            ParameterRow row{
                .name = std::string(media::TextOrEmpty(request_.Names ? request_.Names[at] : "")),
                .flags = request_.Flags[at],
                .min = request_.MinValues ? request_.MinValues[at] : 0};
            // The maximum is not let below the minimum, as clamping needs an ordered range. With
            // no table of maximums, a minimum of 150 gives a maximum of 150 instead of 100.
            row.max = std::max(request_.MaxValues ? request_.MaxValues[at] : kUsualMaximum, row.min);
            row.FitTo(source_, result_);
            rows_.push_back(std::move(row));
        }
    }

    void SetFrame(int frame, int frameCount) {
        request_.FrameCount = std::max(frameCount, 1);
        // Frames count from 0, so frame 100 of 100 becomes 99. FrameCount is at least 1 by now,
        // which keeps the upper limit from being negative.
        request_.Frame = std::clamp(frame, 0, request_.FrameCount - 1);
        for (ParameterRow& row : rows_) {
            row.time = KeyTimeOf(request_.Frame, request_.FrameCount);
            // Half the distance between two frames, in key time, so it has to follow the length of
            // the clip.
            row.reach = KeyTimeOf(1, request_.FrameCount) / 2;
        }
    }

    // CreateRows calls this before its final Reload. The range has to be in place by then, because
    // a trackbar limits positions to its range.
    void CreateGraphControls(int index) override {
        const int steps = SliderSteps(rows_[index]);
        AddControl("Static", kGraph + index, SS_OWNERDRAW);
        AddControl(TRACKBAR_CLASSA, kSlider + index, TBS_NOTICKS | TBS_BOTH);
        Items().Send(kSlider + index, TBM_SETRANGEMAX, FALSE, steps);
        Items().Send(kSlider + index, TBM_SETPAGESIZE, 0, std::max(steps / 20, 1));
    }

    // Stacks the rows from top down and returns where they end. With a row height of 20, a graph
    // row takes 48 pixels (two lines, a gap and a margin), a custom control 82 and a switch 22.
    int Arrange(int clientWidth, int top) override {
        const int width = clientWidth - 2 * kMargin;
        int y = top + kMargin;
        for (int index = 0; index < RowCount(); ++index) {
            if (rows_[index].HasGraph()) {
                ArrangeGraphRow(index, width, y);
                y += 2 * rowHeight_ + kGap + kMargin;
                continue;
            }
            const bool custom = rows_[index].IsCustom();
            const int height = (custom ? 4 : 1) * rowHeight_;
            PlaceControl((custom ? kCustom : kSwitch) + index, kMargin, y, width, height);
            y += height + kGap;
        }
        return y;
    }

    void ArrangeGraphRow(int index, int width, int y) {
        const std::vector<int> buttons = ButtonsOf(index);
        // Starts one gap beyond the right edge, so that the first step back leaves the first
        // button flush with it. The graph follows to the left of the buttons, and the name gets
        // the width that remains.
        int x = kMargin + width + kGap;
        for (const int id : buttons) {
            x -= kPictureButtonSize + kGap;
            PlaceControl(id, x, y, kPictureButtonSize, kPictureButtonSize);
        }
        x -= kGraphWidth + kGap;
        PlaceControl(kGraph + index, x, y, kGraphWidth, kPictureButtonSize);
        PlaceControl(kName + index, kMargin, y, x - kMargin - kGap, rowHeight_);
        y += rowHeight_ + kGap;
        // The second line is shared by the slider and the field, whose fixed width was measured
        // from the font.
        PlaceControl(kSlider + index, kMargin, y, width - fieldWidth_ - kGap, rowHeight_);
        PlaceControl(kField + index, kMargin + width - fieldWidth_, y, fieldWidth_, rowHeight_);
    }

    void ShowRow(int index) override {
        ParameterForm::ShowRow(index);
        const ParameterRow& row = rows_[index];
        // The slider shows the value's share of the range: 0.25 stands at position 250 of 1000.
        // OnScroll reckons the other way round.
        const float share = row.ShareOf(row.ValueAt(row.time));
        Items().Send(kSlider + index, TBM_SETPOS, TRUE,
                     std::lround(share * static_cast<float>(SliderSteps(row))));
    }

    void DrawRowControl(const DRAWITEMSTRUCT& draw, int kind, int index) override {
        using enum ButtonPicture;
        if (kind == kGraph) DrawCurve(draw, rows_[index]);
        if (kind == kKeys) DrawEffectDialogButton(&draw, rows_[index].animated ? KeyAnimated : Key, false);
        // The eyedropper stays pressed on each row of the group for which a colour is being
        // picked.
        if (kind == kPick) DrawEffectDialogButton(&draw, EyeDropper, std::ranges::count(picked_, index) > 0);
        if (kind == kPosition)
            DrawEffectDialogButton(&draw, handlesShown_ ? PositionShown : PositionHidden, false);
    }

    void DrawCurve(const DRAWITEMSTRUCT& draw, const ParameterRow& row) {
        const RECT& box = draw.rcItem;
        const win::BufferedDc dc(draw.hDC, box);
        const auto asWord = reinterpret_cast<WPARAM>(static_cast<HDC>(dc));
        // The message goes up through the form to the host, which returns the brush and may set
        // the text colour in dc. It must therefore come before GetTextColor below.
        FillRect(dc, &box, reinterpret_cast<HBRUSH>(SendMessageA(Hwnd(), WM_CTLCOLOREDIT, asWord, 0)));
        const win::Selection pen(dc, GetStockObject(DC_PEN));
        SetDCPenColor(dc, GetTextColor(dc));
        // Runs one column past the box because LineTo leaves out its end point; stopping earlier
        // would leave the last column empty.
        for (int x = 0; x <= box.right; ++x) {
            const float share = row.ShareOf(row.ValueAt(KeyTimeOf(x, box.right)));
            // Keeps two pixels free above and below the curve: in a box 20 high, a share of 1 lies
            // at 2 and a share of 0 at 17.
            const int y = box.bottom - 3 - static_cast<int>(share * static_cast<float>(box.bottom - 5));
            x == 0 ? MoveToEx(dc, x, y, nullptr) : LineTo(dc, x, y);
        }
        // Scaled to the last column, not to the width, so that the marker for the latest time is
        // still inside the box.
        const int now = MulDiv(row.time, box.right - 1, media::kLastKeyTime);
        if (row.animated)
            win::FillSolid(dc, win::MakeRect(now, 0, 1, box.bottom), GetSysColor(COLOR_GRAYTEXT));
    }

    void OnScroll(int id, int code) override {
        // These two codes end a movement whose positions have been handled already, so acting on
        // them would repeat the last edit.
        if (KindOf(id) != kSlider || code == TB_ENDTRACK || code == TB_THUMBPOSITION) return;
        ParameterRow& row = rows_[RowOf(id)];
        const float share =
            static_cast<float>(Items().Send(id, TBM_GETPOS)) / static_cast<float>(SliderSteps(row));
        // Enter expects the number as the user sees it. With a range of 0 to 1 shown as 0 to 100,
        // position 25 of 100 gives 25.
        const float shown = std::lerp(row.min, row.max, share) * row.shownPerStored;
        row.Enter(row.Has(ParamFlags::kFractional) ? shown : std::round(shown));
        OnEdited();
    }

    void OnRowButton(int kind, int index) override {
        if (kind == kKeys) return RunKeyFrameDialog();
        if (kind == kPick) {
            const media::ColorGroup group = media::ColorGroupOf(rows_, index);
            // A second click on the eyedropper of the same group calls the pick off.
            picked_ = group == picked_ ? media::kNoColorGroup : group;
        } else {
            handlesShown_ = !handlesShown_;
            // The tools' rows change before the host is told, so that a repaint it starts already
            // finds the new state. The record passed to Tell carries no new block.
            OfferToTools(handlesShown_ ? std::optional(rows_) : std::nullopt);
            ParamChangeRecord unchanged;
            Tell(unchanged);
        }
        ShowRows();
    }

    bool AskForColor(COLORREF& color) override {
        // Static, so the colours the user mixes in the dialog are still there the next time.
        static COLORREF customColors[16];
        CHOOSECOLORA request{.lStructSize = sizeof request,
                             .hwndOwner = GetAncestor(Hwnd(), GA_ROOT),
                             .rgbResult = color,
                             .lpCustColors = customColors,
                             .Flags = CC_RGBINIT | CC_FULLOPEN};
        const bool chosen = ChooseColorA(&request);
        color = request.rgbResult;
        return chosen;
    }

    // Lets the host's own dialog edit the whole block, passed in global memory, and takes over the
    // result if it is accepted.
    void RunKeyFrameDialog() {
        const auto run = HostCallbacks()->RunParamsDialog;
        win::GlobalMemory memory = win::CopyToGlobal(media::WriteParameterBlock(block_));
        if (!run || !memory) return;
        std::vector<int> minimums, maximums;
        std::vector<const char*> names;
        std::vector<uint32_t> flags;
        for (const ParameterRow& row : rows_) {
            // The dialog takes whole numbers, so the range is widened outwards: 0.5 to 2.5 becomes
            // 0 to 3.
            minimums.push_back(static_cast<int>(std::floor(row.min)));
            maximums.push_back(static_cast<int>(std::ceil(row.max)));
            names.push_back(row.name.c_str());
            flags.push_back(row.flags);
        }
        // Ownership is given up for the call, since the dialog may put another handle in place of
        // this one. Reset then takes back whichever handle is there, so it is freed once.
        HGLOBAL handle = memory.Release();
        const bool accepted =
            run(RowCount(), minimums.data(), maximums.data(), minimums.data(), minimums.data(), names.data(),
                flags.data(), title_.c_str(), effectName_.c_str(), &handle, source_.width, source_.height,
                result_.width, result_.height);
        memory.Reset(handle);
        const auto block = media::ParseParameterBlock(win::GlobalBytes(handle));
        // The page may have been closed while the dialog was open. LoadRows comes last because it
        // changes the rows, which a cancelled dialog must not do.
        if (!accepted || !Hwnd() || !block || !media::LoadRows(rows_, *block)) return;
        {
            const media::ScopedValue loading(loading_, true);
            Reload();
        }
        // These two are not part of the rows and have to be carried over by hand. Publish is then
        // called directly, because OnEdited would compare against the block_ just altered and
        // could miss a change in them.
        block_.viewFlags = block->viewFlags;
        block_.name = block->name;
        Publish();
    }

    // Shows the rows first, so that fields display the values as accepted. The rows are then
    // stored into a copy of the block, and the host hears nothing if it equals the published one.
    void OnEdited() override {
        ShowRows();
        media::ParameterBlock block = block_;
        media::StoreRows(rows_, block);
        if (block != block_) Publish();
    }

    // The host keeps the new block in place of the old one, which is then ours to free.
    void Publish() {
        media::StoreRows(rows_, block_);
        if (handlesShown_) OfferToTools(rows_);
        const std::vector<uint8_t> bytes = media::WriteParameterBlock(block_);
        // The memory passes to the host if it accepts the change, so it cannot belong to a local
        // object.
        ParamChangeRecord change{.Flags = ParamChangeFlag::kParamsChanged,
                                 .Params = std::malloc(bytes.size()),
                                 .ParamsSize = static_cast<int32_t>(bytes.size())};
        if (!change.Params) return;
        void* const fresh = std::memcpy(change.Params, bytes.data(), bytes.size());
        // Frees exactly one of the two blocks. If the host accepts, the new one takes the place of
        // request_.Params and the old one is freed; if it refuses, the new one goes and the old
        // one stays.
        AVEff_FreeParams(Tell(change) ? std::exchange(request_.Params, fresh) : fresh);
    }

    // Fills in the frame and data file that go with any notice. RefreshPreview is preferred to
    // ParamsChanged; with neither set the answer is false, and Publish frees its block again.
    bool Tell(ParamChangeRecord& change) const {
        change.Frame = request_.Frame;
        media::CopyText(change.DataFile, media::FieldText(request_.DataFile));
        const auto tell = request_.RefreshPreview ? request_.RefreshPreview : request_.ParamsChanged;
        return tell && tell(&change);
    }

    SetupParamsTABStruct request_;  // its tables and texts are gone once the window exists
    media::ParameterRows ownRows_;
    media::ParameterBlock block_;  // as the host has it
    std::string title_, effectName_;
    media::PictureSize source_, result_;
    media::ColorGroup picked_ = media::kNoColorGroup;
    bool handlesShown_ = true;
    bool loading_ = false;
    int rowHeight_ = 0;
    int fieldWidth_ = 0;
};

// There is one page at a time. This stays null until the page's creation has returned, so OpenPane
// finds no pane while the rows are still being built.
HWND openPage = nullptr;

ParameterPane* OpenPane() {
    return win::Window::From<ParameterPane>(GetDlgItem(openPage, kPaneId));
}

// A thin frame between host and pane: the host sends its messages here, and they are passed on as
// calls to the pane. The pane fills it completely.
class ParameterPage final : public win::Window {
    bool OnCreate(const CREATESTRUCTA& creation) override {
        // The host's request travels on to the pane as its creation parameter. If the pane cannot
        // be created, the page fails as well and AVEff_SetupParamsTAB returns 0.
        return win::CreateChild(Hwnd(), kPaneClass, kPaneId, WS_VSCROLL | WS_CLIPCHILDREN, {}, "",
                                creation.lpCreateParams);
    }

    // Cleared here and not in the close function, so it also holds when the host destroys the
    // window itself.
    void OnDestroy() override { openPage = nullptr; }
    void OnSize(int width, int height) override {
        win::Place(GetDlgItem(Hwnd(), kPaneId), {0, 0, width, height});
    }

    LRESULT OnMessage(const win::Message& message) override {
        // The pane asks this page for its colours, and the page asks the host. This comes before
        // the search for the pane, as such messages can arrive while openPage is still null.
        if (message.id >= WM_CTLCOLORMSGBOX && message.id <= WM_CTLCOLORSTATIC)
            return SendMessageA(GetParent(Hwnd()), message.id, message.wParam, message.lParam);
        ParameterPane* const pane = OpenPane();
        if (!pane) return Window::OnMessage(message);
        switch (message.id) {
            case kParameterPageShowFrame:
                pane->ShowFrame(static_cast<int>(message.wParam), static_cast<int>(message.lParam));
                return 0;
            case kParameterPageGetPickSide: return pane->PickSide();
            case kParameterPagePickColor: pane->Pick(static_cast<COLORREF>(message.lParam)); return 0;
            case WM_COMMAND:
                if (LOWORD(message.wParam) == kCustomControlChanged) pane->OnCustomControlChanged();
                return 0;
            default: return Window::OnMessage(message);
        }
    }
};

}  // namespace

// Each picture is a strip of three looks side by side: normal, pressed and disabled. A latched
// button counts as pressed, and pressed goes before disabled.
void DrawEffectDialogButton(const DRAWITEMSTRUCT* draw, ButtonPicture picture, int latched) {
    const bool pressed = latched || (draw->itemState & ODS_SELECTED);
    const int look = pressed ? 1 : (draw->itemState & ODS_DISABLED) ? 2 : 0;
    const win::Bitmap strip(LoadBitmapA(win::ThisModule(), MAKEINTRESOURCEA(static_cast<int>(picture))));
    BitBlt(draw->hDC, draw->rcItem.left, draw->rcItem.top, kPictureButtonSize, kPictureButtonSize,
           win::BitmapDc(strip.Get()), look * kPictureButtonSize, 0, SRCCOPY);
}

int AVEff_SetupParamsTAB(SetupParamsTABStruct* request) {
    if (!IsWhole(request)) return 0;
    // An earlier page is closed first, since openPage can hold just one and the new page would
    // hide it from later calls.
    AVEff_SetupParamsTABClose(nullptr, 0);
    InitCommonControls();
    win::Register({.name = kPageClass, .procedure = win::Window::Procedure<ParameterPage>});
    win::Register({.name = kPaneClass, .procedure = win::Window::Procedure<ParameterPane>});
    openPage =
        win::CreateChild(request->Parent, kPageClass, kParameterPageId, WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                         win::ClientRect(request->Parent), "", request);
    return openPage ? kSetupPageOpen : 0;
}

int AVEff_SetupParamsTABClose(void*, int) {
    ParameterPane* const pane = OpenPane();
    if (!pane) return 0;
    // The host is in the middle of closing, so the loss of the focus must not send it a change.
    pane->DropTyping();
    // Destroying the window runs the OnDestroy methods, which clear openPage and withdraw the
    // tools' rows. The pane must not be used after this.
    return DestroyWindow(openPage);
}

// Reads the offered copy and not the pane, so any thread may call it. Without offered rows it
// returns 0 and leaves values untouched; places beyond the last row are filled with 0.
int AVEff_GetParamsNow(int count, int frame, int frameCount, float* values) {
    const win::Guard guard(toolRowsLock);
    if (!toolRows) return 0;
    const int time = KeyTimeOf(frame, frameCount);
    for (int at = 0; at < count; ++at)
        values[at] = at < std::ssize(*toolRows) ? (*toolRows)[at].ValueAt(time) : 0;
    return 1;
}

// Works on the live pane and takes no lock for its rows, so it belongs on the thread that owns the
// page. A negative count is treated as 0, as it would turn into a huge size.
int AVEff_SetParamsNow(int count, int frame, const float* values) {
    ParameterPane* const pane = OpenPane();
    if (pane) pane->SetValues(frame, {values, static_cast<size_t>(std::max(count, 0))});
    return pane != nullptr;
}
