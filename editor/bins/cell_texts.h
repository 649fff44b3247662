#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace corvel {

struct ItemStruct;

struct DateAndTime {
    std::string date;
    std::string time;
};

// Local, in the user's forms; empty for 0. `dateFlags` are GetDateFormat's.
DateAndTime FileTimeTexts(uint64_t fileTime, unsigned dateFlags);
DateAndTime LocalTimeTexts(const SYSTEMTIME& parts, unsigned dateFlags);

// The widest texts that the Date column shows, in the user's forms.
std::vector<std::string> WidestDateTexts();

// What a bin row shows of its item in a column (a BinColumn).
std::string CellText(const ItemStruct& item, int column);

}  // namespace corvel
