/*
 * Puts a simulated wave-out device behind an importing module's WINMM calls. The constructor
 * stores the shared settings, then points the module's imports at the free functions here, which
 * turn each HWAVEOUT back into a Device. A Device queues the caller's headers and works out from
 * the clock how much has been heard; blocks are completed in Update, which runs on a ticker thread
 * as well as inside most calls. All state of a Device is guarded by its lock, while the lead, the
 * completion rule and the limit are common to all devices.
 */
#include "tests/fakes/lagging_wave_out.h"

#include <mmsystem.h>

#include <algorithm>
#include <atomic>
#include <deque>

#include "libs/win/sync.h"
#include "tests/support/plugins.h"

namespace test {
namespace {

constexpr DWORD kTickMs = 2;

int64_t leadUs = 0;
LaggingWaveOut::Done done = LaggingWaveOut::Done::WhenCounted;
std::function<int64_t()> heardLimitUs;

class Device : win::Pinned {
public:
    Device(const WAVEFORMATEX& format, HANDLE event)
        : rate_(format.nSamplesPerSec), blockAlign_(format.nBlockAlign), event_(event), ticker_([this] {
              // The guard lives only for the loop body, so the lock is free during the sleep. The
              // ticker completes blocks and signals the event even when nobody calls the device.
              for (; !closing_; Sleep(kTickMs)) {
                  const win::Guard guard(lock_);
                  Update();
              }
          }) {}

    ~Device() {
        // The thread must end before the members go, since it uses the lock and the queue until
        // then.
        closing_ = true;
        ticker_.Join();
    }

