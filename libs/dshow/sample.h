// Media samples and the allocators that own them. A sample goes back to its allocator when its last
// reference goes; each sample out holds a reference to its allocator, so an allocator outlives its samples.
#pragma once

#include <dshow.h>

#include <mutex>
#include <vector>

#include "libs/dshow/media_type.h"
#include "libs/dshow/unknown.h"
#include "libs/win/sync.h"

namespace dshow {

class CBaseAllocator;

class CMediaSample : public IMediaSample {
public:
    // A sample over `buffer` (not owned). `allocator` may be null: the sample then deletes itself.
    CMediaSample(const wchar_t* name, CBaseAllocator* allocator, HRESULT* result, BYTE* buffer = nullptr,
                 LONG length = 0);
    CMediaSample(const CMediaSample&) = delete;
    CMediaSample& operator=(const CMediaSample&) = delete;
    virtual ~CMediaSample();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE GetPointer(BYTE** buffer) override;
    LONG STDMETHODCALLTYPE GetSize() override { return size_; }
    HRESULT STDMETHODCALLTYPE GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) override;
    HRESULT STDMETHODCALLTYPE SetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) override;
    HRESULT STDMETHODCALLTYPE IsSyncPoint() override { return sync_ ? S_OK : S_FALSE; }
    HRESULT STDMETHODCALLTYPE SetSyncPoint(BOOL sync) override;
    HRESULT STDMETHODCALLTYPE IsPreroll() override { return preroll_ ? S_OK : S_FALSE; }
    HRESULT STDMETHODCALLTYPE SetPreroll(BOOL preroll) override;
    LONG STDMETHODCALLTYPE GetActualDataLength() override { return actual_; }
    HRESULT STDMETHODCALLTYPE SetActualDataLength(LONG length) override;
    HRESULT STDMETHODCALLTYPE GetMediaType(AM_MEDIA_TYPE** type) override;
    HRESULT STDMETHODCALLTYPE SetMediaType(AM_MEDIA_TYPE* type) override;
    HRESULT STDMETHODCALLTYPE IsDiscontinuity() override { return discontinuity_ ? S_OK : S_FALSE; }
    HRESULT STDMETHODCALLTYPE SetDiscontinuity(BOOL discontinuity) override;
    HRESULT STDMETHODCALLTYPE GetMediaTime(LONGLONG* start, LONGLONG* end) override;
    HRESULT STDMETHODCALLTYPE SetMediaTime(LONGLONG* start, LONGLONG* end) override;

    // Points the sample at another buffer (not owned).
    HRESULT SetPointer(BYTE* buffer, LONG length);
    BYTE* Buffer() const { return buffer_; }
    // Clears the flags, times and type between uses.
    void ResetProperties();

private:
    friend class CBaseAllocator;

    const wchar_t* const name_;
    CBaseAllocator* const allocator_;
    std::atomic<ULONG> references_ = 0;
    BYTE* buffer_;
    LONG size_;
    LONG actual_;
    bool timeValid_ = false, stopValid_ = false, mediaTimeValid_ = false;
    bool sync_ = false, preroll_ = false, discontinuity_ = false;
    REFERENCE_TIME start_ = 0, end_ = 0;
    LONGLONG mediaStart_ = 0, mediaEnd_ = 0;
    AM_MEDIA_TYPE* type_ = nullptr;
};

// Keeps a free list of samples; Alloc and Free of the derived class make and unmake them. GetBuffer waits
// for a free sample unless told not to, and fails with VFW_E_NOT_COMMITTED once decommitted.
class CBaseAllocator : public CUnknown, public IMemAllocator {
public:
    CBaseAllocator(const wchar_t* name, IUnknown* outer, HRESULT* result);
    ~CBaseAllocator() override;

    DSHOW_DELEGATING_UNKNOWN
    HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID id, void** object) override;

    HRESULT STDMETHODCALLTYPE SetProperties(ALLOCATOR_PROPERTIES* request,
                                            ALLOCATOR_PROPERTIES* actual) override;
    HRESULT STDMETHODCALLTYPE GetProperties(ALLOCATOR_PROPERTIES* actual) override;
    HRESULT STDMETHODCALLTYPE Commit() override;
    HRESULT STDMETHODCALLTYPE Decommit() override;
    HRESULT STDMETHODCALLTYPE GetBuffer(IMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* end,
                                        DWORD flags) override;
    HRESULT STDMETHODCALLTYPE ReleaseBuffer(IMediaSample* sample) override;

    // Samples not handed out.
    int FreeCount();

protected:
    // Makes the samples that the properties ask for; they are put on the free list by the derived class.
    virtual HRESULT Alloc();
    // Unmakes them; called with every sample back on the free list.
    virtual void Free() = 0;

    // Alloc and Free run under this lock.
    win::Lock lock_;
    std::vector<CMediaSample*> free_;
    int allocated_ = 0;  // samples that exist
    LONG count_ = 0, size_ = 0, alignment_ = 0, prefix_ = 0;
    bool changed_ = false;  // properties set since the last Alloc

private:
    void FreeIfIdle();

    win::Condition returned_;
    bool committed_ = false;
    bool decommitPending_ = false;
};

// Allocates one block for all its samples.
class CMemAllocator : public CBaseAllocator {
public:
    CMemAllocator(const wchar_t* name, IUnknown* outer, HRESULT* result);
    ~CMemAllocator() override;

    HRESULT STDMETHODCALLTYPE SetProperties(ALLOCATOR_PROPERTIES* request,
                                            ALLOCATOR_PROPERTIES* actual) override;

protected:
    HRESULT Alloc() override;
    void Free() override;

private:
    void ReallyFree();

    BYTE* block_ = nullptr;
};

}  // namespace dshow
