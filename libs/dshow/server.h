// In-process COM servers of filters: the class factory over a table of the server's classes, and the
// registration of each class as a COM object and as a filter.
#pragma once

#include <dshow.h>

#include <span>

#include "libs/dshow/unknown.h"

namespace dshow {

// Makes one object for `outer`; sets `*result` and returns null on failure.
using CreateFunction = CUnknown* (*)(IUnknown* outer, HRESULT* result);
// Called at load (true) and unload (false) of the server.
using InitFunction = void (*)(bool loading, const CLSID* clsid);

// What the filter category learns of a filter: its pins are REGFILTERPINS records.
struct FilterSetup {
    const CLSID* clsid;
    const wchar_t* name;
    DWORD merit;
    UINT pinCount;
    const REGFILTERPINS* pins;
};

struct FactoryEntry {
    const wchar_t* name;
    const CLSID* clsid;
    CreateFunction create;
    InitFunction init;
    const FilterSetup* setup;
};

HRESULT GetClassObject(std::span<const FactoryEntry> table, REFCLSID clsid, REFIID id, void** object);
HRESULT CanUnloadNow();
// Writes (or removes) "CLSID\{...}" with "InprocServer32" = the module's path and "ThreadingModel" = "Both",
// and the filter in the DirectShow filter category.
HRESULT RegisterServers(std::span<const FactoryEntry> table, HMODULE module, bool registering);

// The module that holds `address`.
HMODULE ModuleOf(const void* address);

}  // namespace dshow

// The four entry points of a server whose table is `table`. For the one source file of a server that
// defines them.
#define DSHOW_SERVER_ENTRY_POINTS(table)                                                                 \
    extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID id, \
                                                                              void** object) {           \
        return dshow::GetClassObject(table, clsid, id, object);                                          \
    }                                                                                                    \
    extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllCanUnloadNow() {                          \
        return dshow::CanUnloadNow();                                                                    \
    }                                                                                                    \
    extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllRegisterServer() {                        \
        return dshow::RegisterServers(                                                                   \
            table, dshow::ModuleOf(reinterpret_cast<const void*>(&DllRegisterServer)), true);            \
    }                                                                                                    \
    extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllUnregisterServer() {                      \
        return dshow::RegisterServers(                                                                   \
            table, dshow::ModuleOf(reinterpret_cast<const void*>(&DllRegisterServer)), false);           \
    }
