/*
 * Runs the modal property sheet on which the user edits the stored board settings.
 * ShowCardSettings loads one working record for each request, plans the pages that the request's
 * bits ask for, and hands those pages a reference to the same record. The video mode page fills
 * the record from its controls when the sheet is applied, the advanced page at each selection.
 * Applying saves the whole record and copies it to `saved`, and that copy is what the caller gets
 * back, whether the user pressed OK or cancelled.
 */
#include "plugins/board/card_settings.h"

#include <commctrl.h>

#include <memory>
#include <vector>

#include "callback/include/texts.h"
#include "callback/texts/board.h"
#include "libs/win/dialog.h"
#include "libs/win/module.h"
#include "plugins/board/dialog_ids.h"
#include "plugins/board/frame_file.h"

namespace board {
namespace {

// Frames per second are `rate` / `scale`: 30000 / 1001 is 29.97. `mode` is the number kept in the
// record's VideoMode. It is unsigned because 0x80000000 and 0xFFFFFFFF do not fit an int32_t; the
// record holds the same bits, so the latter is stored as -1.
struct Rate {
    const char* text;
    uint32_t mode;
    int32_t scale, rate;
    bool pulldown = false;
};

constexpr Rate kFilmRates[] = {{"24      FPS", 1, 1000, 24000}};
// The pulldown rows repeat the mode, scale and rate of the plain rows and differ only in the flag.
// The display-only rows share scale and rate with 23.98 and 24 but have modes of their own.
constexpr Rate kProgressiveRates[] = {{"23.98 FPS", 4096, 1001, 24000},
                                      {"24      FPS", 2048, 1000, 24000},
                                      {"23.98 FPS 3:2 Pulldown", 4096, 1001, 24000, true},
                                      {"24      FPS 3:2 Pulldown", 2048, 1000, 24000, true},
                                      {"23.98 FPS at 47.96Hz (display only)", 0x10000, 1001, 24000},
                                      {"24      FPS at 48.00Hz (display only)", 0x20000, 1000, 24000},
                                      {"25      FPS", 8192, 1000, 25000},
                                      {"29.97 FPS", 32768, 1001, 30000},
                                      {"30      FPS", 16384, 1000, 30000}};
constexpr Rate kSegmentedRates[] = {{"23.98 FPS", 128, 1001, 24000},
                                    {"24      FPS", 64, 1000, 24000},
                                    {"25      FPS", 256, 1000, 25000},
                                    {"29.97 FPS", 512, 1001, 30000},
                                    {"30      FPS", 1024, 1000, 30000}};
constexpr Rate kInterlacedRates[] = {{"23.98 FPS", 32, 1001, 24000},
                                     {"24      FPS", 16, 1000, 24000},
                                     {"25      FPS", 8, 1000, 25000},
                                     {"29.97 FPS", 4, 1001, 30000},
                                     {"30      FPS", 2, 1000, 30000}};
constexpr Rate k1035Rates[] = {{"29.97 FPS", 0x40000000, 1001, 30000},
                               {"30      FPS", 0x80000000, 1000, 30000}};
constexpr Rate k720Rates[] = {{"23.98 FPS Variable Frame", 0x100000, 1001, 24000},
                              {"24      FPS Variable Frame", 0x80000, 1000, 24000},
                              {"59.94 FPS", 0x200000, 1001, 60000},
                              {"60      FPS", 0x40000, 1000, 60000}};
constexpr Rate kPalRates[] = {{"25      FPS", 0xFFFFFFFF, 1000, 25000}};
constexpr Rate kNtscRates[] = {{"29.97      FPS", 0x20000000, 1001, 30000}};

// One row of the format list. Choosing it settles size and scan mode at once, and `rates` views
// one of the static tables above, so the rate list depends on the format.
struct VideoFormat {
    const char* text;
    int picture;
    int32_t width, height, scanMode;
    std::span<const Rate> rates;
};

// The slider's position is 7 minus the index.
const VideoFormat kFormats[] = {
    {"Film2k  -  2048x1556   Progressive (display only)", IDB_BOARD_FILM, 2048, 1556, 1, kFilmRates},
    {"1080p  -  1920x1080   Progressive ", IDB_BOARD_FULL_HD, 1920, 1080, 1, kProgressiveRates},
    {"1080sf -  1920x1080   Segmented", IDB_BOARD_FULL_HD, 1920, 1080, 4, kSegmentedRates},
    {"1080i   -  1920x1080   Interlaced", IDB_BOARD_FULL_HD, 1920, 1080, 2, kInterlacedRates},
    {"1035i   -  1920x1035   Interlaced", IDB_BOARD_HD, 1920, 1035, 2, k1035Rates},
    {"720p    -  1280x720     Progressive", IDB_BOARD_HD, 1280, 720, 1, k720Rates},
    {"576i     -  720x576       Interlaced PAL", IDB_BOARD_SD, 720, 576, 2, kPalRates},
    {"486i     -  720x486       Interlaced NTSC", IDB_BOARD_SD, 720, 486, 2, kNtscRates},
};
constexpr int kLastFormat = static_cast<int>(std::size(kFormats)) - 1;
// The rows from this index on, 576i and 486i, offer 10-bit Y'CbCr alone. A row inserted above them
// has to move this number as well.
constexpr int kFirstStandardDefinition = 6;

struct Colour {
    const char* text;
    int32_t family, bitDepth;
};
constexpr Colour kColours[] = {{"8-bit   YUV422", Family::kYuv422, 8},
                               {"10-bit YUV422", Family::kYuv422, 10},
                               {"8-bit   RGB", Family::kRgb, 8},
                               {"8-bit   BGR", Family::kBgr, 8}};
// The row of kColours that standard definition uses, both to fill its list and to read the choice
// back.
constexpr int kTenBitColour = 1;

// `code` is what the record stores. It does not follow the row number, so a choice has to be
// translated through the table in both directions.
struct ListEntry {
    const char* text;
    int32_t code;
};
constexpr ListEntry kSyncTypes[] = {
    {"Bi-Level  Green", 2},          {"Bi-Level  HSync", 8},           {"Tri-Level Green", 1},
    {"Tri-Level HSync", 4},          {"HV Green - HFall->VFall", 16},  {"HV Green - HRise->VFall", 32},
    {"HV Green - HFall->VRise", 64}, {"HV Green - HRise->VRise", 128}, {"HV - HFall->VFall", 256},
    {"HV - HRise->VFall", 512},      {"HV - HFall->VRise", 1024},      {"HV - HRise->VRise", 2048}};
constexpr ListEntry kBlackLevels[] = {{"NTSC USA", 1}, {"NTSC Japan", 2}};
constexpr ListEntry kOrientations[] = {{"Bottom to Top", 2}, {"Top to Bottom", 1}};
constexpr ListEntry kAnalogColours[] = {{"RGB", 1}, {"YUV", 0}};
constexpr const char* kAudioEnable[] = {"Enabled", "Disabled"};
constexpr const char* kChannels[] = {"2 Channels", "4 Channels", "6 Channels", "8 Channels"};
constexpr const char* kAudioTypes[] = {"AES/EBU", "SDI EMBEDDED"};

// The format and rate that a stored mode names; the first of each for a mode of no row.
std::pair<int, int> FindMode(const ZarnBoardSettingsStruct& record) {
    // Apart from the pulldown pairs, a mode number occurs once in all the rate tables, so it alone
    // gives format and rate. The default mode 4 is found at {3, 3}: 1080i at 29.97. A new row
    // needs a number not yet used.
    for (int format = 0; format <= kLastFormat; ++format) {
        const auto rates = kFormats[format].rates;
        for (int rate = 0; rate < static_cast<int>(rates.size()); ++rate) {
            const uint32_t mode = rates[rate].mode;
            // Only the two rates of 1080p that also come with pulldown need the flag to tell them apart.
            const bool pulldownMatters = mode == 2048 || mode == 4096;
            if (mode == static_cast<uint32_t>(record.VideoMode) &&
                (!pulldownMatters || rates[rate].pulldown == (record.Pulldown == 1))) {
                return {format, rate};
            }
        }
    }
    return {0, 0};
}

// 10-bit sizes keep the board's own rounding, one short of the host's.
int32_t StoredTenBitBytes(int32_t width, int32_t height, double third) {
    // The factor lies just below 4/3 and the cast truncates. For 1920 × 1080 the product is just
    // under 5'529'600, which gives 5'529'599.
    return static_cast<int32_t>(static_cast<double>(width) * height * 2 * third);
}

// The settings that one showing of the sheet edits, and what the user last saved of them.
struct ZarnBoardSettings {
    // Must stay declared before `saved`, which is initialized from it. The registry is thus read
    // once, and both start out equal.
    ZarnBoardSettingsStruct record = LoadBoardSettings();
    ZarnBoardSettingsStruct saved = record;
};

// What the pages share: access to the working record, list filling, and saving when the sheet is
// applied. The settings are held by reference and must outlive the page; ShowCardSettings owns
// both.
class Page : public win::Dialog {
public:
    explicit Page(ZarnBoardSettings& settings) : settings_(settings) {}

protected:
    ZarnBoardSettingsStruct& Record() { return settings_.record; }
    void Changed() { PropSheet_Changed(GetParent(Hwnd()), Hwnd()); }
    void Label(int id, TextId text) { SetText(id, MyLoadString(text)); }

