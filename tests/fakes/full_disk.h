// A disk that fills up: in place of the system's file writes of one module, a write that would end beyond a
// given number of bytes of its file fails as it does on a full disk, and writes nothing. Rewriting what a
// file already holds still succeeds.
#pragma once

#include <windows.h>

#include <cstdint>

#include "libs/win/handle.h"

namespace test {

class FullDisk : win::Pinned {
public:
    FullDisk(HMODULE writer, uint64_t capacityBytes);
    // Gives the writer the system's call back.
    ~FullDisk();

private:
    const HMODULE writer_;
};

}  // namespace test
