// The dialog that composes select masks and keeps their list.
#include <algorithm>

#include "callback/texts/bins.h"
#include "editor/bins/mask_text.h"
#include "editor/bins/resource.h"
#include "editor/bins/select_masks.h"
#include "editor/settings/app_dialog.h"
#include "libs/media/text.h"
#include "libs/win/gdi.h"
#include "pluginhost/include/vxfile.h"

namespace corvel {
namespace {

constexpr int kMaxFieldLength = 255;
// What a list box expects in answer to WM_VKEYTOITEM: -2 means that the key is dealt with, -1 that
// the list box should do its usual action.
constexpr INT_PTR kKeyHandled = -2;
constexpr INT_PTR kKeyNotHandled = -1;

// A view of a list box that does not own the window. It keeps nothing but the handle, so it can be
// made afresh for each use.
class ListBox {
public:
    explicit ListBox(HWND window) : window_(window) {}

    int Count() const { return static_cast<int>(SendMessageA(window_, LB_GETCOUNT, 0, 0)); }
    std::string Line(int index) const {
        // LB_GETTEXTLEN leaves out the closing null, which LB_GETTEXT then writes over the
        // string's own terminator. The index must be that of an existing line, since an error
        // comes back as -1.
        std::string line(SendMessageA(window_, LB_GETTEXTLEN, index, 0), '\0');
        SendMessageA(window_, LB_GETTEXT, index, reinterpret_cast<LPARAM>(line.data()));
        return line;
    }
    bool IsSelected(int index) const { return SendMessageA(window_, LB_GETSEL, index, 0) > 0; }
    // LB_SETSEL works only on a list box with multiple selection.
    void Select(int index, bool selected) const { SendMessageA(window_, LB_SETSEL, selected, index); }
    void Add(const std::string& line) const {
        SendMessageA(window_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    }

    void Show(const std::vector<std::string>& lines) const {
        SendMessageA(window_, LB_RESETCONTENT, 0, 0);
        const win::ClientDc dc(window_);
        // A fresh device context has the system font, so the list's own is selected before
        // measuring. The list box does not work out its scroll width by itself.
        const win::Selection font(dc, reinterpret_cast<HFONT>(SendMessageA(window_, WM_GETFONT, 0, 0)));
        LONG widest = 0;
        for (const std::string& line : lines) {
            Add(line);
            widest = std::max(widest, win::TextSize(dc, line + " ").cx);
        }
        SendMessageA(window_, LB_SETHORIZONTALEXTENT, widest, 0);
    }

private:
    HWND window_;
};

// "*.avi  Video for Windows" stands for "AVI".
std::string TypeOfLine(const std::string& line) {
    // Skips two characters and stops at the first space or semicolon, so "*.mpg;*.mpeg  Film"
    // gives "MPG". Without either, the rest of the line is the type.
    return media::ToUpper(line.substr(2, line.find_first_of(" ;") - 2));
}

std::vector<std::string> TypeLines() {
    std::vector<std::string> lines;
    for (const TextId text : {Text::TypeLineFilter, Text::TypeLineEffect, Text::TypeLineTransition}) {
        lines.emplace_back(MyLoadString(text));
    }
    std::string filter(kFilesFilterLength, '\0');
    FILE_MakeFilesFilter(0, Capability::kAudio | Capability::kVideo, filter.data());
    // The filter is a run of null-terminated pairs, description before pattern. The first empty
    // description ends it, so the unused nulls of the buffer add no lines.
    const auto texts = media::Split(filter, '\0');
    for (size_t at = 0; at + 1 < texts.size() && !texts[at].empty(); at += 2) {
        const std::string pattern(texts[at + 1]);
        // The entry for all media is no type, and would pass for the first one it lists.
        if (at == 0 || !pattern.starts_with("*.")) continue;
        // The pattern goes first because TypeOfLine reads the type from the start of the line.
        lines.push_back(pattern + "  " + std::string(texts[at]));
    }
    return lines;
}

// The buttons change only masks_, the working copy, and OnOk is what saves it. Line n of the mask
// list stands for masks_[n], so the list is filled again after each change.
class SelectCriteriaDialog final : public AppDialog {
    INT_PTR OnMessage(const win::Message& message) override {
        if (message.id != WM_VKEYTOITEM) return AppDialog::OnMessage(message);
        // Other keys go back to the list box, so that arrows and the like still move through it.
        if (LOWORD(message.wParam) != VK_DELETE) return kKeyNotHandled;
        win::SendCommand(Hwnd(), IDC_CRITERIA_REMOVE);
        return kKeyHandled;
    }