    // Replaces the choices of a list, with `text` turning an entry into its string. The first
    // entry ends up chosen, so a caller that wants the stored one must choose it afterwards.
    template <typename Entries, typename Text>
    void Fill(int id, const Entries& entries, Text text) {
        ClearChoices(id);
        for (const auto& entry : entries) AddChoice(id, text(entry));
        Choose(id, 0);
    }

    // Writes the whole record, not just this page's fields, so it also saves what other pages have
    // already put there. An override that changes the record must do so before calling this.
    virtual void Apply() {
        SaveBoardSettings(Record());
        settings_.saved = Record();
    }

    INT_PTR OnMessage(const win::Message& message) override {
        if (message.id == WM_NOTIFY && message.Pointer<NMHDR>()->code == PSN_APPLY) {
            Apply();
            // A dialog procedure returns a notification's result through DWLP_MSGRESULT; the TRUE
            // below only says that the message was handled. PSNRET_NOERROR lets the sheet go on
            // and close.
            SetWindowLongPtrA(Hwnd(), DWLP_MSGRESULT, PSNRET_NOERROR);
            return TRUE;
        }
        return win::Dialog::OnMessage(message);
    }

private:
    ZarnBoardSettings& settings_;
};

// Keeps the user's choices in the controls and in format_ until Apply, so the record still holds
// the stored mode while the user tries out formats.
class VideoModePage final : public Page {
public:
    using Page::Page;

private:
    void OnInit() override {
        Label(IDC_BOARD_STANDARD_GROUP, Text::VideoStandardGroup);
        Label(IDC_BOARD_COLOR_LABEL, Text::ColorModeLabel);
        Label(IDC_BOARD_RATE_LABEL, Text::FrameRateLabel);
        Fill(IDC_BOARD_FORMAT, kFormats, [](const VideoFormat& format) { return format.text; });
        Send(IDC_BOARD_STANDARD, TBM_SETRANGE, TRUE, MAKELPARAM(0, kLastFormat));
        const auto [format, rate] = FindMode(Record());
        // ShowFormat refills the rate list and leaves its first row chosen, so the stored rate can
        // only be chosen after it.
        ShowFormat(format);
        Choose(IDC_BOARD_RATE, rate);
    }

