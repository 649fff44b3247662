// One DV camcorder or deck on IEEE 1394. Play, record and goto run on a worker thread, one at a time; a
// command that arrives while one runs aborts it at its next check. The others run on the caller's thread.
#pragma once

#include <functional>
#include <optional>

#include "libs/win/com.h"
#include "libs/win/sync.h"
#include "pluginhost/include/deck.h"
#include "plugins/decks/dvtransport/external_device.h"
#include "plugins/decks/dvtransport/transport_settings.h"

namespace dvtransport {

inline constexpr int kShuttleSpeedCount = 33;
inline constexpr int kWindSpeedCount = 3;

class TransportDevice : win::Pinned {
public:
    // Binds the settings' current device. Without one the device opens, and every command is refused.
    explicit TransportDevice(SettingsObject& settings);
    // Aborts what runs and joins the worker before the interfaces go.
    ~TransportDevice();

    bool Ok() const { return ok_; }

    int GetDecInfo(GetDecInfoStruct& info);
    int GetTimecodeNow(GetTimecodeNowStruct& request);
    int PlayFromDec(PlayFromDecStruct& request);
    int RecordToDec(RecordToDecStruct& request);
    int Goto(GotoStruct& request);
    int Jog(JogStruct& request);
    int Shuttle(ShuttleStruct& request);
    int FastForward(FastForwardStruct& request);
    int Eject(EjectStruct& request);
    int Kill(KillStruct& request);
    int Stop(StopStruct& request);

private:
    // A play, record or goto, as the worker runs it.
    struct Job {
        std::function<void()> run;
        std::function<void(uint32_t status)> complete;  // 0 after running, 4 when replaced unstarted
    };

    void DetectTapeFormat();
    int FramesPerSecond() const { return ntsc_ ? 30 : 25; }
    bool DropFrame() const { return ntsc_ && (format_.DropFrame & 1); }
    // For seeks and records: the tape's position, or nothing when the device does not say.
    std::optional<int> ReadPosition(bool dropFrame);
    int Position() { return ReadPosition(DropFrame()).value_or(0); }
    void SetMode(long mode);
    void SendPlayOperand(uint8_t operand);
    // False when aborted first.
    bool Pause(int ms);

    int Queue(Job job);
    void WorkLoop();
    void AbortRunning();
    bool Aborted() const;

    void RunPlay(const PlayFromDecStruct& play);
    void RunRecord(const RecordToDecStruct& record);
    void HardwareSeek(int target);
    void SoftwareSeek(int target);
    // One step of a seek: sends the operand (`every` round, or once) until the position reaches `limit`.
    void SeekStep(uint8_t operand, bool wind, bool every, int limit, bool forward);
    // Until the position passes each frame, polled every `stepMs`.
    bool AwaitFrames(std::initializer_list<int64_t> frames, int stepMs);

    SettingsObject& settings_;
    bool ok_ = true;
    DecFormatStruct format_{.DropFrame = 1, .RateNumerator = 29970026, .RateDenominator = 1000000};
    bool ntsc_ = true;
    bool formatKnown_ = false;

    win::ComPtr<IAMExtDevice> device_;
    win::ComPtr<IAMExtTransport> transport_;
    win::ComPtr<IAMTimecodeReader> timecode_;

    mutable win::Lock lock_;
    win::Condition changed_;
    std::optional<Job> pending_;
    bool busy_ = false;
    bool abort_ = false;
    bool quit_ = false;
    win::Thread worker_;
};

// A BCD timecode as frames: drop-frame counting at 30 when asked, masked as the device reports it.
int FramesOfTimecode(uint32_t bcd, int framesPerSecond, bool dropFrame);

}  // namespace dvtransport
