// The Interface Design dialog. It edits the live scheme; the editor repaints once it has closed.
#include "callback/texts/scheme_dialog.h"

#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>

#include <tuple>

#include "editor/base/program.h"
#include "editor/dialogs/scheme_dialog_ids.h"
#include "editor/dialogs/settings_dialogs.h"
#include "editor/settings/app_dialog.h"
#include "editor/settings/directories.h"
#include "editor/settings/messages.h"
#include "editor/settings/preferences.h"
#include "editor/settings/scheme.h"
#include "editor/ui/common_dialogs.h"
#include "libs/media/path.h"
#include "libs/media/text.h"

namespace corvel {
namespace {

void RepaintColors(HWND dialog) {
    for (const int id : {IDC_SCHEME_SWATCHES, IDC_SCHEME_BASE}) win::Invalidate(GetDlgItem(dialog, id));
}

class SwatchGrid final : public win::Window {
    static constexpr int kColumns = 5;
    static constexpr int kRows = 7;
    static_assert(kColumns * kRows == std::tuple_size_v<decltype(InterfaceColors)>);

    RECT Cell(int index) const {
        const RECT client = win::ClientRect(Hwnd());
        const int width = client.right / kColumns, height = client.bottom / kRows;
        return win::MakeRect(index % kColumns * width, index / kColumns * height, width, height);
    }

    // -1 in the remainder that no cell covers.
    int CellAt(POINT point) const {
        for (int index = 0; index < kColumns * kRows; ++index) {
            if (const RECT cell = Cell(index); PtInRect(&cell, point)) return index;
        }
        return -1;
    }

    void OnPaint(HDC dc, const RECT&) override {
        for (int index = 0; index < kColumns * kRows; ++index)
            win::FillSolid(dc, Cell(index), InterfaceColors[index].value);
    }

    void OnMouseMove(POINT point, UINT) override {
        const int index = CellAt(point);
        const auto name = static_cast<TextId>(static_cast<int>(Text::AudioBackColor) + index);
        win::Controls(GetParent(Hwnd())).SetText(IDC_SCHEME_SWATCH_NAME, index < 0 ? "" : MyLoadString(name));
    }

    void OnLeftButtonUp(POINT point, UINT) override {
        const int index = CellAt(point);
        HWND dialog = GetParent(Hwnd());
        if (index >= 0 && PickColor(dialog, InterfaceColors[index].value)) RepaintColors(dialog);
    }
};

auto LiveScheme() {
    return std::tie(InterfaceLogFont, NotesLogFont, ColorVar, ContrastVar, BackgroundBMPFile,
                    SolidColorBackground);
}

class SchemeDialog final : public AppDialog {
    void OnInit() override {
        SetCaptions(Text::InterfaceDesignTitle, {{IDC_SCHEME_COLORS_GROUP, Text::SchemeColors},
                                                 {IDC_SCHEME_AUTOMATIC_GROUP, Text::SemiAutomaticColors},
                                                 {IDC_SCHEME_BASE_LABEL, Text::BaseColor},
                                                 {IDC_SCHEME_BASE, Text::MainColor},
                                                 {IDC_SCHEME_VARIANCE_LABEL, Text::ColorVariance},
                                                 {IDC_SCHEME_CONTRAST_LABEL, Text::ColorContrast},
                                                 {IDC_SCHEME_MANUAL_GROUP, Text::ManualColors},
                                                 {IDC_SCHEME_FONTS_GROUP, Text::SchemeFonts},
                                                 {IDC_SCHEME_INTERFACE_FONT, Text::ChangeFont},
                                                 {IDC_SCHEME_NOTES_FONT, Text::ChangeFont},
                                                 {IDC_SCHEME_BACKGROUND_GROUP, Text::SchemeBackground},
                                                 {IDC_SCHEME_SOLID, Text::SolidColor},
                                                 {IDC_SCHEME_BROWSE, Text::BrowseBackground},
                                                 {IDC_SCHEME_RESET, Text::ResetScheme},
                                                 {IDC_SCHEME_SAVE, Text::SaveScheme},
                                                 {IDC_SCHEME_LOAD, Text::LoadScheme}});
        for (const InterfaceColor& color : InterfaceColors) savedColors_.push_back(color.value);
        for (const int slider : {IDC_SCHEME_VARIANCE, IDC_SCHEME_CONTRAST}) {
            Send(slider, TBM_SETRANGE, FALSE, MAKELPARAM(0, 100));
            Send(slider, TBM_SETPAGESIZE, 0, 10);
        }
        ShowScheme();
    }

