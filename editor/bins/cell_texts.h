#pragma once

#include <string>

namespace corvel {

struct ItemStruct;

// What a bin row shows of its item in a column (a BinColumn).
std::string CellText(const ItemStruct& item, int column);

}  // namespace corvel
