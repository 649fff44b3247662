#include "libs/dshow/source.h"

#include <algorithm>

namespace dshow {

CAMThread::~CAMThread() {
    Close();
}

bool CAMThread::Create() {
    if (thread_) return false;
    {
        const win::Guard guard(commandLock_);
        command_.reset();
        reply_.reset();
        taken_ = false;
    }
    try {
        thread_ = win::Thread([this] { ThreadProc(); });
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void CAMThread::Close() {
    thread_.Join();
    thread_ = win::Thread();
}

DWORD CAMThread::CallWorker(DWORD command) {
    if (!thread_) return static_cast<DWORD>(E_FAIL);
    const win::ScopedLock caller(callers_);
    const win::Guard guard(commandLock_);
    command_ = command;
    taken_ = false;
    reply_.reset();
    changed_.NotifyAll();
    changed_.Wait(guard, [&] { return reply_.has_value(); });
    const DWORD result = *reply_;
    reply_.reset();
    return result;
}

DWORD CAMThread::GetRequest() {
    const win::Guard guard(commandLock_);
    changed_.Wait(guard, [&] { return command_.has_value() && !taken_; });
    taken_ = true;
    return *command_;
}

bool CAMThread::CheckRequest(DWORD* command) {
    const win::Guard guard(commandLock_);
    if (!command_ || taken_) return false;
    if (command) *command = *command_;
    return true;
}

void CAMThread::Reply(DWORD result) {
    const win::Guard guard(commandLock_);
    command_.reset();
    taken_ = false;
    reply_ = result;
    changed_.NotifyAll();
}

CSource::CSource(const wchar_t* name, IUnknown* outer, REFCLSID clsid, HRESULT*)
    : CBaseFilter(name, outer, &stateLock_, clsid) {}

CSource::~CSource() {
    // Each pin removes itself as it goes.
    while (!pins_.empty()) delete pins_.back();
}

int CSource::GetPinCount() {
    const CAutoLock lock(stateLock_);
    return static_cast<int>(pins_.size());
}

CBasePin* CSource::GetPin(int index) {
    const CAutoLock lock(stateLock_);
    if (index < 0 || index >= static_cast<int>(pins_.size())) return nullptr;
    return pins_[index];
}

HRESULT CSource::AddPin(CSourceStream* pin) {
    const CAutoLock lock(stateLock_);
    pins_.push_back(pin);
    IncrementPinVersion();
    return S_OK;
}

HRESULT CSource::RemovePin(CSourceStream* pin) {
    const CAutoLock lock(stateLock_);
    const auto found = std::find(pins_.begin(), pins_.end(), pin);
    if (found == pins_.end()) return S_FALSE;
    pins_.erase(found);
    IncrementPinVersion();
    return S_OK;
}

CSourceStream::CSourceStream(const wchar_t* objectName, HRESULT* result, CSource* filter, const wchar_t* name)
    : CBaseOutputPin(objectName, filter, filter->pStateLock(), result, name), source_(filter) {
    filter->AddPin(this);
}

CSourceStream::~CSourceStream() {
    source_->RemovePin(this);
}

HRESULT CSourceStream::QueryId(LPWSTR* id) {
    return CBasePin::QueryId(id);
}

HRESULT CSourceStream::Active() {
    const CAutoLock lock(*lock_);
    if (source_->IsActive()) return S_FALSE;
    if (!IsConnected()) return S_OK;
    const HRESULT committed = CBaseOutputPin::Active();
    if (FAILED(committed)) return committed;
    if (ThreadExists()) return E_UNEXPECTED;
    if (!Create()) return E_FAIL;
    const HRESULT started = static_cast<HRESULT>(CallWorker(CMD_INIT));
    if (FAILED(started)) {
        Close();
        return started;
    }
    return static_cast<HRESULT>(CallWorker(CMD_PAUSE));
}

HRESULT CSourceStream::Inactive() {
    if (!IsConnected()) return S_OK;
    // Decommitting first frees a thread that waits for a buffer.
    const HRESULT decommitted = CBaseOutputPin::Inactive();
    if (ThreadExists()) {
        CallWorker(CMD_STOP);
        CallWorker(CMD_EXIT);
        Close();
    }
    return decommitted;
}

HRESULT CSourceStream::CheckMediaType(const CMediaType* type) {
    const CAutoLock lock(*lock_);
    CMediaType mine;
    if (FAILED(GetMediaType(&mine))) return E_FAIL;
    return mine == *type ? S_OK : E_FAIL;
}

HRESULT CSourceStream::GetMediaType(int position, CMediaType* type) {
    const CAutoLock lock(*lock_);
    if (position < 0) return E_INVALIDARG;
    if (position > 0) return VFW_S_NO_MORE_ITEMS;
    return GetMediaType(type);
}

HRESULT CSourceStream::GetMediaType(CMediaType*) {
    return E_UNEXPECTED;
}

DWORD CSourceStream::ThreadProc() {
    DWORD command;
    do {
        command = GetRequest();
        if (command != CMD_INIT) Reply(static_cast<DWORD>(E_UNEXPECTED));
    } while (command != CMD_INIT);
    const HRESULT created = OnThreadCreate();
    if (FAILED(created)) {
        OnThreadDestroy();
        Reply(static_cast<DWORD>(created));
        return 1;
    }
    Reply(S_OK);
    for (;;) {
        command = GetRequest();
        switch (command) {
            case CMD_EXIT:
                OnThreadDestroy();
                Reply(S_OK);
                return 0;
            case CMD_RUN:
            case CMD_PAUSE:
                Reply(S_OK);
                DoBufferProcessingLoop();
                break;
            case CMD_STOP: Reply(S_OK); break;
            default: Reply(static_cast<DWORD>(E_NOTIMPL)); break;
        }
    }
}

HRESULT CSourceStream::DoBufferProcessingLoop() {
    OnThreadStartPlay();
    DWORD command;
    do {
        while (!CheckRequest(&command)) {
            win::ComPtr<IMediaSample> held;
            if (FAILED(GetDeliveryBuffer(held.GetAddressOf(), nullptr, nullptr, 0))) {
                Sleep(1);
                continue;
            }
            IMediaSample* sample = held.Get();
            const HRESULT filled = FillBuffer(sample);
            if (filled == S_OK) {
                const HRESULT delivered = Deliver(sample);
                if (delivered != S_OK) return S_OK;
            } else if (filled == S_FALSE) {
                DeliverEndOfStream();
                return S_OK;
            } else {
                DeliverEndOfStream();
                source_->NotifyEvent(EC_ERRORABORT, filled, 0);
                return filled;
            }
        }
        if (command == CMD_RUN || command == CMD_PAUSE) {
            Reply(S_OK);
        } else if (command != CMD_STOP) {
            Reply(static_cast<DWORD>(E_UNEXPECTED));
        }
    } while (command != CMD_STOP);
    return S_FALSE;
}

}  // namespace dshow
