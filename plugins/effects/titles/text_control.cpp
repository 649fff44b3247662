/*
 * Lets the user edit a title's text, font and alignment in one child window. Load and Reset bring
 * a record to the child controls through Show, and user actions come back through OnCommand, which
 * updates title_ and tells the page. Store then builds the record from the edit box's current text
 * and from the font and alignment in title_. ShowAlignment has to follow each change of the
 * alignment, as Show leaves the buttons alone.
 */
#include "plugins/effects/titles/text_control.h"

#include <commdlg.h>

#include "plugins/effects/common/parameter_control.h"
#include "plugins/effects/titles/button_ids.h"
#include "plugins/effects/titles/title_text.h"

namespace plugin::titles {
namespace {

constexpr int kEditId = 101;
constexpr int kFontId = 102;
constexpr int kButtonSide = 20;
constexpr uint32_t kLargestEmptyCount = 4;

constexpr struct {
    int id;
    uint32_t alignment;
    int bitmap;
} kAlignmentButtons[] = {{103, Alignment::kLeft, IDB_TITLES_LEFT},
                         {104, Alignment::kCentre, IDB_TITLES_CENTRE},
                         {105, Alignment::kRight, IDB_TITLES_RIGHT}};

class TitleTextControl final : public ParameterControl {
public:
    static constexpr char kClassName[] = "TEXTEDIT";

private:
    bool OnCreate(const CREATESTRUCTA&) override {
        AddChild("EDIT", kEditId, WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN);
        AddButton(kFontId);
        for (const auto& button : kAlignmentButtons) AddButton(button.id);
        return true;
    }

    void OnSize(int width, int height) override {
        // The three alignment buttons set the width of the right column: at width 300 the edit box
        // gets 240, the font button sits at the column's top and the others along its bottom.
        int x = width - kButtonSide * static_cast<int>(std::size(kAlignmentButtons));
        PlaceChild(kEditId, 0, 0, x, height);
        PlaceChild(kFontId, x, 0, kButtonSide, kButtonSide);
        for (const auto& button : kAlignmentButtons) {
            PlaceChild(button.id, x, height - kButtonSide, kButtonSide, kButtonSide);
            x += kButtonSide;
        }
    }

    void OnCommand(const win::Command& command) override {
        if (command.id == kEditId) {
            const std::string text = win::WindowText(Child(kEditId));
            // The edit box also sends notifications that change nothing, so the page is told only
            // when the text differs from the last one.
            if (std::exchange(title_.text, text) != text) TellPage();
        } else if (command.id == kFontId) {
            PickFont();
            TellPage();
        }
        for (const auto& button : kAlignmentButtons) {
            if (command.id != button.id) continue;
            title_.alignment = button.alignment;
            // A disabled button would keep the focus and swallow every key.
            SetFocus(Child(kEditId));
            ShowAlignment();
            TellPage();
        }
    }

    void Load(media::ByteSpan record) override {
        // A record with a count of 4 or less leaves the text and font as they are. WriteTitleText
        // gives even an empty text a count of 17, so a title that was cleared still loads.
        if (media::ByteReader(record).U32() > kLargestEmptyCount) Show(ReadTitleText(record));
        ShowAlignment();
    }

    media::Bytes Store() const override {
        return WriteTitleText({win::WindowText(Child(kEditId)), title_.font, title_.alignment});
    }

    // The default record has alignment kNone, which leaves all three buttons enabled; DrawFlags
    // sets such text to the left.
    void Reset() override {
        Show({});
        ShowAlignment();
    }

    int BitmapOf(int buttonId) const override {
        for (const auto& button : kAlignmentButtons) {
            if (button.id == buttonId) return button.bitmap;
        }
        return IDB_TITLES_FONT;
    }

    void Show(const TitleTextRecord& title) {
        // Setting the same text again would move the caret.
        if (title.text != win::WindowText(Child(kEditId))) SetWindowTextA(Child(kEditId), title.text.c_str());
        title_ = title;
    }

    // The button of the current alignment is the disabled one, which shows the choice.
    void ShowAlignment() const {
        for (const auto& button : kAlignmentButtons)
            EnableWindow(Child(button.id), !(title_.alignment & button.alignment));
    }

    void PickFont() {
        // Only a starting size for the dialog: DrawMask replaces height, width and precision with
        // its own when it draws the text.
        title_.font.lfHeight = -20;
        title_.font.lfWidth = 0;
        title_.font.lfOutPrecision = OUT_DEVICE_PRECIS;
        CHOOSEFONTA dialog{
            .lStructSize = sizeof dialog,
            .hwndOwner = Hwnd(),
            .lpLogFont = &title_.font,
            .Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS | CF_SCALABLEONLY | CF_TTONLY,
            .nFontType = SCREEN_FONTTYPE};
        ChooseFontA(&dialog);
    }

    TitleTextRecord title_{.alignment = Alignment::kLeft};  // with the text that the page last heard of
};

}  // namespace

HWND CreateTitleTextControl(HWND parent, int id) {
    return ParameterControl::Create<TitleTextControl>(parent, id);
}

}  // namespace plugin::titles
