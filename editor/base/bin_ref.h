#pragma once

#include <string>

namespace corvel {

inline constexpr char kRootBinPath[] = "\\";

// Names a bin, whether or not its window is open.
struct BinRef {
    std::string title;
    std::string path;
    bool recurse = false;  // the bins inside it are meant too
};

// The bin that receives captured clips.
inline BinRef CaptureBin;

}  // namespace corvel
