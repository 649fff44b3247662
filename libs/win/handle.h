// Owners of Windows handles.
#pragma once

#include <windows.h>

#include <utility>

namespace win {

// Owns a handle that `Close` releases. Null and INVALID_HANDLE_VALUE both mean none.
template <typename T, auto& Close>
class Unique {
public:
    Unique() = default;
    explicit Unique(T handle) { Reset(handle); }
    Unique(Unique&& other) noexcept : handle_(other.Release()) {}
    Unique& operator=(Unique&& other) noexcept {
        Reset(other.Release());
        return *this;
    }
    ~Unique() { Reset(); }

    T Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

    [[nodiscard]] T Release() { return std::exchange(handle_, nullptr); }

    void Reset(T handle = nullptr) {
        if (static_cast<void*>(handle) == INVALID_HANDLE_VALUE) handle = nullptr;
        if (T old = std::exchange(handle_, handle)) Close(old);
    }

    // For calls that return the handle through an argument.
    T* Put() {
        Reset();
        return &handle_;
    }

private:
    T handle_ = nullptr;
};

using Handle = Unique<HANDLE, CloseHandle>;
using FindHandle = Unique<HANDLE, FindClose>;
using MappedView = Unique<void*, UnmapViewOfFile>;
using GlobalMemory = Unique<HGLOBAL, GlobalFree>;
using Module = Unique<HMODULE, FreeLibrary>;
using RegistryKey = Unique<HKEY, RegCloseKey>;

using Accelerators = Unique<HACCEL, DestroyAcceleratorTable>;
using Icon = Unique<HICON, DestroyIcon>;
using Menu = Unique<HMENU, DestroyMenu>;
using OwnedWindow = Unique<HWND, DestroyWindow>;

using Bitmap = Unique<HBITMAP, DeleteObject>;
using Brush = Unique<HBRUSH, DeleteObject>;
using Font = Unique<HFONT, DeleteObject>;
using MemoryDc = Unique<HDC, DeleteDC>;
using Palette = Unique<HPALETTE, DeleteObject>;
using Pen = Unique<HPEN, DeleteObject>;
using Region = Unique<HRGN, DeleteObject>;

// Base of types that stand for a scope or are known by their address.
class Pinned {
public:
    Pinned() = default;
    Pinned(const Pinned&) = delete;
    Pinned& operator=(const Pinned&) = delete;
};

}  // namespace win