    void OnInit() override {
        SetCaptions(Text::SelectCriteriaCaption,
                    {{IDC_CRITERIA_NOTES_LABEL, Text::CriteriaNotes},
                     {IDC_CRITERIA_DATE_AFTER_LABEL, Text::CriteriaDateAfter},
                     {IDC_CRITERIA_DATE_BEFORE_LABEL, Text::CriteriaDateBefore},
                     {IDC_CRITERIA_BEGINS_AFTER_LABEL, Text::CriteriaBeginsAfter},
                     {IDC_CRITERIA_BEGINS_BEFORE_LABEL, Text::CriteriaBeginsBefore},
                     {IDC_CRITERIA_LONGER_LABEL, Text::CriteriaLongerThan},
                     {IDC_CRITERIA_SHORTER_LABEL, Text::CriteriaShorterThan},
                     {IDC_CRITERIA_TYPES_LABEL, Text::CriteriaTypes},
                     {IDC_CRITERIA_ADD, Text::CriteriaAdd},
                     {IDC_CRITERIA_COPY, Text::CriteriaCopy},
                     {IDC_CRITERIA_REMOVE, Text::CriteriaRemove},
                     {IDC_CRITERIA_MAKE_DEFAULT, Text::CriteriaMakeDefault}});
        SelectCriteria criteria;
        // The criteria here are a scratch object; only the control ids of the pairs are used.
        for (const auto& field : Fields(criteria)) Send(field.first, EM_LIMITTEXT, kMaxFieldLength);
        Types().Show(TypeLines());
        Masks().Show(masks_);
    }

    void OnCommand(const win::Command& command) override {
        switch (command.id) {
            // Returns without refilling the list, which would clear the selection.
            case IDC_CRITERIA_COPY: return CopyToFields();
            case IDC_CRITERIA_ADD: masks_.push_back(ComposeMask(ReadFields())); break;
            case IDC_CRITERIA_REMOVE: TakeSelectedMasks(); break;
            case IDC_CRITERIA_MAKE_DEFAULT:
                // The selected masks have left masks_ before the first insert. Each goes to the
                // very front, so taking A and C out of A, B, C gives C, A, B.
                for (const std::string& mask : TakeSelectedMasks()) masks_.insert(masks_.begin(), mask);
                break;
            default: return;
        }
        Masks().Show(masks_);
    }

    void OnOk() override {
        SaveSelectMasks(masks_);
        End(IDOK);
    }

    ListBox Masks() const { return ListBox(Item(IDC_CRITERIA_MASKS)); }
    ListBox Types() const { return ListBox(Item(IDC_CRITERIA_TYPES)); }

    // Pairs each edit control with its string, for setting limits, reading and writing alike. The
    // pointers lead into the argument, which must outlive the array.
    static std::array<std::pair<int, std::string*>, 7> Fields(SelectCriteria& criteria) {
        return {{{IDC_CRITERIA_NOTES, &criteria.notes},
                 {IDC_CRITERIA_DATE_AFTER, &criteria.date[0]},
                 {IDC_CRITERIA_DATE_BEFORE, &criteria.date[1]},
                 {IDC_CRITERIA_BEGINS_AFTER, &criteria.result[0]},
                 {IDC_CRITERIA_BEGINS_BEFORE, &criteria.result[1]},
                 {IDC_CRITERIA_LONGER, &criteria.length[0]},
                 {IDC_CRITERIA_SHORTER, &criteria.length[1]}}};
    }

    SelectCriteria ReadFields() const {
        SelectCriteria criteria;
        for (const auto& [id, text] : Fields(criteria)) *text = GetText(id);
        const ListBox types = Types();
        for (int line = 0; line < types.Count(); ++line) {
            if (types.IsSelected(line)) criteria.types.push_back(TypeOfLine(types.Line(line)));
        }
        return criteria;
    }

    // Uses the first selected mask; with none selected the fields stay as they are.
    void CopyToFields() const {
        const ListBox masks = Masks();
        int chosen = 0;
        while (chosen < masks.Count() && !masks.IsSelected(chosen)) ++chosen;
        if (chosen == masks.Count()) return;

        // Starts from the present fields, so whatever CopyMaskToCriteria does not touch keeps what
        // was typed.
        SelectCriteria criteria = ReadFields();
        CopyMaskToCriteria(masks_[chosen], criteria);
        for (const auto& [id, text] : Fields(criteria)) SetText(id, *text);
        const ListBox types = Types();
        for (int line = 0; line < types.Count(); ++line) {
            // Lines are deselected as well as selected, so no type from an earlier choice lingers.
            types.Select(line, std::ranges::count(criteria.types, TypeOfLine(types.Line(line))) > 0);
        }
    }

    // Takes the selected masks out of masks_ and returns them in list order. The selection is read
    // from the window, so this must run before the list is filled again.
    std::vector<std::string> TakeSelectedMasks() {
        std::vector<std::string> taken;
        std::vector<std::string> kept;
        for (int line = 0; const std::string& mask : masks_)
            (Masks().IsSelected(line++) ? taken : kept).push_back(mask);
        masks_ = std::move(kept);
        return taken;
    }

    std::vector<std::string> masks_ = LoadSelectMasks();
};

}  // namespace

bool OpenSelectCriteriaDialog(HWND parent) {
    return SelectCriteriaDialog().Run("SELECTLIB", parent) == IDOK;
}

}  // namespace corvel
