// FrameDropperFilter: treats the first N samples of a run specially, dropping them or keeping them at time
// zero and moving every later sample back by their length, so that a capture starts with its first frame.

#include "filters/common/feeds.h"
#include "filters/common/filter_server.h"
#include "libs/dshow/server.h"
#include "libs/dshow/transform.h"

namespace {

class FrameDropperFilter final : public dshow::CTransInPlaceFilter, public IFrameDropper {
public:
    FrameDropperFilter(IUnknown* outer, HRESULT* result)
        : CTransInPlaceFilter(nullptr, outer, CLSID_FrameDropperFilter, result, false) {}

    DSHOW_DELEGATING_UNKNOWN
    HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID id, void** object) override {
        if (id == IID_IFrameDropper) return dshow::GetInterface(static_cast<IFrameDropper*>(this), object);
        return CTransInPlaceFilter::NonDelegatingQueryInterface(id, object);
    }

    HRESULT STDMETHODCALLTYPE SetDropCount(int count, int mode) override {
        count_ = count;
        mode_ = mode;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE Stop() override {
        const HRESULT stopped = CTransInPlaceFilter::Stop();
        Restart();
        return stopped;
    }
    HRESULT STDMETHODCALLTYPE Pause() override {
        const HRESULT paused = CTransInPlaceFilter::Pause();
        Restart();
        return paused;
    }

    HRESULT CheckInputType(const dshow::CMediaType* type) override {
        const dshow::CAutoLock lock(typeLock_);
        return type->majortype == MEDIATYPE_Video ? S_OK : VFW_E_INVALID_MEDIA_TYPE;
    }
    HRESULT Transform(IMediaSample*) override { return E_UNEXPECTED; }

    HRESULT Receive(IMediaSample* sample) override {
        if (!sample) return E_FAIL;
        if (count_ == 0) return output_->Deliver(sample);
        ++seen_;
        if (mode_ != DropMode::kRetime) {
            // Dropped samples are simply not passed on; upstream releases its own.
            return seen_ <= count_ ? S_OK : output_->Deliver(sample);
        }
        REFERENCE_TIME start = 0, stop = 0;
        if (seen_ <= count_) {
            sample->GetTime(&start, &stop);
            shift_ += stop - start;
            REFERENCE_TIME zero = 0;
            sample->SetTime(&zero, &zero);
            sample->SetSyncPoint(FALSE);
            sample->SetDiscontinuity(TRUE);
        } else if (shift_ != 0) {
            sample->GetTime(&start, &stop);
            start -= shift_;
            stop -= shift_;
            sample->SetTime(&start, &stop);
            sample->SetSyncPoint(TRUE);
            sample->SetDiscontinuity(seen_ == count_ + 1);
        }
        return output_->Deliver(sample);
    }

private:
    void Restart() {
        seen_ = 0;
        shift_ = 0;
    }

    dshow::CCritSec typeLock_;
    int count_ = 0;
    int mode_ = DropMode::kDrop;
    int seen_ = 0;
    REFERENCE_TIME shift_ = 0;
};

const dshow::FilterSetup kSetup = {&CLSID_FrameDropperFilter, L"Ondrel Frame Dropper Filter", kFilterMerit, 1,
                                   kOutputPin<MEDIATYPE_Video>};
const dshow::FactoryEntry kServer[] = {
    {L"Frame Dropper Filter", &CLSID_FrameDropperFilter, CreateFilter<FrameDropperFilter>, nullptr, &kSetup},
};

}  // namespace

DSHOW_SERVER_ENTRY_POINTS(kServer)
