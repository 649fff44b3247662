// Counted COM references, and COM for a scope.
#pragma once

#include <objbase.h>
#include <wrl/client.h>

#include "libs/win/handle.h"

namespace win {

using Microsoft::WRL::ComPtr;

// Belongs to its thread, and must outlive the references got under it.
class ComApartment : Pinned {
public:
    ComApartment() : entered_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComApartment() {
        if (entered_) CoUninitialize();
    }

private:
    const bool entered_;
};

// Null when the object is null or lacks the interface.
template <typename Wanted, typename Held>
ComPtr<Wanted> Query(const ComPtr<Held>& object, REFIID id) {
    ComPtr<Wanted> wanted;
    if (object) object->QueryInterface(id, reinterpret_cast<void**>(wanted.GetAddressOf()));
    return wanted;
}

}  // namespace win
