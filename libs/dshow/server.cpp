#include "libs/dshow/server.h"

#include <new>
#include <string>

#include "libs/win/com.h"
#include "libs/win/handle.h"

namespace dshow {
namespace {

class ClassFactory final : public IClassFactory {
public:
    explicit ClassFactory(const FactoryEntry& entry) : entry_(entry) { ++liveFactories; }
    ~ClassFactory() { --liveFactories; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (!object) return E_POINTER;
        if (id == IID_IUnknown || id == IID_IClassFactory) return GetInterface(this, object);
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID id, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        // An aggregating outer may only ask for the inner unknown.
        if (outer && id != IID_IUnknown) return E_NOINTERFACE;
        HRESULT result = S_OK;
        CUnknown* made = entry_.create(outer, &result);
        if (!made) return FAILED(result) ? result : E_OUTOFMEMORY;
        made->NonDelegatingAddRef();
        if (SUCCEEDED(result)) result = made->NonDelegatingQueryInterface(id, object);
        made->NonDelegatingRelease();
        return result;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        dshow::LockServer(lock);
        return S_OK;
    }

    static inline std::atomic<int> liveFactories = 0;

private:
    const FactoryEntry& entry_;
    std::atomic<ULONG> references_ = 0;
};

std::wstring ClsidText(const CLSID& clsid) {
    wchar_t text[40] = {};
    StringFromGUID2(clsid, text, 40);
    return text;
}

bool SetText(HKEY key, const wchar_t* name, const std::wstring& value) {
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

HRESULT RegisterClass(const FactoryEntry& entry, const std::wstring& path) {
    const std::wstring keyName = L"CLSID\\" + ClsidText(*entry.clsid);
    win::RegistryKey classKey;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, keyName.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, classKey.Put(),
                        nullptr) != ERROR_SUCCESS)
        return SELFREG_E_CLASS;
    win::RegistryKey serverKey;
    if (!SetText(classKey.Get(), nullptr, entry.name) ||
        RegCreateKeyExW(classKey.Get(), L"InprocServer32", 0, nullptr, 0, KEY_WRITE, nullptr, serverKey.Put(),
                        nullptr) != ERROR_SUCCESS ||
        !SetText(serverKey.Get(), nullptr, path) || !SetText(serverKey.Get(), L"ThreadingModel", L"Both"))
        return SELFREG_E_CLASS;
    return S_OK;
}

HRESULT UnregisterClass(const FactoryEntry& entry) {
    const std::wstring keyName = L"CLSID\\" + ClsidText(*entry.clsid);
    const LSTATUS removed = RegDeleteTreeW(HKEY_CLASSES_ROOT, keyName.c_str());
    return removed == ERROR_SUCCESS || removed == ERROR_FILE_NOT_FOUND ? S_OK : SELFREG_E_CLASS;
}

HRESULT RegisterFilter(IFilterMapper2* mapper, const FilterSetup& setup, bool registering) {
    if (!registering) {
        const HRESULT removed =
            mapper->UnregisterFilter(&CLSID_LegacyAmFilterCategory, nullptr, *setup.clsid);
        // Gone already is as good as removed.
        return SUCCEEDED(removed) || removed == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) ? S_OK : removed;
    }
    REGFILTER2 filter{};
    filter.dwVersion = 1;
    filter.dwMerit = setup.merit;
    filter.cPins = setup.pinCount;
    filter.rgPins = setup.pins;
    return mapper->RegisterFilter(*setup.clsid, setup.name, nullptr, &CLSID_LegacyAmFilterCategory, nullptr,
                                  &filter);
}

}  // namespace

HMODULE ModuleOf(const void* address) {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       static_cast<LPCWSTR>(address), &module);
    return module;
}

HRESULT GetClassObject(std::span<const FactoryEntry> table, REFCLSID clsid, REFIID id, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (id != IID_IUnknown && id != IID_IClassFactory) return E_NOINTERFACE;
    for (const FactoryEntry& entry : table) {
        if (*entry.clsid != clsid) continue;
        auto* factory = new (std::nothrow) ClassFactory(entry);
        if (!factory) return E_OUTOFMEMORY;
        return GetInterface(factory, object);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT CanUnloadNow() {
    return ServerCanUnload() && ClassFactory::liveFactories == 0 ? S_OK : S_FALSE;
}

HRESULT RegisterServers(std::span<const FactoryEntry> table, HMODULE module, bool registering) {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return E_FAIL;
    const win::ComApartment apartment;
    HRESULT result = S_OK;
    if (registering) {
        for (const FactoryEntry& entry : table) {
            result = RegisterClass(entry, path);
            if (FAILED(result)) return result;
        }
    }
    win::ComPtr<IFilterMapper2> mapper;
    result = CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper2,
                              reinterpret_cast<void**>(mapper.GetAddressOf()));
    if (FAILED(result)) return result;
    for (const FactoryEntry& entry : table) {
        if (!entry.setup) continue;
        result = RegisterFilter(mapper.Get(), *entry.setup, registering);
        if (FAILED(result)) return result;
    }
    mapper.Reset();
    if (!registering) {
        for (const FactoryEntry& entry : table) {
            result = UnregisterClass(entry);
            if (FAILED(result)) return result;
        }
    }
    return S_OK;
}

}  // namespace dshow
