// The bin state file: where each bin's window lies and how it shows its items.
#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "editor/model/library.h"

namespace corvel {

// The columns of the list view, from left to right.
enum BinColumn {
    kTitleColumn,
    kTypeColumn,
    kSourceInColumn,
    kSourceOutColumn,
    kTrimLengthColumn,
    kTotalLengthColumn,
    kLocationColumn,
    kDateColumn,
    kNotesColumn,
    kTapeNameColumn,  // takes the width that the others leave
    kBinColumnCount,
};

inline constexpr int kMinColumnWidth = 2;
inline constexpr int kIconCellWidth = 88;

using ColumnWidths = std::array<int, kTapeNameColumn>;

struct BinLayout {
    bool iconView = true;
    ColumnWidths columnWidths{};

    void SetColumnWidth(int column, int width);
    // The column's left and right edge in a list whose rows are `rowWidth` wide.
    std::array<int, 2> ColumnSpan(int column, int rowWidth) const;
};

// One window's section of the file.
class BinState {
public:
    // The root's section is named after its title. Every other bin's is named after its path, which
    // unlike its title is its alone and outlasts a renaming.
    explicit BinState(const std::string& binPath);

    bool IsClosed() const;
    bool IsMinimized() const;
    void SetClosed(bool closed) const;
    void SetMinimized(bool minimized) const;

    RECT LoadRect() const;
    void SaveRect(const RECT& rect) const;

    // A column that the file gives no width has its usual one, or the width that `fitting` asks for when
    // that is more (the heading's caption, in the font of the moment).
    void LoadView(BinView& view, BinLayout& layout, const ColumnWidths& fitting) const;
    void SaveView(const BinView& view, const BinLayout& layout) const;

private:
    bool isRoot_;
    std::string section_;
};

}  // namespace corvel
