// Source filters whose pins each run a streaming thread, driven by commands from the filter's thread.
#pragma once

#include <optional>
#include <vector>

#include "libs/dshow/pin.h"

namespace dshow {

// A worker thread that takes one command at a time from callers and answers each.
class CAMThread {
public:
    CAMThread() = default;
    CAMThread(const CAMThread&) = delete;
    CAMThread& operator=(const CAMThread&) = delete;
    virtual ~CAMThread();

    bool Create();
    bool ThreadExists() const { return static_cast<bool>(thread_); }
    // Waits for the thread to end.
    void Close();

    // From a caller: posts `command` and waits for the thread's reply.
    DWORD CallWorker(DWORD command);
    // On the thread: waits for and takes the next command.
    DWORD GetRequest();
    // On the thread: looks at a waiting command without taking it.
    bool CheckRequest(DWORD* command);
    // On the thread: answers the command taken last.
    void Reply(DWORD result);

protected:
    virtual DWORD ThreadProc() = 0;

private:
    win::Lock commandLock_;
    win::Condition changed_;
    win::Mutex callers_;
    std::optional<DWORD> command_;
    bool taken_ = false;
    std::optional<DWORD> reply_;
    win::Thread thread_;
};

class CSourceStream;

class CSource : public CBaseFilter {
public:
    CSource(const wchar_t* name, IUnknown* outer, REFCLSID clsid, HRESULT* result = nullptr);
    ~CSource() override;

    int GetPinCount() override;
    CBasePin* GetPin(int index) override;

    // Pins add and remove themselves; the filter deletes those left at its end.
    HRESULT AddPin(CSourceStream* pin);
    HRESULT RemovePin(CSourceStream* pin);

    CCritSec* pStateLock() { return &stateLock_; }

protected:
    CCritSec stateLock_;
    std::vector<CSourceStream*> pins_;
};

class CSourceStream : public CAMThread, public CBaseOutputPin {
public:
    enum Command : DWORD { CMD_INIT, CMD_PAUSE, CMD_RUN, CMD_STOP, CMD_EXIT };

    CSourceStream(const wchar_t* objectName, HRESULT* result, CSource* filter, const wchar_t* name);
    ~CSourceStream() override;

    // The thread starts with the filter's pause and ends with its stop.
    HRESULT Active() override;
    HRESULT Inactive() override;

    HRESULT CheckMediaType(const CMediaType* type) override;
    HRESULT GetMediaType(int position, CMediaType* type) override;
    // A pin with one type says which here.
    virtual HRESULT GetMediaType(CMediaType* type);

    HRESULT STDMETHODCALLTYPE QueryId(LPWSTR* id) override;

protected:
    // Fills a sample for delivery: S_OK delivers it, S_FALSE ends the stream, a failure aborts it.
    virtual HRESULT FillBuffer(IMediaSample* sample) = 0;
    virtual HRESULT OnThreadCreate() { return S_OK; }
    virtual HRESULT OnThreadDestroy() { return S_OK; }
    virtual HRESULT OnThreadStartPlay() { return S_OK; }
    // Delivers until a command other than run or pause arrives; S_FALSE on a stop.
    virtual HRESULT DoBufferProcessingLoop();

    DWORD ThreadProc() override;

    CSource* const source_;
};

}  // namespace dshow
