#include <windows.h>

#include <commctrl.h>

#include "libs/win/handle.h"
#include "plugins/board/dialog_ids.h"
#include "tests/plugins/board/board_fixtures.h"
#include "tests/plugins/board/card_mode.h"

namespace test {
namespace {

constexpr uint32_t kSheet = SettingsFlag::kShowDialog | SettingsFlag::kVideo;

Bytes StoredRecord() {
    Bytes value(20'000);
    DWORD size = static_cast<DWORD>(value.size());
    if (RegGetValueA(HKEY_CURRENT_USER, kCardSettingsKey, "DVS00", RRF_RT_REG_BINARY, nullptr, value.data(),
                     &size) != ERROR_SUCCESS) {
        return {};
    }
    value.resize(size);
    return value;
}

struct Shown {
    std::string format, rate, colour;
};

// Opens the sheet through the writer's settings, notes what its page shows, lets `act` change it and ends it.
Negotiated ShowSheet(Shown& shown, const std::function<void(const win::Controls&)>& act = {},
                     int button = IDOK) {
    WhenDialogOpens([&, button](const win::Controls& sheet) {
        EXPECT_EQ(win::WindowText(sheet.Hwnd()), "Card Settings");
        const win::Controls page(PropSheet_GetCurrentPageHwnd(sheet.Hwnd()));
        shown = {page.GetText(IDC_BOARD_FORMAT), page.GetText(IDC_BOARD_RATE), page.GetText(IDC_BOARD_COLOR)};
        if (act) act(page);
        Press(sheet, button);
    });
    return Negotiate(kBoard, kSheet);
}

TEST(CardSettings, OpensOnTheDefaultsAndKeepsTheUsersChoices) {
    const FreshCardSettings fresh;
    Shown shown;
    const Negotiated first = ShowSheet(shown);
    EXPECT_EQ(shown.format, "1080i   -  1920x1080   Interlaced");
    EXPECT_EQ(shown.rate, "29.97 FPS");
    EXPECT_EQ(shown.colour, "8-bit   YUV422");
    EXPECT_EQ(StoredRecord().size(), 16'736u);
    EXPECT_EQ(first.result, 1);
    EXPECT_STREQ(first.image.Guid, FormatId::kUyvy);
    EXPECT_EQ(first.image.Width, 1920);
    EXPECT_EQ(first.image.Rate, 30000);
    EXPECT_EQ(first.image.Scale, 1001);
    EXPECT_EQ(first.image.Flags & ImageFlag::kProgressive, 0u);

    // 576i is 10-bit; the host's buffer holds the whole frame, the record the board's own count.
    const Negotiated pal =
        ShowSheet(shown, [](const win::Controls& page) { Pick(page, IDC_BOARD_FORMAT, 6); });
    EXPECT_STREQ(pal.image.Guid, kTenBit);
    EXPECT_EQ(pal.image.Width, 720);
    EXPECT_EQ(pal.image.Height, 576);
    EXPECT_EQ(pal.image.ImageSize, 1'105'920);
    EXPECT_EQ(WordAt(StoredRecord(), 72), 1'105'919u);
    // The stored mode is what the writer negotiates without its sheet too.
    const Negotiated unseen = Negotiate(kBoard, SettingsFlag::kVideo);
    EXPECT_STREQ(unseen.image.Guid, kTenBit);
    EXPECT_EQ(unseen.image.Height, 576);
    EXPECT_EQ(unseen.image.Rate, 25000);

    ShowSheet(shown, [](const win::Controls& page) {
        Pick(page, IDC_BOARD_FORMAT, 1);
        Pick(page, IDC_BOARD_RATE, 3);
    });
    EXPECT_EQ(shown.format, "576i     -  720x576       Interlaced PAL");
    EXPECT_EQ(shown.rate, "25      FPS");
    EXPECT_EQ(shown.colour, "10-bit YUV422");
    EXPECT_EQ(StoredRecord()[84], 1);  // pulldown

    ShowSheet(shown, [](const win::Controls& page) { Pick(page, IDC_BOARD_RATE, 1); });
    EXPECT_EQ(shown.rate, "24      FPS 3:2 Pulldown");
    EXPECT_EQ(StoredRecord()[84], 0);

    // The slider picks formats too: its top is Film2k.
    ShowSheet(shown, [](const win::Controls& page) {
        page.Send(IDC_BOARD_STANDARD, TBM_SETPOS, TRUE, 3);
        SendMessageA(page.Hwnd(), WM_HSCROLL, TB_ENDTRACK,
                     reinterpret_cast<LPARAM>(page.Item(IDC_BOARD_STANDARD)));
        EXPECT_EQ(page.GetText(IDC_BOARD_FORMAT), "1035i   -  1920x1035   Interlaced");
        Pick(page, IDC_BOARD_RATE, 1);
    });
    EXPECT_EQ(shown.rate, "24      FPS");
    const Negotiated cancelled = ShowSheet(
        shown, [](const win::Controls& page) { Pick(page, IDC_BOARD_FORMAT, 5); }, IDCANCEL);
    EXPECT_EQ(shown.format, "1035i   -  1920x1035   Interlaced");
    EXPECT_EQ(shown.rate, "30      FPS");
    EXPECT_EQ(cancelled.result, 0);
    EXPECT_EQ(cancelled.image.Height, 1035);
}

TEST(CardSettings, AShortStoredRecordLoadsWithZerosBehindIt) {
    const FreshCardSettings fresh;
    win::RegistryKey key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kCardSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              key.Put(), nullptr),
              ERROR_SUCCESS);
    Bytes record(100);
    SetWord(record, 16, 1280);
    SetWord(record, 20, 720);
    SetWord(record, 36, 0x40000);  // 720p at 60
    RegSetValueExA(key.Get(), "DVS00", 0, REG_BINARY, record.data(), static_cast<DWORD>(record.size()));
    Shown shown;
    const Negotiated negotiated = ShowSheet(shown, {}, IDCANCEL);
    EXPECT_EQ(shown.format, "720p    -  1280x720     Progressive");
    EXPECT_EQ(shown.rate, "60      FPS");
    EXPECT_EQ(negotiated.image.Guid[0], '\0');  // no layout: the record's family is 0
    EXPECT_EQ(StoredRecord().size(), 100u);
}

}  // namespace
}  // namespace test
