/*
 * Drives the card settings sheet through the writer's negotiation and compares three views of one
 * mode: the page's texts, the negotiated image and the record in the registry. ShowSheet notes the
 * texts, lets a test change the page and ends the sheet; StoredRecord and StoreRecord read and
 * plant the record directly. Sheets within a test build on each other through that record, so
 * their order matters. Each test holds a FreshCardSettings, which clears the key on both sides of
 * it.
 */
#include <windows.h>

#include <commctrl.h>

#include "libs/win/handle.h"
#include "plugins/board/dialog_ids.h"
#include "tests/plugins/board/board_fixtures.h"
#include "tests/plugins/board/card_mode.h"

namespace test {
namespace {

constexpr uint32_t kSheet = SettingsFlag::kShowDialog | SettingsFlag::kVideo;

// Returns empty when the value is missing, is not binary or exceeds the buffer, so a size check
// also proves that the record exists. RegGetValueA replaces `size` with the length actually read.
Bytes StoredRecord(const char* name = "DVS00") {
    Bytes value(20'000);
    DWORD size = static_cast<DWORD>(value.size());
    if (RegGetValueA(HKEY_CURRENT_USER, kCardSettingsKey, name, RRF_RT_REG_BINARY, nullptr, value.data(),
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
    // The handler is set before Negotiate opens the sheet. It fills `shown` before `act` runs, so
    // the effect of a choice appears only in the texts of the next ShowSheet.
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
    // A row takes 1920 bytes, and 1920 * 576 = 1,105,920 for the host; the word at offset 72 is
    // one less.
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
    // These are the texts from before the two picks above, and so show the 576i choice of the
    // earlier sheet.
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
        // TBM_SETPOS moves the thumb without notifying the parent, so the scroll message is sent
        // by hand with the slider as its source.
        SendMessageA(page.Hwnd(), WM_HSCROLL, TB_ENDTRACK,
                     reinterpret_cast<LPARAM>(page.Item(IDC_BOARD_STANDARD)));
        EXPECT_EQ(page.GetText(IDC_BOARD_FORMAT), "1035i   -  1920x1035   Interlaced");
        Pick(page, IDC_BOARD_RATE, 1);
    });
    EXPECT_EQ(shown.rate, "24      FPS");
    const Negotiated cancelled = ShowSheet(
        shown, [](const win::Controls& page) { Pick(page, IDC_BOARD_FORMAT, 5); }, IDCANCEL);
    EXPECT_EQ(shown.format, "1035i   -  1920x1035   Interlaced");
    // Rate entries depend on the format: index 1 gave 24 FPS before, but 30 FPS once the slider
    // had chosen 1035i.
    EXPECT_EQ(shown.rate, "30      FPS");
    EXPECT_EQ(cancelled.result, 0);
    // Format 5 was picked before Cancel, yet the image keeps the stored height.
    EXPECT_EQ(cancelled.image.Height, 1035);
}

// Clears the key first, so no value under another name survives. A failed ASSERT leaves only this
// function; the calling test goes on.
void StoreRecord(const Bytes& record) {
    RegDeleteTreeA(HKEY_CURRENT_USER, kCardSettingsKey);
    win::RegistryKey key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kCardSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              key.Put(), nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key.Get(), "DVS00", 0, REG_BINARY, record.data(), static_cast<DWORD>(record.size()));
}

TEST(CardSettings, TheStoredRecordHoldsEachFieldAtItsOffset) {
    const FreshCardSettings fresh;
    Shown shown;
    // Even a cancelled sheet leaves the default record behind when none was stored.
    ShowSheet(shown, {}, IDCANCEL);
    const Bytes defaults = StoredRecord();
    ASSERT_EQ(defaults.size(), 16'736u);
    // Entry i sits at byte 4 * i: width at 16, height at 20, and at 72 and 76 the frame size, 1920
    // * 1080 * 2 = 4,147,200.
    const uint32_t defaultWords[] = {0, 1, 0, 0, 1920, 1080, 1001, 30000, 2,         4,
                                     1, 2, 8, 4, 1,    1,    0,    0,     4'147'200, 4'147'200};
    for (size_t i = 0; i < std::size(defaultWords); ++i)
        EXPECT_EQ(WordAt(defaults, 4 * i), defaultWords[i]) << 4 * i;
    // Four runs of 0 to 1023 follow from offset 88, so offset 88 + 4 * 1024 = 4184 holds 0 again.
    for (size_t i = 0; i < 4096; ++i) EXPECT_EQ(WordAt(defaults, 88 + 4 * i), i % 1024) << 88 + 4 * i;

    // 720p at 59.94 in 8-bit BGR, saved under "DVS34"; every byte that no page sets is told apart.
    Bytes record(16'736);
    // The pattern wraps at 256 (byte 36 is 255, byte 37 is 6), and neighbouring bytes always
    // differ, so a shifted copy would show.
    for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(i * 7 + 3);
    const uint32_t words[] = {0x51, 0x52, 3, 4, 1280, 720, 1001, 60000, 1, 0x200000, 2, 16, 8, 256, 0, 2};
    for (size_t i = 0; i < std::size(words); ++i) SetWord(record, 4 * i, words[i]);
    SetWord(record, 72, 1280 * 720 * 3);
    SetWord(record, 76, 1280 * 720 * 3);
    record[84] = 0;  // no pulldown
    StoreRecord(record);

    const Negotiated saved = ShowSheet(shown);
    EXPECT_EQ(shown.format, "720p    -  1280x720     Progressive");
    EXPECT_EQ(shown.rate, "59.94 FPS");
    EXPECT_EQ(shown.colour, "8-bit   BGR");
    EXPECT_EQ(saved.image.Width, 1280);
    EXPECT_EQ(saved.image.Rate, 60000);
    // StoreRecord wrote "DVS00"; reading the other name compares what the sheet saved, not the
    // bytes planted above.
    const Bytes written = StoredRecord("DVS34");
    ASSERT_EQ(written.size(), record.size());
    for (size_t i = 0; i < record.size(); ++i) {
        if (written[i] != record[i]) {
            ADD_FAILURE() << "byte " << i << " was written as " << int{written[i]} << ", stored as "
                          << int{record[i]};
            // One report is enough, as a shifted record could differ in thousands of bytes.
            break;
        }
    }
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
    // Offsets 24 and 28 are not set here, yet the page shows 60 FPS: this word selects the rate.
    SetWord(record, 36, 0x40000);  // 720p at 60
    RegSetValueExA(key.Get(), "DVS00", 0, REG_BINARY, record.data(), static_cast<DWORD>(record.size()));
    Shown shown;
    const Negotiated negotiated = ShowSheet(shown, {}, IDCANCEL);
    EXPECT_EQ(shown.format, "720p    -  1280x720     Progressive");
    EXPECT_EQ(shown.rate, "60      FPS");
    EXPECT_EQ(negotiated.image.Guid[0], '\0');  // no layout: the record's family is 0
    // Cancel leaves the short record at its own length.
    EXPECT_EQ(StoredRecord().size(), 100u);
}

}  // namespace
}  // namespace test
