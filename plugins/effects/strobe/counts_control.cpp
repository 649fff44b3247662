/*
 * Shows two counts as rows of label, edit field and two buttons, and converts them to and from a
 * 16-byte record. The text of the edit fields is the only place where the current counts live:
 * buttons, Load and Reset write it through Show, and Store reads it back. Each change of text
 * comes back as a command, and OnCommand tells the page when the counts differ from `reported_`.
 * The strobe effects read the same record through ReadCounts when they render.
 */
#include "plugins/effects/strobe/counts_control.h"

#include "callback/include/scheme_font.h"
#include "callback/include/texts.h"
#include "libs/win/module.h"
#include "plugins/effects/common/parameter_control.h"
#include "plugins/effects/strobe/button_ids.h"

namespace plugin::strobe {
namespace {

constexpr uint32_t kRecordCount = 16;

constexpr struct { int label, edit, up, down; } kRows[] = {{103, 102, 106, 107}, {105, 104, 108, 109}};

win::Font CreateInterfaceFont() {
    const std::string shipped = win::ModuleFolder() + "InterfaceSettings.dat";
    // The shipped scheme file serves when the settings name no other.
    const std::string scheme = OpenIni()->GetString("UserPaths", "InterfacePreferencesFile", shipped.c_str());
    LOGFONTA font = kDefaultInterfaceFont;
    // The defaults are filled in before the scheme is read, so that the scheme's entries can
    // replace them.
    media::CopyText(font.lfFaceName, "MS Shell Dlg");
    ReadSchemeFont(*OpenIni(scheme.c_str()), "COLORSANDFONTS", "INTERFACE_", font);
    return win::Font(CreateFontIndirectA(&font));
}

class CountsControl final : public ParameterControl {
public:
    static constexpr char kClassName[] = "MYEDIT";

    explicit CountsControl(const CREATESTRUCTA& creation)
        : labels_(*static_cast<const CountLabels*>(creation.lpCreateParams)) {}

private:
    bool OnCreate(const CREATESTRUCTA&) override {
        for (size_t at = 0; at < labels_.size(); ++at) {
            const auto& row = kRows[at];
            AddChild("STATIC", row.label, SS_CENTERIMAGE);
            win::SetFont(Child(row.label), font_.Get());
            SetWindowTextA(Child(row.label), MyLoadString(labels_[at]));
            AddChild("EDIT", row.edit, WS_BORDER | ES_AUTOHSCROLL);
            AddButton(row.up);
            AddButton(row.down);
        }
        return true;
    }

    void OnSize(int width, int height) override {
        int top = 0;
        for (const auto& row : kRows) {
            // At 240 by 40 the label takes 0 to 160, the edit field 160 to 200 and the buttons 200
            // to 240, in rows 20 high with buttons of 10.
            PlaceChild(row.label, 0, top, 2 * width / 3, height / 2);
            PlaceChild(row.edit, 2 * width / 3, top, width / 6, height / 2);
            PlaceChild(row.up, 5 * width / 6, top, width / 6, height / 4);
            PlaceChild(row.down, 5 * width / 6, top + height / 4, width / 6, height / 4);
            top += height / 2;
        }
    }

    LRESULT OnMessage(const win::Message& message) override {
        if (message.id != WM_SETFONT) return ParameterControl::OnMessage(message);
        // Passes the page's font to the edit fields; the labels keep `font_`.
        for (const auto& row : kRows)
            SendMessageA(Child(row.edit), WM_SETFONT, message.wParam, message.lParam);
        return 0;
    }

    void OnCommand(const win::Command& command) override {
        for (const auto& row : kRows) {
            const int count = CountIn(row.edit);
            if (command.id == row.up && count < INT_MAX) Show(row.edit, count + 1);
            if (command.id == row.down && count > 1) Show(row.edit, count - 1);
            // An empty field, a zero or plain text all read as 0 and turn into 1 at once.
            if (command.id == row.edit && command.code == EN_CHANGE && count < 1) {
                Show(row.edit, 1);
                // So that the next digit replaces it.
                SendMessageA(Child(row.edit), EM_SETSEL, 0, -1);
            }
        }
        // Changing the text sends EN_CHANGE and runs this method again before Show returns. The
        // inner call stores the counts and reports them, so the outer one finds them equal and
        // stays quiet.
        if (const Counts counts = Shown(); std::exchange(reported_, counts) != counts) TellPage();
    }

    void Load(media::ByteSpan record) override {
        // A record that is empty or starts with 0 leaves the fields as they are.
        if (media::ByteReader(record).U32() > 0) ShowBoth(ReadCounts(record));
    }
    media::Bytes Store() const override { return WriteCounts(Shown()); }
    void Reset() override { ShowBoth({1, 1}); }

    int BitmapOf(int buttonId) const override {
        return buttonId == kRows[0].up || buttonId == kRows[1].up ? IDB_STROBE_UP : IDB_STROBE_DOWN;
    }

    int CountIn(int edit) const {
        const auto typed = media::ParseInteger(win::WindowText(Child(edit)));
        // Text that is no number gives 0, as does a negative one; larger values stop at INT_MAX.
        // Shown raises the 0 to 1, while OnCommand uses it to spot bad input.
        return static_cast<int>(std::clamp<int64_t>(typed.value_or(0), 0, INT_MAX));
    }
    Counts Shown() const {
        return {std::max(CountIn(kRows[0].edit), 1), std::max(CountIn(kRows[1].edit), 1)};
    }

    void Show(int edit, int count) const {
        // Comparing numbers, not text, leaves a typed "007" and its caret alone when the count is
        // 7, and ends the chain of change notifications.
        if (CountIn(edit) != count) SetWindowTextA(Child(edit), media::Format(" %d", count).c_str());
    }
    void ShowBoth(const Counts& counts) const {
        for (size_t at = 0; at < counts.size(); ++at) Show(kRows[at].edit, std::max(counts[at], 1));
    }

    CountLabels labels_;
    win::Font font_ = CreateInterfaceFont();
    // Equals what Shown gives for empty fields, so filling the window reports nothing.
    Counts reported_ = {1, 1};
};

}  // namespace

Counts ReadCounts(media::ByteSpan record) {
    media::ByteReader reader(record);
    // Passes over the two words that WriteCounts puts before the counts.
    reader.Skip(2 * sizeof(uint32_t));
    // Values in braces are evaluated from left to right, so the first count is read first.
    return {reader.I32(), reader.I32()};
}

media::Bytes WriteCounts(const Counts& counts) {
    media::ByteWriter writer;
    writer.U32(kRecordCount);
    writer.U32(0);
    for (const int count : counts) writer.I32(count);
    return writer.Take();
}

HWND CreateCountsControl(HWND parent, int id, const CountLabels& labels) {
    return ParameterControl::Create<CountsControl>(parent, id, &labels);
}

}  // namespace plugin::strobe