    // Brings the combo box, slider, rate list, colour list and picture into line with one format.
    // Both ways of picking a format, slider and combo box, come through here, which keeps them in
    // step.
    void ShowFormat(int format) {
        format_ = format;
        Choose(IDC_BOARD_FORMAT, format);
        Send(IDC_BOARD_STANDARD, TBM_SETPOS, TRUE, kLastFormat - format);
        Fill(IDC_BOARD_RATE, kFormats[format].rates, [](const Rate& rate) { return rate.text; });
        if (format >= kFirstStandardDefinition) {
            // A list of one row: the 10-bit entry stands at position 0 here, not at its index in
            // kColours. Apply allows for that.
            Fill(IDC_BOARD_COLOR, std::span(kColours).subspan(kTenBitColour, 1),
                 [](const Colour& c) { return c.text; });
        } else {
            Fill(IDC_BOARD_COLOR, kColours, [](const Colour& colour) { return colour.text; });
            for (int i = 0; i < static_cast<int>(std::size(kColours)); ++i) {
                const Colour& colour = kColours[i];
                // Bit depth tells only the two YUV422 rows apart; RGB and BGR match by family. If
                // nothing matches, the first row that Fill chose stands.
                if (colour.family == Record().PixelFamily &&
                    (colour.family != Family::kYuv422 || colour.bitDepth == Record().BitDepth)) {
                    Choose(IDC_BOARD_COLOR, i);
                }
            }
        }
        picture_.Reset(
            static_cast<HBITMAP>(LoadImageA(win::ThisModule(), MAKEINTRESOURCEA(kFormats[format].picture),
                                            IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
        Send(IDC_BOARD_PICTURE, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture_.Get()));
    }

    void OnScroll(int id, int) override {
        if (id != IDC_BOARD_STANDARD) return;
        // The reverse of the position set in ShowFormat: position 4 is index 3, 1080i.
        const int format = kLastFormat - static_cast<int>(Send(IDC_BOARD_STANDARD, TBM_GETPOS));
        // Scroll messages also arrive while the slider stays on one format. Refilling the lists
        // then would throw away the rate and colour that the user has chosen.
        if (format != format_) {
            ShowFormat(format);
            Changed();
        }
    }

    void OnCommand(const win::Command& command) override {
        if (command.code != CBN_SELCHANGE) return;
        if (command.id == IDC_BOARD_FORMAT && Choice(IDC_BOARD_FORMAT) >= 0)
            ShowFormat(Choice(IDC_BOARD_FORMAT));
        Changed();
    }

    // Turns the choices into record fields. For 1080p, "23.98 FPS 3:2 Pulldown" and 8-bit YUV422
    // it stores mode 4096, scale 1001, rate 24000, pulldown 1 and 1920 × 1080 × 2 = 4'147'200
    // bytes. A list with nothing chosen counts as its first row.
    void Apply() override {
        const VideoFormat& format = kFormats[format_];
        const Rate& rate = format.rates[std::max(Choice(IDC_BOARD_RATE), 0)];
        // In standard definition the single row has position 0, which would read as the 8-bit
        // entry of kColours, so the list is not consulted.
        const Colour& colour = format_ >= kFirstStandardDefinition
                                   ? kColours[kTenBitColour]
                                   : kColours[std::max(Choice(IDC_BOARD_COLOR), 0)];
        ZarnBoardSettingsStruct& r = Record();
        r.ScanMode = format.scanMode;
        r.VideoMode = static_cast<int32_t>(rate.mode);
        r.Scale = rate.scale;
        r.Rate = rate.rate;
        r.Pulldown = rate.pulldown ? 1 : 0;
        r.PixelFamily = colour.family;
        r.BitDepth = colour.bitDepth;
        r.Width = format.width;
        r.Height = format.height;
        if (colour.bitDepth == 10) {
            r.FrameBytes = StoredTenBitBytes(r.Width, r.Height, 1.3333333333);
            r.StoredFrameBytes = StoredTenBitBytes(r.Width, r.Height, 1.333333333);
        } else {
            r.FrameBytes = r.StoredFrameBytes =
                r.Width * r.Height * (colour.family == Family::kYuv422 ? 2 : 3);
        }
        // Comes last because it saves the record and copies it to `saved`; fields set after it
        // would reach neither.
        Page::Apply();
    }

    int format_ = 0;
    win::Bitmap picture_;
};

// Edits four fields that hold a code from a fixed list. A selection goes into the record at once,
// and a cancelled sheet still drops it, because only Apply copies the record to `saved`.
class AdvancedPage final : public Page {
public:
    using Page::Page;

private:
    // Ties a combo box to its choices and to the record field behind it, so that filling and
    // reading are one loop each. Another such setting needs only a row in kLists and a label.
    struct List {
        int id;
        std::span<const ListEntry> choices;
        int32_t ZarnBoardSettingsStruct::*field;
    };
    static constexpr List kLists[] = {
        {IDC_BOARD_SYNC, kSyncTypes, &ZarnBoardSettingsStruct::SyncType},
        {IDC_BOARD_BLACK, kBlackLevels, &ZarnBoardSettingsStruct::BlackLevel},
        {IDC_BOARD_ORIENTATION, kOrientations, &ZarnBoardSettingsStruct::ScanOrder},
        {IDC_BOARD_ANALOG, kAnalogColours, &ZarnBoardSettingsStruct::AnalogColor}};

    void OnInit() override {
        Label(IDC_BOARD_SYNC_LABEL, Text::OutputSyncTypeLabel);
        Label(IDC_BOARD_BLACK_LABEL, Text::AnalogBlackLevelsLabel);
        Label(IDC_BOARD_ORIENTATION_LABEL, Text::FrameOrientationLabel);
        Label(IDC_BOARD_ANALOG_LABEL, Text::AnalogOutputColorModeLabel);
        for (const List& list : kLists) {
            Fill(list.id, list.choices, [](const ListEntry& choice) { return choice.text; });
            // A stored code that is in no row leaves the first entry showing, while the record
            // keeps its code until the user selects something.
            for (int i = 0; i < static_cast<int>(list.choices.size()); ++i)
                if (list.choices[i].code == Record().*list.field) Choose(list.id, i);
        }
    }

    void OnCommand(const win::Command& command) override {
        if (command.code != CBN_SELCHANGE) return;
        for (const List& list : kLists) {
            if (list.id == command.id && Choice(list.id) >= 0)
                Record().*list.field = list.choices[Choice(list.id)].code;
        }
        Changed();
    }
};

class EmptyPage final : public Page {
public:
    using Page::Page;

private:
    // Replaces the inherited save, so applying this page writes nothing.
    void Apply() override {}
};

class AudioPage final : public Page {
public:
    using Page::Page;

private:
    void OnInit() override {
        Label(IDC_BOARD_AUDIO_ENABLE_LABEL, Text::AudioEnableLabel);
        Label(IDC_BOARD_CHANNELS_LABEL, Text::NumberOfChannelsLabel);
        Label(IDC_BOARD_AUDIO_TYPE_LABEL, Text::AudioTypeLabel);
        const auto text = [](const char* entry) { return entry; };
        Fill(IDC_BOARD_AUDIO_ENABLE, kAudioEnable, text);
        Fill(IDC_BOARD_CHANNELS, kChannels, text);
        Fill(IDC_BOARD_AUDIO_TYPE, kAudioTypes, text);
    }
};

// For WM_INITDIALOG a property sheet passes the PROPSHEETPAGE, not the caller's value. The Page
// pointer that ShowCardSettings put in its lParam is taken out here, before the common dialog
// procedure sees the message.
INT_PTR CALLBACK PageProcedure(HWND window, UINT id, WPARAM wParam, LPARAM lParam) {
    if (id == WM_INITDIALOG) lParam = reinterpret_cast<const PROPSHEETPAGEA*>(lParam)->lParam;
    return win::Dialog::Procedure(window, id, wParam, lParam);
}

// Describes a page before it exists: the bit that asks for it, its dialog template and title, and
// the function that creates it over a given record.
struct PageKind {
    uint32_t mask;
    const char* templateName;
    TextId title;
    std::unique_ptr<Page> (*make)(ZarnBoardSettings&);
};

template <typename Kind>
std::unique_ptr<Page> Make(ZarnBoardSettings& settings) {
    return std::make_unique<Kind>(settings);
}

const PageKind kPages[] = {
    {CardPage::kVideoMode, "BOARD_VIDEO_MODE", Text::VideoModePage, Make<VideoModePage>},
    {CardPage::kAdvanced, "BOARD_ADVANCED", Text::AdvancedPage, Make<AdvancedPage>},
    {CardPage::kZoom, "BOARD_ZOOM", Text::ZoomPage, Make<EmptyPage>},
    {CardPage::kLut, "BOARD_LUT", Text::LutPage, Make<EmptyPage>},
    {CardPage::kAudio, "BOARD_AUDIO", Text::AudioPage, Make<AudioPage>},
};

}  // namespace

uint32_t ShowCardSettings(HWND owner, std::span<const CardRequest> requests) {
    constexpr size_t kMostRequests = 8;
    // Registers the trackbar class, without which the dialog with the format slider could not be
    // created.
    const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);

