#include "libs/dshow/unknown.h"

namespace dshow {
namespace {

std::atomic<int> liveObjects = 0;
std::atomic<int> serverLocks = 0;

}  // namespace

int LiveObjectCount() {
    return liveObjects;
}

void LockServer(bool lock) {
    serverLocks += lock ? 1 : -1;
}

bool ServerCanUnload() {
    return liveObjects == 0 && serverLocks <= 0;
}

CUnknown::CUnknown(const wchar_t* name, IUnknown* outer)
    : name_(name),
      owner_(outer ? outer : reinterpret_cast<IUnknown*>(static_cast<INonDelegatingUnknown*>(this))) {
    ++liveObjects;
}

CUnknown::~CUnknown() {
    --liveObjects;
}

HRESULT CUnknown::NonDelegatingQueryInterface(REFIID id, void** object) {
    if (!object) return E_POINTER;
    if (id == IID_IUnknown) {
        *object = static_cast<INonDelegatingUnknown*>(this);
        NonDelegatingAddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CUnknown::NonDelegatingAddRef() {
    return ++references_;
}

ULONG CUnknown::NonDelegatingRelease() {
    const ULONG left = --references_;
    if (left == 0) {
        // Guards against the destructor's own AddRef/Release pairs deleting twice.
        references_ = 1;
        delete this;
    }
    return left;
}

HRESULT GetInterface(IUnknown* unknown, void** object) {
    if (!object) return E_POINTER;
    *object = unknown;
    unknown->AddRef();
    return S_OK;
}

}  // namespace dshow