    MMRESULT Write(WAVEHDR& header) {
        const win::Guard guard(lock_);
        if (!(header.dwFlags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
        header.dwFlags = (header.dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
        writtenFrames_ += header.dwBufferLength / blockAlign_;
        // The end is a running total: two blocks of 1920 bytes with 4 bytes a frame end at 480 and
        // 960.
        queued_.push_back({&header, writtenFrames_});
        // With a lead longer than the block, it can be done before this call returns.
        Update();
        return MMSYSERR_NOERROR;
    }

    void Pause() {
        const win::Guard guard(lock_);
        // Books the time up to now while the device still counts as running.
        Update();
        running_ = false;
    }

    void Restart() {
        const win::Guard guard(lock_);
        // Moves lastUs_ to now while still paused, so that the pause itself is not booked as
        // heard.
        Update();
        running_ = true;
    }

    void Reset() {
        const win::Guard guard(lock_);
        while (!queued_.empty()) Finish();
        // Both go back together, because the end frames of later blocks count from the same zero
        // as what is heard.
        heardUs_ = writtenFrames_ = 0;
    }

    int64_t CountedFrames() {
        const win::Guard guard(lock_);
        Update();
        return Counted();
    }

    bool IsIdle() {
        const win::Guard guard(lock_);
        return queued_.empty();
    }

private:
    struct Queued {
        WAVEHDR* header;
        int64_t endFrame;  // of all written since the last reset
    };

    int64_t Heard() const { return heardUs_ * rate_ / 1'000'000; }
    // At 48000 Hz a lead of 100,000 us is 4800 frames; with nothing heard and 480 written, the cap
    // gives 480.
    int64_t Counted() const { return std::min(Heard() + leadUs * rate_ / 1'000'000, writtenFrames_); }

    void Update() {
        const int64_t nowUs = win::NowUs();
        if (running_) {
            const int64_t writtenUs = writtenFrames_ * 1'000'000 / rate_;
            // Called with the lock held, on the ticker's thread or on that of whoever calls the
            // device.
            const int64_t limitUs = heardLimitUs ? heardLimitUs() : INT64_MAX;
            // Time that passes with nothing left to play is dropped, not saved up for the next
            // block. The outer maximum keeps the position from running backwards when the limit
            // falls.
            heardUs_ = std::max(heardUs_, std::min({heardUs_ + nowUs - lastUs_, writtenUs, limitUs}));
        }
        lastUs_ = nowUs;
        const int64_t doneFrames = done == LaggingWaveOut::Done::WhenCounted ? Counted() : Heard();
        while (!queued_.empty() && queued_.front().endFrame <= doneFrames) Finish();
    }

    // Needs the lock and a queue that is not empty. The reference is to the caller's header, so it
    // outlives the pop, and the flags change before the event wakes a waiter.
    void Finish() {
        WAVEHDR& header = *queued_.front().header;
        header.dwFlags = (header.dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
        queued_.pop_front();
        SetEvent(event_);
    }

    const int64_t rate_;
    const int blockAlign_;
    const HANDLE event_;
    std::atomic<bool> closing_ = false;
    win::Lock lock_;  // guards all that follows
    bool running_ = true;
    int64_t lastUs_ = win::NowUs();
    int64_t heardUs_ = 0;
    int64_t writtenFrames_ = 0;
    std::deque<Queued> queued_;
    // Declared last, so that the thread starts after all the fields it uses have their values.
    win::Thread ticker_;
};

// The handle is the Device's own address, so only handles from Open may come here.
Device& Of(HWAVEOUT device) {
    return *reinterpret_cast<Device*>(device);
}

MMRESULT WINAPI Open(HWAVEOUT* device, UINT, const WAVEFORMATEX* format, DWORD_PTR callback, DWORD_PTR,
                     DWORD flags) {
    if (!device || !format || (flags & CALLBACK_TYPEMASK) != CALLBACK_EVENT) return MMSYSERR_INVALPARAM;
    *device = reinterpret_cast<HWAVEOUT>(new Device(*format, reinterpret_cast<HANDLE>(callback)));
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI Close(HWAVEOUT device) {
    if (!Of(device).IsIdle()) return WAVERR_STILLPLAYING;
    delete &Of(device);
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI Prepare(HWAVEOUT, WAVEHDR* header, UINT) {
    header->dwFlags |= WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI Unprepare(HWAVEOUT, WAVEHDR* header, UINT) {
    // The queue holds a bare pointer to the header, which must stay in place until the block is
    // done.
    if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    header->dwFlags &= ~WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI Write(HWAVEOUT device, WAVEHDR* header, UINT) {
    return Of(device).Write(*header);
}

MMRESULT WINAPI Pause(HWAVEOUT device) {
    Of(device).Pause();
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI Restart(HWAVEOUT device) {
    Of(device).Restart();
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI Reset(HWAVEOUT device) {
    Of(device).Reset();
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI GetPosition(HWAVEOUT device, MMTIME* time, UINT) {
    // Answers in samples whatever unit was asked for, and says so in the type.
    time->wType = TIME_SAMPLES;
    time->u.sample = static_cast<DWORD>(Of(device).CountedFrames());
    return MMSYSERR_NOERROR;
}

struct Call {
    const char* name;
    void* function;
};

const Call kCalls[] = {
    {"waveOutOpen", reinterpret_cast<void*>(Open)},
    {"waveOutClose", reinterpret_cast<void*>(Close)},
    {"waveOutPrepareHeader", reinterpret_cast<void*>(Prepare)},
    {"waveOutUnprepareHeader", reinterpret_cast<void*>(Unprepare)},
    {"waveOutWrite", reinterpret_cast<void*>(Write)},
    {"waveOutPause", reinterpret_cast<void*>(Pause)},
    {"waveOutRestart", reinterpret_cast<void*>(Restart)},
    {"waveOutReset", reinterpret_cast<void*>(Reset)},
    {"waveOutGetPosition", reinterpret_cast<void*>(GetPosition)},
};

}  // namespace

LaggingWaveOut::LaggingWaveOut(HMODULE importer, int64_t lead, Done blocksDone,
                               std::function<int64_t()> heardLimit)
    : importer_(importer) {
    // The settings must be in place before the first import changes, as a call may follow at once.
    leadUs = lead;
    done = blocksDone;
    heardLimitUs = std::move(heardLimit);
    for (const Call& call : kCalls) ReplaceImport(importer_, "WINMM.dll", call.name, call.function);
}

LaggingWaveOut::~LaggingWaveOut() {
    const HMODULE system = GetModuleHandleA("winmm.dll");
    for (const Call& call : kCalls)
        ReplaceImport(importer_, "WINMM.dll", call.name,
                      reinterpret_cast<void*>(GetProcAddress(system, call.name)));
    heardLimitUs = nullptr;
}

}  // namespace test
