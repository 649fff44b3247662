// The COM object at the root of every filter, pin, allocator and enumerator of this layer: a reference
// count, aggregation through an owning unknown, and the count of live objects that decides whether a server
// may be unloaded.
#pragma once

#include <objbase.h>

#include <atomic>

namespace dshow {

// The unknown that an aggregated object's outer holds; the object's public IUnknown forwards to its owner.
struct INonDelegatingUnknown {
    virtual HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID id, void** object) = 0;
    virtual ULONG STDMETHODCALLTYPE NonDelegatingAddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE NonDelegatingRelease() = 0;
};

// Objects of this layer alive in the process, and servers locked by their clients.
int LiveObjectCount();
void LockServer(bool lock);
bool ServerCanUnload();

class CUnknown : public INonDelegatingUnknown {
public:
    // `outer` is the aggregating object, or null for an object of its own. `name` is for debugging only.
    CUnknown(const wchar_t* name, IUnknown* outer);
    CUnknown(const CUnknown&) = delete;
    CUnknown& operator=(const CUnknown&) = delete;
    virtual ~CUnknown();

    HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID id, void** object) override;
    ULONG STDMETHODCALLTYPE NonDelegatingAddRef() override;
    ULONG STDMETHODCALLTYPE NonDelegatingRelease() override;

    IUnknown* GetOwner() const { return owner_; }
    const wchar_t* ObjectName() const { return name_; }

private:
    const wchar_t* const name_;
    IUnknown* const owner_;
    std::atomic<ULONG> references_ = 0;
};

// Hands out `unknown` with a new reference.
HRESULT GetInterface(IUnknown* unknown, void** object);

}  // namespace dshow

// The public IUnknown of a class that derives from CUnknown and from COM interfaces: it forwards to the
// owner, so that aggregated and standalone objects count their references in one place.
#define DSHOW_DELEGATING_UNKNOWN                                                  \
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override { \
        return GetOwner()->QueryInterface(id, object);                            \
    }                                                                             \
    ULONG STDMETHODCALLTYPE AddRef() override {                                   \
        return GetOwner()->AddRef();                                              \
    }                                                                             \
    ULONG STDMETHODCALLTYPE Release() override {                                  \
        return GetOwner()->Release();                                             \
    }
