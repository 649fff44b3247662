/*
 * Keeps each bin window's placement, open state, sort mode, filter and column widths in its own
 * section of an ini file. BinState fixes the section name when it is made, and each call then
 * opens the file afresh, so separate BinState objects for one bin share their state through the
 * file. LoadView and SaveView walk the same key table, which ties each key to its column.
 */
#include "editor/bins/bin_state.h"

#include <algorithm>

#include "callback/include/ini.h"
#include "callback/include/texts.h"
#include "callback/texts/bins.h"
#include "editor/bins/bin_window.h"
#include "editor/bins/mask_text.h"
#include "editor/ui/placement.h"
#include "editor/ui/saved_rect.h"

namespace corvel {
namespace {

constexpr int kMaxColumnWidth = 3000;  // ten of them still fit a window's 16-bit coordinates

struct ColumnKey {
    const char* name;
    int defaultWidth;
};

// In the order of BinColumn, because the loops below count columns by position. The tape name
// column has no key, as its width is never stored.
constexpr ColumnKey kColumnKeys[kTapeNameColumn] = {
    {"TitleWindowsWidth", 120},    {"TypeWindowsWidth", 40},       {"SourceInWindowsWidth", 70},
    {"SourceOutWindowsWidth", 70}, {"TrimLengthWindowsWidth", 70}, {"TotalLengthWindowsWidth", 70},
    {"LocationWindowsWidth", 90},  {"DateWindowsWidth", 100},      {"NotesWindowsWidth", 200},
};

Ini OpenBinsFile() {
    return OpenIni("Bins", "ini");
}

}  // namespace

void BinLayout::SetColumnWidth(int column, int width) {
    columnWidths[column] = std::clamp(width, kMinColumnWidth, kMaxColumnWidth);
}

std::array<int, 2> BinLayout::ColumnSpan(int column, int rowWidth) const {
    int left = 0;
    for (int before = 0; before < column; ++before) left += columnWidths[before];
    // With widths 120, 40 and 70, column 2 spans 160 to 230. When the other columns overrun the
    // row, the tape name column shrinks to nothing instead of getting a right edge before its
    // left.
    return {left, column == kTapeNameColumn ? std::max(left, rowWidth) : left + columnWidths[column]};
}

// isRoot_ must stay declared before section_, whose initializer reads it.
BinState::BinState(const std::string& binPath)
    : isRoot_(binPath == kRootBinPath), section_(isRoot_ ? MyLoadString(Text::RootBin) : binPath) {
    // The path comes from a project file, and must not end the section's line.
    std::ranges::replace_if(
        section_, [](unsigned char c) { return c < ' ' || c == ']'; }, '_');
}

bool BinState::IsClosed() const {
    // Without an entry the root counts as open and any other bin as closed.
    return OpenBinsFile()->GetBool(section_.c_str(), "IsClosed", !isRoot_);
}

bool BinState::IsMinimized() const {
    return OpenBinsFile()->GetBool(section_.c_str(), "IsMinimized", false);
}

void BinState::SetClosed(bool closed) const {
    OpenBinsFile()->SetBool(section_.c_str(), "IsClosed", closed);
}

void BinState::SetMinimized(bool minimized) const {
    OpenBinsFile()->SetBool(section_.c_str(), "IsMinimized", minimized);
}

RECT BinState::LoadRect() const {
    RECT rect = LoadBinPlacement(section_);
    // At the default place a bin would hide the one it was opened from.
    if (!isRoot_ && !*OpenBinsFile()->GetString(section_.c_str(), "InitialXPosition")) {
        // Each open window adds a step, up to eight: with a LayoutCaption of 20, three open
        // windows shift the new one by 60.
        const int shift = LayoutCaption * static_cast<int>(std::min<size_t>(BinWindows.size(), 8));
        OffsetRect(&rect, shift, shift);
    }
    return rect;
}

void BinState::SaveRect(const RECT& rect) const {
    corvel::SaveRect(*OpenBinsFile(), section_.c_str(), rect);
}

void BinState::LoadView(BinView& view, BinLayout& layout, const ColumnWidths& fitting) const {
    const Ini ini = OpenBinsFile();
    const char* section = section_.c_str();
    ini->BeginBatch();
    view.sortMode = SortMode{ini->GetInt(section, "LibrarySort", static_cast<int>(SortMode::DragOrder))};
    view.filter = ini->GetString(section, "LibrarySelectWhat", kMaskAll);
    layout.iconView = ini->GetInt(section, "ShowByICONS", 1) != 0;
    for (int column = 0; const auto& [key, usualWidth] : kColumnKeys) {
        // `fitting` only raises the default: a usual width of 40 with a fitting one of 55 gives
        // 55, but a stored 30 stays 30. Stored widths pass the clamp too, so a 0 becomes 2.
        layout.SetColumnWidth(column, ini->GetInt(section, key, std::max(usualWidth, fitting[column])));
        ++column;
    }
    ini->EndBatch();
}

void BinState::SaveView(const BinView& view, const BinLayout& layout) const {
    const Ini ini = OpenBinsFile();
    const char* section = section_.c_str();
    ini->BeginBatch();
    ini->SetInt(section, "LibrarySort", static_cast<int>(view.sortMode));
    ini->SetString(section, "LibrarySelectWhat", view.filter.c_str());
    ini->SetInt(section, "ShowByICONS", layout.iconView);
    for (int column = 0; const ColumnKey& key : kColumnKeys) {
        ini->SetInt(section, key.name, layout.columnWidths[column++]);
    }
    ini->SetInt(section, "ActualWidthPictureWindow", kIconCellWidth);
    ini->EndBatch();
}

}  // namespace corvel
