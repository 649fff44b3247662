#include "libs/dshow/sample.h"

#include <windows.h>

#include <new>

namespace dshow {

CMediaSample::CMediaSample(const wchar_t* name, CBaseAllocator* allocator, HRESULT* result, BYTE* buffer,
                           LONG length)
    : name_(name), allocator_(allocator), buffer_(buffer), size_(length), actual_(length) {
    if (result && length < 0) *result = VFW_E_BUFFER_OVERFLOW;
}

CMediaSample::~CMediaSample() {
    DeleteMediaType(type_);
}

HRESULT CMediaSample::QueryInterface(REFIID id, void** object) {
    if (!object) return E_POINTER;
    if (id == IID_IMediaSample || id == IID_IUnknown) return GetInterface(this, object);
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CMediaSample::AddRef() {
    return ++references_;
}

ULONG CMediaSample::Release() {
    const ULONG left = --references_;
    if (left == 0) {
        ResetProperties();
        if (allocator_) {
            allocator_->ReleaseBuffer(this);
        } else {
            delete this;
        }
    }
    return left;
}

void CMediaSample::ResetProperties() {
    timeValid_ = stopValid_ = mediaTimeValid_ = false;
    sync_ = preroll_ = discontinuity_ = false;
    DeleteMediaType(type_);
    type_ = nullptr;
}

HRESULT CMediaSample::GetPointer(BYTE** buffer) {
    if (!buffer) return E_POINTER;
    *buffer = buffer_;
    return S_OK;
}

HRESULT CMediaSample::SetPointer(BYTE* buffer, LONG length) {
    if (length < 0) return VFW_E_BUFFER_OVERFLOW;
    buffer_ = buffer;
    size_ = actual_ = length;
    return S_OK;
}

HRESULT CMediaSample::GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) {
    if (!start || !end) return E_POINTER;
    if (!timeValid_) return VFW_E_SAMPLE_TIME_NOT_SET;
    *start = start_;
    if (!stopValid_) {
        *end = start_ + 1;
        return VFW_S_NO_STOP_TIME;
    }
    *end = end_;
    return S_OK;
}

HRESULT CMediaSample::SetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) {
    if (!start) {
        timeValid_ = stopValid_ = false;
        return S_OK;
    }
    timeValid_ = true;
    start_ = *start;
    stopValid_ = end != nullptr;
    if (end) end_ = *end;
    return S_OK;
}

HRESULT CMediaSample::SetSyncPoint(BOOL sync) {
    sync_ = sync;
    return S_OK;
}

HRESULT CMediaSample::SetPreroll(BOOL preroll) {
    preroll_ = preroll;
    return S_OK;
}

HRESULT CMediaSample::SetActualDataLength(LONG length) {
    if (length < 0 || length > size_) return VFW_E_BUFFER_OVERFLOW;
    actual_ = length;
    return S_OK;
}

HRESULT CMediaSample::GetMediaType(AM_MEDIA_TYPE** type) {
    if (!type) return E_POINTER;
    if (!type_) {
        *type = nullptr;
        return S_FALSE;
    }
    *type = CreateMediaType(type_);
    return *type ? S_OK : E_OUTOFMEMORY;
}

HRESULT CMediaSample::SetMediaType(AM_MEDIA_TYPE* type) {
    DeleteMediaType(type_);
    type_ = nullptr;
    if (!type) return S_OK;
    type_ = CreateMediaType(type);
    return type_ ? S_OK : E_OUTOFMEMORY;
}

HRESULT CMediaSample::SetDiscontinuity(BOOL discontinuity) {
    discontinuity_ = discontinuity;
    return S_OK;
}

HRESULT CMediaSample::GetMediaTime(LONGLONG* start, LONGLONG* end) {
    if (!start || !end) return E_POINTER;
    if (!mediaTimeValid_) return VFW_E_MEDIA_TIME_NOT_SET;
    *start = mediaStart_;
    *end = mediaEnd_;
    return S_OK;
}

HRESULT CMediaSample::SetMediaTime(LONGLONG* start, LONGLONG* end) {
    if (!start) {
        mediaTimeValid_ = false;
        return S_OK;
    }
    if (!end) return E_POINTER;
    mediaTimeValid_ = true;
    mediaStart_ = *start;
    mediaEnd_ = *end;
    return S_OK;
}

CBaseAllocator::CBaseAllocator(const wchar_t* name, IUnknown* outer, HRESULT*) : CUnknown(name, outer) {}

CBaseAllocator::~CBaseAllocator() = default;

HRESULT CBaseAllocator::NonDelegatingQueryInterface(REFIID id, void** object) {
    if (id == IID_IMemAllocator) return GetInterface(static_cast<IMemAllocator*>(this), object);
    return CUnknown::NonDelegatingQueryInterface(id, object);
}

HRESULT CBaseAllocator::SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) {
    if (!request || !actual) return E_POINTER;
    const win::Guard guard(lock_);
    if (committed_) return VFW_E_ALREADY_COMMITTED;
    if (allocated_ != static_cast<int>(free_.size())) return VFW_E_BUFFERS_OUTSTANDING;
    count_ = request->cBuffers;
    size_ = request->cbBuffer;
    alignment_ = request->cbAlign;
    prefix_ = request->cbPrefix;
    changed_ = true;
    *actual = *request;
    return S_OK;
}