    void ShowScheme() const {
        Send(IDC_SCHEME_VARIANCE, TBM_SETPOS, TRUE, ColorVar);
        Send(IDC_SCHEME_CONTRAST, TBM_SETPOS, TRUE, ContrastVar);
        ShowFont(IDC_SCHEME_INTERFACE_FONT_NAME, Text::InterfaceFontLabel, InterfaceFont, InterfaceLogFont);
        ShowFont(IDC_SCHEME_NOTES_FONT_NAME, Text::NotesFontLabel, NotesFont, NotesLogFont);
        SetText(IDC_SCHEME_PICTURE, BackgroundBMPFile);
        Check(IDC_SCHEME_SOLID, SolidColorBackground);
        Enable(IDC_SCHEME_PICTURE, !SolidColorBackground);
        Enable(IDC_SCHEME_BROWSE, !SolidColorBackground);
        RepaintColors(Hwnd());
    }

    void ShowFont(int label, TextId role, HFONT font, const LOGFONTA& description) const {
        win::SetFont(Item(label), font);
        SetText(label, media::Format("%s : %s", MyLoadString(role), description.lfFaceName));
    }

    INT_PTR OnMessage(const win::Message& message) override {
        if (message.id != WM_DRAWITEM) return AppDialog::OnMessage(message);
        const auto& item = *message.Pointer<DRAWITEMSTRUCT>();
        win::FillSolid(item.hDC, item.rcItem, MainWindowsRGB);
        return TRUE;
    }

    void OnScroll(int, int code) override {
        if (code == TB_ENDTRACK) return;
        ColorVar = static_cast<int>(Send(IDC_SCHEME_VARIANCE, TBM_GETPOS));
        ContrastVar = static_cast<int>(Send(IDC_SCHEME_CONTRAST, TBM_GETPOS));
        DeriveColorScheme();
        RepaintColors(Hwnd());
    }

    void OnCommand(const win::Command& command) override {
        switch (command.id) {
            case IDC_SCHEME_BASE:
                if (PickColor(Hwnd(), MainWindowsRGB)) DeriveColorScheme();
                break;
            case IDC_SCHEME_INTERFACE_FONT: PickFont(InterfaceLogFont); break;
            case IDC_SCHEME_NOTES_FONT: PickFont(NotesLogFont); break;
            case IDC_SCHEME_SOLID: SolidColorBackground = IsChecked(IDC_SCHEME_SOLID); break;
            case IDC_SCHEME_BROWSE: PickPicture(); break;
            case IDC_SCHEME_SAVE: Save(); break;
            case IDC_SCHEME_LOAD: Load(SchemeFileDialog(Text::OpenSchemeTitle).Open(Hwnd())); break;
            case IDC_SCHEME_RESET: Load(DefaultInterfacePath()); break;
            default: return;
        }
        ShowScheme();
    }

    void PickFont(LOGFONTA& font) const {
        CHOOSEFONTA request{.lStructSize = sizeof request,
                            .hwndOwner = Hwnd(),
                            .lpLogFont = &font,
                            .Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_LIMITSIZE,
                            .nFontType = SCREEN_FONTTYPE,
                            .nSizeMin = 6,
                            .nSizeMax = 14};
        if (ChooseFontA(&request)) CreateInterfaceFonts();
    }

    static FileDialog SchemeFileDialog(TextId title) {
        return {MyLoadString(title), FilterEntry("interface settings", "*.dat"), 1, ProgramDirectory(),
                "*.dat"};
    }

    void PickPicture() const {
        FileDialog dialog{.title = MyLoadString(Text::ChooseBackgroundTitle),
                          .filter = FilterEntry("Bitmap Image", "*.bmp"),
                          .folder = std::string(media::FolderOf(BackgroundBMPFile)),
                          .name = std::string(media::FileNameOf(BackgroundBMPFile))};
        if (const std::string path = dialog.Open(Hwnd()); !path.empty()) BackgroundBMPFile = path;
    }

    void Save() const {
        const std::string path = SchemeFileDialog(Text::SaveSchemeTitle).Save(Hwnd());
        if (!path.empty() && !SaveColorsAndFonts(kSchemeSection, path))
            ShowMessage(Text::SchemeNotSaved, path);
    }

    static void Load(const std::string& path) {
        if (!path.empty() && AskMessage(Text::LoadingSchemeLosesChanges, MB_OKCANCEL | MB_ICONEXCLAMATION,
                                        MyLoadString(Text::InterfaceSetup)) == IDOK) {
            LoadColorsAndFonts(kSchemeSection, path);
        }
    }

    void OnOk() override {
        if (!SaveUserScheme()) ShowMessage(Text::SchemeNotSaved, UserInterfacePath());
        End(IDOK);
    }

    void OnCancel() override {
        LiveScheme() = saved_;
        for (size_t i = 0; i < savedColors_.size(); ++i) InterfaceColors[i].value = savedColors_[i];
        CreateInterfaceFonts();
        End(0);
    }

    const std::tuple<LOGFONTA, LOGFONTA, int, int, std::string, int> saved_ = LiveScheme();
    std::vector<COLORREF> savedColors_;
};

}  // namespace

const DLGPROC InterfaceDlgProc = AppDialog::ProcedureOf<SchemeDialog>;

LRESULT CALLBACK FakeInterfaceWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return win::Window::Procedure<SwatchGrid>(window, message, wParam, lParam);
}

}  // namespace corvel
