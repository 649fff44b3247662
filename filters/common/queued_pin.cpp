/*
 * Runs the pin's worker, which answers thread commands first and otherwise copies one queued
 * sample at a time into a downstream buffer and delivers it.
 */
#include "filters/common/queued_pin.h"

#include "libs/win/com.h"

namespace filters {

HRESULT QueuedSourcePin::DoBufferProcessingLoop() {
    OnThreadStartPlay();
    win::ComPtr<IMediaSample> queued, delivery;
    for (;;) {
        DWORD command;
        if (CheckRequest(&command)) {
            if (command == CMD_RUN || command == CMD_PAUSE) {
                Reply(S_OK);
            } else if (command != CMD_STOP) {
                Reply(static_cast<DWORD>(E_UNEXPECTED));
            }
            if (command == CMD_STOP) return S_FALSE;
            continue;
        }
        // Both pointers keep their samples across a failed try: while no delivery buffer is free,
        // the queued sample waits here and commands are still answered.
        if (!queued && FAILED(Samples().Get(queued.GetAddressOf()))) {
            Sleep(1);
            continue;
        }
        if (!delivery && FAILED(GetDeliveryBuffer(delivery.GetAddressOf(), nullptr, nullptr, 0))) {
            Sleep(1);
            continue;
        }
        CopySample(queued.Get(), delivery.Get(), alwaysSyncPoint_);
        const HRESULT result = Deliver(delivery.Get());
        const HRESULT end = Delivered(delivery.Get(), result);
        queued.Reset();
        delivery.Reset();
        if (FAILED(result)) return end;
    }
}

}  // namespace filters