    struct Planned {
        const PageKind* kind;
        ZarnBoardSettings* settings;
    };
    std::vector<std::unique_ptr<ZarnBoardSettings>> settings;
    std::vector<Planned> plan;
    for (const CardRequest& request : requests.first(std::min(requests.size(), kMostRequests))) {
        if (request.kind == 0) break;
        // An unknown kind refuses the whole call before a sheet is shown or a caller's record is
        // filled.
        if (request.kind != 1) return kCardSettingsRefused;
        // Added even when the request names no page, so that the entries match the requests by
        // position in the loop at the end. Each is allocated on its own because pages keep
        // references to it while the vector grows.
        settings.push_back(std::make_unique<ZarnBoardSettings>());
        // By mask bit, then in the pages' own order.
        for (uint32_t bit = 1; bit <= 64; bit <<= 1) {
            for (const PageKind& kind : kPages)
                if ((request.pages & bit) && kind.mask == bit) plan.push_back({&kind, settings.back().get()});
        }
    }
    std::vector<std::unique_ptr<Page>> pages;
    std::vector<std::string> titles;
    for (const Planned& planned : plan) {
        pages.push_back(planned.kind->make(*planned.settings));
        titles.emplace_back(MyLoadString(planned.kind->title));
    }
    // Built in a second pass, once `titles` is complete: growing that vector could move the
    // strings and leave pszTitle pointing at old storage.
    std::vector<PROPSHEETPAGEA> sheetPages;
    for (size_t i = 0; i < plan.size(); ++i) {
        PROPSHEETPAGEA page{};
        page.dwSize = sizeof page;
        page.dwFlags = PSP_USETITLE;
        page.hInstance = win::ThisModule();
        page.pszTemplate = plan[i].kind->templateName;
        page.pszTitle = titles[i].c_str();
        page.pfnDlgProc = PageProcedure;
        page.lParam = reinterpret_cast<LPARAM>(pages[i].get());
        sheetPages.push_back(page);
    }
    const std::string caption = MyLoadString(Text::CardSettingsCaption);
    PROPSHEETHEADERA header{};
    header.dwSize = sizeof header;
    // Without an Apply button, the pages receive PSN_APPLY when the user presses OK.
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW;
    header.hwndParent = owner;
    header.hInstance = win::ThisModule();
    header.pszCaption = caption.c_str();
    header.nPages = static_cast<UINT>(sheetPages.size());
    header.ppsp = sheetPages.data();
    // With no page to show, the result is 0: the call reports unsaved but still fills in the
    // callers' records.
    const INT_PTR result = sheetPages.empty() ? 0 : PropertySheetA(&header);

    size_t index = 0;
    for (const CardRequest& request : requests.first(std::min(requests.size(), kMostRequests))) {
        if (request.kind == 0) break;
        // A cancelled sheet leaves the record as it was saved.
        if (request.record) *request.record = settings[index]->saved;
        ++index;
    }
    // PropertySheetA returns -1 on failure, which counts as unsaved just like a cancel.
    return result > 0 ? kCardSettingsSaved : kCardSettingsUnsaved;
}

// One request with one page. On false `descriptor` has still been overwritten, with the record as
// it was loaded.
bool EditVideoMode(HWND owner, ZarnBoardSettingsStruct& descriptor) {
    const CardRequest request{.kind = 1, .pages = CardPage::kVideoMode, .record = &descriptor};
    return ShowCardSettings(owner, {&request, 1}) == kCardSettingsSaved;
}

}  // namespace board
