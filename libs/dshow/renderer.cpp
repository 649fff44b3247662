#include "libs/dshow/renderer.h"

#include <new>

namespace dshow {

CRendererInputPin::CRendererInputPin(CBaseRenderer* renderer, HRESULT* result, const wchar_t* name)
    : CBaseInputPin(L"Renderer input pin", renderer, renderer->StateLock(), result, name),
      renderer_(renderer) {}

HRESULT CRendererInputPin::EndOfStream() {
    const HRESULT streaming = CheckStreaming();
    if (streaming != S_OK) return streaming;
    return renderer_->EndOfStream();
}

HRESULT CRendererInputPin::BeginFlush() {
    CBaseInputPin::BeginFlush();
    return renderer_->BeginFlush();
}

HRESULT CRendererInputPin::EndFlush() {
    const HRESULT ended = renderer_->EndFlush();
    CBaseInputPin::EndFlush();
    return ended;
}

HRESULT CRendererInputPin::Receive(IMediaSample* sample) {
    // Counted before the checks: a flush that begins at any moment after the sample came drops it.
    const int flushes = renderer_->FlushCount();
    const HRESULT checked = CBaseInputPin::Receive(sample);
    if (checked != S_OK) return checked;
    return renderer_->Receive(sample, flushes);
}

HRESULT CRendererInputPin::CheckMediaType(const CMediaType* type) {
    return renderer_->CheckMediaType(type);
}

HRESULT CRendererInputPin::SetMediaType(const CMediaType* type) {
    const HRESULT set = renderer_->SetMediaType(type);
    return FAILED(set) ? set : CBaseInputPin::SetMediaType(type);
}

HRESULT CRendererInputPin::CompleteConnect(IPin* pin) {
    const HRESULT done = renderer_->CompleteConnect(pin);
    return FAILED(done) ? done : CBaseInputPin::CompleteConnect(pin);
}

HRESULT CRendererInputPin::BreakConnect() {
    renderer_->BreakConnect();
    return CBaseInputPin::BreakConnect();
}

HRESULT CRendererInputPin::Active() {
    return renderer_->Active();
}

HRESULT CRendererInputPin::Inactive() {
    const HRESULT base = CBaseInputPin::Inactive();
    const HRESULT own = renderer_->Inactive();
    return FAILED(own) ? own : base == VFW_E_NO_ALLOCATOR ? S_OK : base;
}

CBaseRenderer::CBaseRenderer(REFCLSID clsid, const wchar_t* name, IUnknown* outer, HRESULT*)
    : CBaseFilter(name, outer, &rendererLock_, clsid) {}

CBaseRenderer::~CBaseRenderer() {
    position_.reset();
    delete input_;
}

CRendererInputPin* CBaseRenderer::GetPinObject() {
    const CAutoLock lock(rendererLock_);
    if (!input_) {
        HRESULT result = S_OK;
        input_ = new (std::nothrow) CRendererInputPin(this, &result, L"In");
    }
    return input_;
}

CBasePin* CBaseRenderer::GetPin(int index) {
    return index == 0 ? GetPinObject() : nullptr;
}

HRESULT CBaseRenderer::FindPin(LPCWSTR id, IPin** pin) {
    GetPinObject();
    return CBaseFilter::FindPin(id, pin);
}

HRESULT CBaseRenderer::NonDelegatingQueryInterface(REFIID id, void** object) {
    if (id == IID_IMediaSeeking) {
        {
            const CAutoLock lock(rendererLock_);
            if (!position_) {
                HRESULT result = S_OK;
                position_.reset(new (std::nothrow)
                                    CPosPassThru(L"Renderer seeking", GetOwner(), &result, GetPinObject()));
            }
        }
        if (!position_) return E_OUTOFMEMORY;
        return position_->NonDelegatingQueryInterface(id, object);
    }
    if (id == IID_IAMFilterMiscFlags) return GetInterface(static_cast<IAMFilterMiscFlags*>(this), object);
    return CBaseFilter::NonDelegatingQueryInterface(id, object);
}

ULONG CBaseRenderer::GetMiscFlags() {
    return AM_FILTER_MISC_FLAGS_IS_RENDERER;
}

void CBaseRenderer::StateChanged() {
    {
        const win::Guard guard(waitLock_);
        ++stateGeneration_;
    }
    waitChanged_.NotifyAll();
}

HRESULT CBaseRenderer::Stop() {
    HRESULT result;
    {
        const CAutoLock lock(rendererLock_);
        result = CBaseFilter::Stop();
        endOfStream_ = endOfStreamSent_ = false;
    }
    StateChanged();
    return result;
}

HRESULT CBaseRenderer::Pause() {
    HRESULT result;
    {
        const CAutoLock lock(rendererLock_);
        if (state_ == State_Stopped) endOfStream_ = endOfStreamSent_ = false;
        result = CBaseFilter::Pause();
    }
    StateChanged();
    return result;
}

HRESULT CBaseRenderer::Run(REFERENCE_TIME start) {
    HRESULT result;
    {
        const CAutoLock lock(rendererLock_);
        result = CBaseFilter::Run(start);
        if (SUCCEEDED(result)) SendPendingEndOfStream();
    }
    StateChanged();
    return result;
}

void CBaseRenderer::SendPendingEndOfStream() {
    if (endOfStream_ && !endOfStreamSent_ && state_ == State_Running) {
        endOfStreamSent_ = true;
        NotifyEvent(EC_COMPLETE, S_OK, 0);
    }
}

bool CBaseRenderer::IsEndOfStream() {
    const CAutoLock lock(rendererLock_);
    return endOfStream_;
}

HRESULT CBaseRenderer::EndOfStream() {
    const CAutoLock lock(rendererLock_);
    if (state_ == State_Stopped) return S_OK;
    endOfStream_ = true;
    SendPendingEndOfStream();
    return S_OK;
}

HRESULT CBaseRenderer::BeginFlush() {
    {
        const CAutoLock lock(rendererLock_);
        endOfStream_ = endOfStreamSent_ = false;
    }
    if (position_) position_->ResetMediaTime();
    {
        const win::Guard guard(waitLock_);
        ++flushGeneration_;
    }
    StateChanged();
    return S_OK;
}

HRESULT CBaseRenderer::EndFlush() {
    return S_OK;
}

int CBaseRenderer::FlushCount() {
    const win::Guard guard(waitLock_);
    return flushGeneration_;
}

bool CBaseRenderer::WaitUntilDue(IMediaSample* sample, int flushes) {
    bool held = false;
    // Every change of state wakes the wait and has it look again, so a change that lands while the sample
    // is on its way in (a run that has set its state but not yet said so) costs a turn of the loop, never the
    // sample. Only a stop or a flush drops it; a pause holds it again until the next run.
    for (;;) {
        int generation;
        {
            const win::Guard guard(waitLock_);
            if (flushGeneration_ != flushes) return false;
            generation = stateGeneration_;
        }
        const FILTER_STATE state = State();
        if (state == State_Stopped || input_->IsFlushing()) return false;
        if (state == State_Paused) {
            if (!held) OnReceiveFirstSample(sample);
            held = true;
            const win::Guard guard(waitLock_);
            waitChanged_.Wait(guard, [&] { return stateGeneration_ != generation; });
            continue;
        }
        if (WaitForStartTime(sample, generation) && State() == State_Running) return true;
    }
}

bool CBaseRenderer::WaitForStartTime(IMediaSample* sample, int generation) {
    REFERENCE_TIME start = 0, end = 0;
    const auto clock = Clock();
    if (!clock || FAILED(sample->GetTime(&start, &end))) return true;
    win::Event due(win::Event::Mode::ManualReset);
    DWORD_PTR cookie = 0;
    if (FAILED(clock->AdviseTime(RunStart(), start, reinterpret_cast<HEVENT>(due.Get()), &cookie)))
        return true;
    // Wakes on the advice or on a change of state, whichever comes first.
    bool changed = false;
    while (!due.Wait(5)) {
        const win::Guard guard(waitLock_);
        if (stateGeneration_ != generation) {
            changed = true;
            break;
        }
    }
    clock->Unadvise(cookie);
    return !changed;
}

HRESULT CBaseRenderer::Receive(IMediaSample* sample, int flushes) {
    if (!WaitUntilDue(sample, flushes)) return S_OK;
    REFERENCE_TIME start = 0, end = 0;
    if (position_ && SUCCEEDED(sample->GetTime(&start, &end)))
        position_->RegisterMediaTime(input_->CurrentStartTime() + start);
    return DoRenderSample(sample);
}

}  // namespace dshow
