// What each of our filters' COM servers registers: its factory function and, for a source, its one pin.
#pragma once

#include <dshow.h>

#include <new>

#include "libs/dshow/server.h"

// All four are offered to graphs that look for a filter of their kind, below the system's own.
inline constexpr DWORD kFilterMerit = 0x00200000;

// Makes a filter whose constructor takes the outer unknown and reports its result.
template <typename Filter>
dshow::CUnknown* CreateFilter(IUnknown* outer, HRESULT* result) {
    auto* filter = new (std::nothrow) Filter(outer, result);
    if (!filter) *result = E_OUTOFMEMORY;
    return filter;
}

template <const GUID& majorType>
inline const REGPINTYPES kOutputPinTypes[] = {{&majorType, &GUID_NULL}};

// The pins of a filter that has only an output, of one major type.
template <const GUID& majorType>
inline const REGFILTERPINS kOutputPin[] = {
    {const_cast<LPWSTR>(L"Output"), FALSE, TRUE, FALSE, FALSE, &GUID_NULL, nullptr, 1,
     kOutputPinTypes<majorType>},
};