HRESULT CBaseAllocator::GetProperties(ALLOCATOR_PROPERTIES* actual) {
    if (!actual) return E_POINTER;
    const win::Guard guard(lock_);
    actual->cBuffers = count_;
    actual->cbBuffer = size_;
    actual->cbAlign = alignment_;
    actual->cbPrefix = prefix_;
    return S_OK;
}

HRESULT CBaseAllocator::Alloc() {
    if (count_ <= 0 || size_ <= 0 || alignment_ <= 0) return VFW_E_SIZENOTSET;
    // Samples still made for the same properties need no new ones.
    return changed_ ? S_OK : S_FALSE;
}

HRESULT CBaseAllocator::Commit() {
    const win::Guard guard(lock_);
    if (committed_) return S_OK;
    if (decommitPending_) {
        // Samples still out were to be freed at their return: keep them instead.
        decommitPending_ = false;
        committed_ = true;
        return S_OK;
    }
    const HRESULT made = Alloc();
    if (FAILED(made)) return made;
    changed_ = false;
    committed_ = true;
    return S_OK;
}

HRESULT CBaseAllocator::Decommit() {
    {
        const win::Guard guard(lock_);
        if (!committed_) return S_OK;
        committed_ = false;
        if (allocated_ == static_cast<int>(free_.size())) {
            Free();
        } else {
            decommitPending_ = true;
        }
    }
    returned_.NotifyAll();
    return S_OK;
}

void CBaseAllocator::FreeIfIdle() {
    if (decommitPending_ && allocated_ == static_cast<int>(free_.size())) {
        decommitPending_ = false;
        Free();
    }
}

HRESULT CBaseAllocator::GetBuffer(IMediaSample** sample, REFERENCE_TIME*, REFERENCE_TIME*, DWORD flags) {
    if (!sample) return E_POINTER;
    *sample = nullptr;
    CMediaSample* taken = nullptr;
    {
        const win::Guard guard(lock_);
        const bool waited = returned_.Wait(
            guard, [&] { return !committed_ || !free_.empty(); }, (flags & AM_GBF_NOWAIT) ? 0 : INFINITE);
        if (!committed_) return VFW_E_NOT_COMMITTED;
        if (!waited) return VFW_E_TIMEOUT;
        taken = free_.back();
        free_.pop_back();
    }
    taken->references_ = 1;
    // Each sample out keeps its allocator alive.
    AddRef();
    *sample = taken;
    return S_OK;
}

HRESULT CBaseAllocator::ReleaseBuffer(IMediaSample* sample) {
    if (!sample) return E_POINTER;
    {
        const win::Guard guard(lock_);
        free_.push_back(static_cast<CMediaSample*>(sample));
        FreeIfIdle();
    }
    returned_.NotifyAll();
    Release();
    return S_OK;
}

int CBaseAllocator::FreeCount() {
    const win::Guard guard(lock_);
    return static_cast<int>(free_.size());
}

CMemAllocator::CMemAllocator(const wchar_t* name, IUnknown* outer, HRESULT* result)
    : CBaseAllocator(name ? name : L"CMemAllocator", outer, result) {}

CMemAllocator::~CMemAllocator() {
    Decommit();
    const win::Guard guard(lock_);
    ReallyFree();
}

HRESULT CMemAllocator::SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) {
    if (!request || !actual) return E_POINTER;
    if (request->cbAlign == 0) return VFW_E_BADALIGN;
    // Alignment must be a power of two.
    if ((request->cbAlign & (request->cbAlign - 1)) != 0) return VFW_E_BADALIGN;
    ALLOCATOR_PROPERTIES adjusted = *request;
    const LONG unit = adjusted.cbBuffer + adjusted.cbPrefix;
    const LONG rounded = (unit + adjusted.cbAlign - 1) / adjusted.cbAlign * adjusted.cbAlign;
    adjusted.cbBuffer = rounded - adjusted.cbPrefix;
    return CBaseAllocator::SetProperties(&adjusted, actual);
}

HRESULT CMemAllocator::Alloc() {
    const HRESULT base = CBaseAllocator::Alloc();
    if (FAILED(base)) return base;
    if (base == S_FALSE && block_) return S_OK;
    ReallyFree();
    const LONGLONG unit = (static_cast<LONGLONG>(size_) + prefix_ + alignment_ - 1) / alignment_ * alignment_;
    const LONGLONG total = unit * count_;
    if (total > 0x7FFFFFFF) return E_OUTOFMEMORY;
    block_ =
        static_cast<BYTE*>(VirtualAlloc(nullptr, static_cast<SIZE_T>(total), MEM_COMMIT, PAGE_READWRITE));
    if (!block_) return E_OUTOFMEMORY;
    for (LONG i = 0; i < count_; ++i) {
        auto* sample = new (std::nothrow)
            CMediaSample(L"Default memory media sample", this, nullptr, block_ + unit * i + prefix_, size_);
        if (!sample) return E_OUTOFMEMORY;
        free_.push_back(sample);
        ++allocated_;
    }
    return S_OK;
}

void CMemAllocator::Free() {
    // The block is kept for the next Commit with the same properties.
}

void CMemAllocator::ReallyFree() {
    for (CMediaSample* sample : free_) delete sample;
    free_.clear();
    allocated_ = 0;
    if (block_) VirtualFree(block_, 0, MEM_RELEASE);
    block_ = nullptr;
}

}  // namespace dshow
