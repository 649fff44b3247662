/*
 * Shows a text's font, justification, gutter and kerning, and reports the user's changes by kind
 * of property. Load fills the controls from a glyph, and the getters read them back. Setting a
 * number field fires its change notification, so Load does this under Suppressed, while the spins
 * rely on that notification to take the same path as typing. The typeface needs extra state,
 * because the list may show a substitute for a face that is not installed.
 */
#include <windows.h>

#include <commctrl.h>

#include "plugins/effects/glyphfx/editor/editor_ids.h"
#include "plugins/effects/glyphfx/editor/pages.h"

namespace glyphfx {
namespace {

// The position in this list is the justification value that TextProps carries, so the order must
// not change. HasColumns counts on the last two being 3 and 4.
constexpr const char* kJustifications[] = {"Left", "Right", "Center", "Outer Columns", "Inner Columns"};
constexpr int kGutterStep = 10;

bool HasColumns(int justification) {
    return justification == 3 || justification == 4;
}

}  // namespace

void CFontPage::OnInit() {
    CBasePage::OnInit();
    SetCaptions({{IDC_TEXT_FONT_LABEL, 1690},
                 {IDC_TEXT_STYLE_LABEL, 1691},
                 {IDC_TEXT_BOLD, 1692},
                 {IDC_TEXT_ITALIC, 1693},
                 {IDC_TEXT_UNDERLINE, 1740},
                 {IDC_TEXT_FORCE_ASPECT, 1694},
                 {IDC_TEXT_JUSTIFY_LABEL, 1695},
                 {IDC_TEXT_GUTTER_LABEL, 1696},
                 {IDC_TEXT_KERNING, 1697}});
    typefaces_.Attach(Hwnd(), IDC_TEXT_TYPEFACE);
    typefaces_.FillWithFonts();
    for (const char* justification : kJustifications) AddChoice(IDC_TEXT_JUSTIFY, justification);
    gutter_.Attach(Hwnd(), IDC_TEXT_GUTTER);
    kerning_.Attach(Hwnd(), IDC_TEXT_KERNING_VALUE);
    PrepareSpins({IDC_TEXT_GUTTER_SPIN, IDC_TEXT_KERNING_SPIN});
    lastTypeface_ = -1;
    // No frame count is -1, so the first ShowFrame sets the slider's range.
    frameCount_ = -1;
}

void CFontPage::Load(const IGlyphInfo& glyph) {
    {
        const Suppressed quiet(suppressed_);
        // SetValue rewrites the field's text, so a field that already holds the value is left
        // alone.
        if (kerning_.GetValue() != glyph.GetKerning()) kerning_.SetValue(glyph.GetKerning());
    }
    const FontProps font = glyph.GetFontProps();
    loadedFace_ = font.faceName;
    auto found = Send(IDC_TEXT_TYPEFACE, CB_FINDSTRING, static_cast<WPARAM>(-1),
                      reinterpret_cast<LPARAM>(font.faceName.c_str()));
    // A face that is not installed shows as the one that stands in for it; the object keeps its own.
    mappedTypeface_ = -1;
    if (found == CB_ERR) {
        const std::string substitute = typefaces_.FaceDrawnFor(font.faceName);
        found = Send(IDC_TEXT_TYPEFACE, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(substitute.c_str()));
        if (found != CB_ERR) mappedTypeface_ = static_cast<int>(found);
    }
    Choose(IDC_TEXT_TYPEFACE, static_cast<int>(found));
    lastTypeface_ = static_cast<int>(found);
    Check(IDC_TEXT_BOLD, font.bold);
    Check(IDC_TEXT_ITALIC, font.italic);
    Check(IDC_TEXT_UNDERLINE, font.underline);

    const TextProps text = glyph.GetTextProps();
    Choose(IDC_TEXT_JUSTIFY, text.justification);
    Check(IDC_TEXT_FORCE_ASPECT, text.forceAspect != 0);
    {
        const Suppressed quiet(suppressed_);
        gutter_.SetValue(text.gutterWidth);
    }
    Enable(IDC_TEXT_GUTTER, HasColumns(text.justification));
}

void CFontPage::ShowFrame(int frame, int count) {
    // While the user drags the slider, a frame coming from outside must not pull the thumb away.
    if (Dragging()) return;
    if (count != frameCount_) {
        // The last position is the last frame: 300 frames run from 0 to 299, and a count of 0
        // gives the range 0 to 0.
        Send(IDC_FRAME_SLIDER, TBM_SETRANGE, FALSE, MAKELPARAM(0, std::max(count - 1, 0)));
        frameCount_ = count;
    }
    Send(IDC_FRAME_SLIDER, TBM_SETPOS, TRUE, frame);
}

FontProps CFontPage::GetFontProps() const {
    FontProps props;
    // A face that the list lacks stays the object's, so that a change of style keeps it.
    props.faceName = typefaces_.GetSelectedFace();
    // Say the object's face is missing and entry 5 stands in for it. A click on Bold finds the
    // choice still at 5 and returns the loaded name; picking entry 7 returns that entry's face.
    if (props.faceName.empty() || Choice(IDC_TEXT_TYPEFACE) == mappedTypeface_) props.faceName = loadedFace_;
    props.bold = IsChecked(IDC_TEXT_BOLD);
    props.italic = IsChecked(IDC_TEXT_ITALIC);
    props.underline = IsChecked(IDC_TEXT_UNDERLINE);
    return props;
}

TextProps CFontPage::GetTextProps() const {
    return {.forceAspect = IsChecked(IDC_TEXT_FORCE_ASPECT) ? 1 : 0,
            .justification = std::max(Choice(IDC_TEXT_JUSTIFY), 0),
            .gutterWidth = gutter_.GetValue()};
}

int CFontPage::GetKerning() const {
    return kerning_.GetValue();
}

void CFontPage::OnCommand(const win::Command& command) {
    switch (command.id) {
        case IDC_TEXT_TYPEFACE:
            if (command.code == CBN_DROPDOWN) controller_.SetFeedbackTimer(false);
            if (command.code == CBN_SELCHANGE && Choice(IDC_TEXT_TYPEFACE) != lastTypeface_) {
                Apply(PropertyKind::kFont);
                lastTypeface_ = Choice(IDC_TEXT_TYPEFACE);
            }
            break;
        case IDC_TEXT_BOLD:
        case IDC_TEXT_ITALIC:
        case IDC_TEXT_UNDERLINE:
            if (command.code == BN_CLICKED) Apply(PropertyKind::kFont);
            break;
        case IDC_TEXT_FORCE_ASPECT:
            if (command.code == BN_CLICKED) Apply(PropertyKind::kText);
            break;
        case IDC_TEXT_JUSTIFY:
            if (command.code == CBN_DROPDOWN) controller_.SetFeedbackTimer(false);
            if (command.code == CBN_SELCHANGE) {
                Enable(IDC_TEXT_GUTTER, HasColumns(Choice(IDC_TEXT_JUSTIFY)));
                Apply(PropertyKind::kText);
            }
            break;
        case IDC_TEXT_GUTTER:
            // A change while typing is reported through OnControlChanged; leaving the field
            // applies whatever is still pending.
            if (command.code == EN_CHANGE) OnControlChanged(PropertyKind::kText);
            if (command.code == EN_KILLFOCUS) ApplyPending();
            break;
        case IDC_TEXT_KERNING_VALUE:
            if (command.code == EN_CHANGE) OnControlChanged(PropertyKind::kKerning);
            if (command.code == EN_KILLFOCUS) ApplyPending();
            break;
        default: break;
    }
}

void CFontPage::OnScroll(int id, int code) {
    if (id == IDC_FRAME_SLIDER) OnFrameSlider(id, code);
}

// A spin's own count is not used: the field moves by the spin's step and reports at once.
INT_PTR CFontPage::OnMessage(const win::Message& message) {
    if (message.id == WM_NOTIFY) {
        const auto& change = *message.Pointer<NMUPDOWN>();
        // Any WM_NOTIFY structure starts with the header, so the code may be read through this
        // type. The delta exists only for UDN_DELTAPOS and must not be read before this test.
        if (change.hdr.code == UDN_DELTAPOS) {
            const int id = static_cast<int>(change.hdr.idFrom);
            if (id == IDC_TEXT_GUTTER_SPIN) {
                // The flag has to be set before SetValue, whose change notification arrives during
                // that call.
                fromSpin_ = true;
                // One step is 10 and the result stays within 0 to 300: from 295 a step up gives
                // 300, from 5 a step down gives 0. Kerning below moves by 1 between -200 and 200.
                gutter_.SetValue(std::clamp(gutter_.GetValue() + kGutterStep * change.iDelta, 0, 300));
            } else if (id == IDC_TEXT_KERNING_SPIN) {
                fromSpin_ = true;
                kerning_.SetValue(std::clamp(kerning_.GetValue() + change.iDelta, -200, 200));
            }
            // A dialog procedure hands its result over in DWLP_MSGRESULT. The nonzero value stops
            // the spin from changing its own position; the TRUE returned below merely says that
            // the message was handled.
            SetWindowLongPtrA(Hwnd(), DWLP_MSGRESULT, TRUE);
            return TRUE;
        }
    }
    return CBasePage::OnMessage(message);
}

}  // namespace glyphfx
