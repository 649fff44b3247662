/*
 * Drives a DV deck through DirectShow's external-device interfaces and raw AV/C commands. Stop,
 * jog, shuttle, wind and eject act at once on the caller's thread, after telling a running job to
 * abort. Play, record and goto become jobs for one worker thread, which seeks, polls the timecode
 * and reports through the request's callback. Callers and worker share pending_, busy_, abort_ and
 * quit_ under lock_, and changed_ wakes whichever side is waiting. Jobs wait through Pause, so an
 * abort cuts their waits short.
 */
#include "plugins/decks/dvtransport/transport_device.h"

#include <cmath>
#include <cstdio>

#include "callback/include/ini.h"
#include "callback/include/numbers.h"

namespace dvtransport {
namespace {

constexpr char kDeviceSection[] = "DV Device";
constexpr uint32_t kLatestTimecode = 0x19000000;
constexpr uint32_t kNtscRateNumerator = 29970026;
constexpr long kNormalRate = ED_DEVCAP_NORMAL_RATE;
constexpr long kNtscRate = ED_RATE_2997;
constexpr int kPollMs = 100;

const char* const kShuttleNames[kShuttleSpeedCount] = {
    "Rev Fastest", "Rev Faster", "Rev", "Rev", "Rev",       "Rev",       "Rev",       "Rev",   "Rev",
    "Rev",         "Rev",        "Rev", "Rev", "Rev",       "Rev",       "Rev Pause", "PAUSE", "FF Pause",
    "FF",          "FF",         "FF",  "FF",  "FF",        "FF",        "FF",        "FF",    "FF",
    "FF",          "FF",         "FF",  "FF",  "FF Faster", "FF Fastest"};
const char* const kWindNames[kWindSpeedCount] = {"RWD", "0", "FFWD"};

// The place of "PAUSE" in kShuttleNames. Shuttle's arithmetic is built around it, so names and
// operands must be changed together.
constexpr int kFreezeShuttleIndex = 16;

// Reads one byte of binary-coded decimal: 0x59 gives 5 * 10 + 9 = 59.
int Digits(uint32_t value) {
    return static_cast<int>((value >> 4) * 10 + (value & 0xF));
}

// The callback takes the 64-bit position as a low and a high half, so 0x100000002 arrives as 2 and
// 1. A null callback is skipped.
void Call(DeckStatusCallback* callback, uint32_t code, int64_t position, uint32_t value, uint32_t status) {
    if (callback) {
        callback(code, static_cast<int32_t>(position), static_cast<int32_t>(position >> 32), value, status);
    }
}

// Entries whose code is 0 are passed over. Without a position, each entry reports the frame it was
// set for.
void CallEntries(const DeckEventEntry* events, std::initializer_list<int> indexes,
                 std::optional<int64_t> position) {
    if (!events) return;
    for (const int i : indexes) {
        if (events[i].Code) {
            Call(events[i].Callback, events[i].Code, position.value_or(events[i].Frame), events[i].Value,
                 DeckStatus::kAcknowledged);
        }
    }
}

bool IsTrue(IAMExtDevice& device, long capability) {
    long value = 0;
    return SUCCEEDED(device.GetCapability(capability, &value, nullptr)) && value == kCapabilityTrue;
}

// A failed query leaves the 0 in place, so the caller can't tell it from a real 0.
long Number(IAMExtDevice& device, long capability) {
    long value = 0;
    device.GetCapability(capability, &value, nullptr);
    return value;
}

}  // namespace

int FramesOfTimecode(uint32_t bcd, int framesPerSecond, bool dropFrame) {
    // Each byte holds two decimal digits, from hours at the top to frames at the bottom. The masks
    // strip the bits that are not part of the digits.
    const int hours = Digits(bcd >> 24 & 0x3F);
    const int minutes = Digits(bcd >> 16 & 0x7F);
    const int seconds = Digits(bcd >> 8 & 0x7F);
    const int frames = Digits(bcd & 0x3F);
    const int allMinutes = hours * 60 + minutes;
    const int count = (allMinutes * 60 + seconds) * framesPerSecond + frames;
    // Drop-frame counting skips two frame numbers each minute except every tenth. One minute and
    // frame 2 gives 1802 - 2 = 1800, right after 1799 for second 59, frame 29. Ten minutes give
    // 18000 - 2 * (10 - 1) = 17982.
    return dropFrame && framesPerSecond == 30 ? count - 2 * (allMinutes - allMinutes / 10) : count;
}

// The worker starts before the deck is bound, but it only waits until a first job is queued, and
// that needs a finished object.
TransportDevice::TransportDevice(SettingsObject& settings) : settings_(settings) {
    // Not idle: a record's in point is timed, which a busy machine must not delay.
    worker_ = win::Thread([this] { WorkLoop(); });
    const auto moniker = settings.devices.At(settings.settings.currentPort);
    // With no device at the stored port the interfaces stay null, which the control methods test
    // for, and ok_ is not touched.
    if (!moniker) return;
    moniker->BindToObject(nullptr, nullptr, IID_IAMExtDevice,
                          reinterpret_cast<void**>(device_.GetAddressOf()));
    transport_ = win::Query<IAMExtTransport>(device_, IID_IAMExtTransport);
    timecode_ = win::Query<IAMTimecodeReader>(device_, IID_IAMTimecodeReader);
    long port = 0;
    // The deck is usable only with all three interfaces and a 1394 port. Otherwise every interface
    // is let go, so no method works with half a device.
    if (!device_ || !transport_ || !timecode_ || FAILED(device_->get_DevicePort(&port)) ||
        port != kPort1394) {
        ok_ = false;
        device_.Reset();
        transport_.Reset();
        timecode_.Reset();
        return;
    }
    DetectTapeFormat();
}

TransportDevice::~TransportDevice() {
    {
        // The flags are set under the lock, so the worker can't miss them between testing its
        // condition and going to sleep. abort_ ends the waits of a running job, and quit_ ends the
        // loop.
        const win::Guard guard(lock_);
        quit_ = true;
        abort_ = true;
        changed_.NotifyAll();
    }
    // Joined after the guard is gone, because the worker needs the lock to see the flags and would
    // otherwise never finish.
    worker_.Join();
}

// A deck that gives no rate is treated as NTSC for now, and formatKnown_ stays false so that
// GetTimecodeNow asks again. Only a rate other than NTSC rewrites format_, to 25 frames a second.
void TransportDevice::DetectTapeFormat() {
    long rate = 0;
    formatKnown_ = SUCCEEDED(device_->GetCapability(kNormalRate, &rate, nullptr));
    ntsc_ = !formatKnown_ || rate == kNtscRate;
    if (!ntsc_) {
        format_.DropFrame = 0;
        format_.RateNumerator = 25;
        format_.RateDenominator = 1;
    }
}

std::optional<int> TransportDevice::ReadPosition(bool dropFrame) {
    if (!timecode_) return std::nullopt;
    TIMECODE_SAMPLE sample{};
    // The sample must name the rate format it wants, and drop-frame exists only for the 30-frame
    // one.
    sample.timecode.wFrameRate = !ntsc_ ? kTimecode25 : dropFrame ? kTimecode30Drop : kTimecode30;
    sample.dwFlags = ED_DEVCAP_TIMECODE_READ;
    if (FAILED(timecode_->GetTimecode(&sample))) return std::nullopt;
    return FramesOfTimecode(sample.timecode.dwFrames, FramesPerSecond(), dropFrame);
}

void TransportDevice::SetMode(long mode) {
    if (transport_) transport_->put_Mode(mode);
}

// Needs a bound transport_, which callers check before they get here. The reply is not looked at.
void TransportDevice::SendPlayOperand(uint8_t operand) {
    const uint8_t command[] = {0x00, 0x20, Avc::kPlayOpcode, operand};
    SendAvc(*transport_.Get(), command, sizeof command);
}

// Waits at most ms milliseconds, with a negative time counting as 0. True means that the time
// passed undisturbed, and false means that the job should return at once.
bool TransportDevice::Pause(int ms) {
    const win::Guard guard(lock_);
    changed_.Wait(
        guard, [&] { return abort_ || quit_; }, static_cast<DWORD>(std::max(ms, 0)));
    return !abort_ && !quit_;
}

bool TransportDevice::Aborted() const {
    const win::Guard guard(lock_);
    return abort_ || quit_;
}

void TransportDevice::AbortRunning() {
    const win::Guard guard(lock_);
    // The flag is raised only while a job runs. WorkLoop clears it when it takes up the next one.
    if (busy_) abort_ = true;
    changed_.NotifyAll();
}

// There is room for one waiting job. A new one aborts the job that is running and takes the place
// of one still waiting.
int TransportDevice::Queue(Job job) {
    if (!transport_ || !timecode_) return kDeckRefused;
    std::optional<Job> replaced;
    {
        const win::Guard guard(lock_);
        if (busy_) abort_ = true;
        replaced = std::exchange(pending_, std::move(job));
        changed_.NotifyAll();
    }
    // The replaced job's callback runs on this caller's thread and only after the lock is
    // released, so foreign code never runs with it held.
    if (replaced) replaced->complete(DeckStatus::kNotSent);
    return kDeckAccepted;
}

void TransportDevice::WorkLoop() {
    // COM is entered per thread, so the worker needs an apartment of its own for the calls its
    // jobs make.
    const win::ComApartment apartment;
    for (;;) {
        Job job;
        {
            win::Guard guard(lock_);
            changed_.Wait(guard, [&] { return pending_ || quit_; });
            // Quitting comes before a waiting job, which is then neither run nor completed.
            if (quit_) return;
            // The slot is emptied and the flags are set in one locked step. From then on Queue can
            // accept another job, and an abort applies to this one.
            job = std::move(*pending_);
            pending_.reset();
            busy_ = true;
            abort_ = false;
        }
        job.run();
        // Job and callback both run without the lock. An aborted job gets here too, since run
        // returns nothing, and it reports the same status as one that ran to its end.
        job.complete(DeckStatus::kDone);
        const win::Guard guard(lock_);
        busy_ = false;
        // Clears an abort meant for the finished job, but keeps it set if the destructor has asked
        // for the end in the meantime.
        abort_ = quit_;
    }
}

int TransportDevice::GetDecInfo(GetDecInfoStruct& info) {
    info.Size = sizeof(GetDecInfoStruct);
    info.Reserved = 0;
    info.VideoChannels = 1;
    info.AudioChannels = 2;
    // The name tables and the format are lent to the caller, not copied. The casts only fit the
    // record's field types, so the names must not be written to.
    info.ShuttleNames = const_cast<char**>(kShuttleNames);
    info.WindNames = const_cast<char**>(kWindNames);
    info.ShuttleCount = kShuttleSpeedCount;
    info.WindCount = kWindSpeedCount;
    info.Format = &format_;
    info.Version = 2;
    info.Capabilities = DeckControl::kAll;
    // Without a deck the fixed answers above still hold. What follows only notes in the ini file
    // what the deck says about itself.
    if (!device_) return kDeckAccepted;

    const Ini ini = OpenIni();
    ini->BeginBatch();
    IAMExtDevice& device = *device_.Get();
    ini->SetBool(kDeviceSection, "DeviceHasVideo", IsTrue(device, ED_DEVCAP_HAS_VIDEO));
    ini->SetBool(kDeviceSection, "DeviceHasAudio", IsTrue(device, ED_DEVCAP_HAS_AUDIO));
    ini->SetBool(kDeviceSection, "CanAcceptVideoInputs", IsTrue(device, ED_DEVCAP_VIDEO_INPUTS));
    ini->SetBool(kDeviceSection, "CanAcceptAudioInputs", IsTrue(device, ED_DEVCAP_AUDIO_INPUTS));
    ini->SetBool(kDeviceSection, "CanRecord", IsTrue(device, ED_DEVCAP_CAN_RECORD));
    ini->SetBool(kDeviceSection, "CanGetTimecode", IsTrue(device, ED_DEVCAP_TIMECODE_READ));
    ini->SetBool(kDeviceSection, "CanSetTimecode", IsTrue(device, ED_DEVCAP_TIMECODE_WRITE));
    ini->SetBool(kDeviceSection, "CanPreview", IsTrue(device, ED_DEVCAP_CAN_PREVIEW));
    ini->SetInt(kDeviceSection, "Device ID", Number(device, ED_DEVCAP_EXTERNAL_DEVICE_ID));
    ini->SetInt(kDeviceSection, "Device Type", Number(device, ED_DEVCAP_DEVICE_TYPE));
    DWORD seeking = 0;
    if (const auto seeker = win::Query<IMediaSeeking>(timecode_, IID_IMediaSeeking))
        seeker->GetCapabilities(&seeking);
    ini->SetInt(kDeviceSection, "Seeking Capabilities", static_cast<int>(seeking));
    long value = 0;
    transport_->GetStatus(ED_MEDIA_TYPE, &value);
    ini->SetInt(kDeviceSection, "Media Type", value);
    // Reset before each query, so that one that fails stores 0 and not the previous answer.
    value = 0;
    transport_->GetTransportBasicParameters(kInputSignal, &value, nullptr);
    ini->SetInt(kDeviceSection, "Input Signal", value);
    value = 0;
    transport_->GetTransportBasicParameters(kOutputSignal, &value, nullptr);
    ini->SetInt(kDeviceSection, "Output Signal", value);
    ini->SetInt(kDeviceSection, "Rate", Number(device, kNormalRate));
    ini->EndBatch();
    return kDeckAccepted;
}

int TransportDevice::GetTimecodeNow(GetTimecodeNowStruct& request) {
    request.Position = 0;
    if (!transport_ || !timecode_) return kDeckNone;
    // While the rate is unknown, this call only asks for it again and reports position 0. The
    // timecode is read by a later call, once the rate has been found.
    if (!formatKnown_) {
        DetectTapeFormat();
        return kDeckAccepted;
    }
    // Only the lowest bit of DropFrame counts, and a 25-frame tape never uses drop-frame.
    const bool dropFrame = ntsc_ && request.Format && (request.Format->DropFrame & 1);
    TIMECODE_SAMPLE sample{};
    sample.timecode.wFrameRate = !ntsc_ ? kTimecode25 : dropFrame ? kTimecode30Drop : kTimecode30;
    sample.dwFlags = ED_DEVCAP_TIMECODE_READ;
    if (FAILED(timecode_->GetTimecode(&sample))) return kDeckAccepted;
    uint32_t bcd = sample.timecode.dwFrames;
    // The top byte holds the hours, so readings from 19 hours up count as 0. For lower ones the
    // deck itself is asked, and if it rejects the timecode query the reading is dropped as well.
    if (bcd >= kLatestTimecode) {
        bcd = 0;
    } else if (SendAvc(*transport_.Get(), Avc::kTimecodeStatus, sizeof Avc::kTimecodeStatus) ==
               kAvcRejected) {
        bcd = 0;
    }
    // The mask keeps the same digit bits that FramesOfTimecode picks out for itself, so only the
    // other conversion needs it applied here.
    request.Position = dropFrame ? FramesOfTimecode(bcd, 30, true)
                                 : NTSC_to_frame(bcd & 0x3F7F7F3F, nullptr, FramesPerSecond());
    return kDeckAccepted;
}

int TransportDevice::Stop(StopStruct& request) {
    if (!transport_) return kDeckNone;
    // The job is aborted before the mode changes, to keep the worker from steering the deck on.
    // The callback then runs at once on this thread, without waiting for the worker or the tape.
    AbortRunning();
    SetMode(ED_MODE_STOP);
    Call(request.Callback, request.Code, request.Position, request.Mode, DeckStatus::kDone);
    return kDeckAccepted;
}

int TransportDevice::Kill(KillStruct& request) {
    if (!transport_) return kDeckRefused;
    AbortRunning();  // a kill ends what runs, as a stop does
    SetMode(ED_MODE_STOP);
    Call(request.Callback, request.Code, 0, request.Reserved1, DeckStatus::kDone);
    return kDeckAccepted;
}

int TransportDevice::FastForward(FastForwardStruct& request) {
    if (!transport_) return kDeckRefused;
    // Refused before anything is disturbed. A direction that is neither rewind nor fast forward
    // sends no mode, yet still ends the running job and gets its callback.
    if (request.Direction > WindDirection::kFastForward) return kDeckNone;
    AbortRunning();
    if (request.Direction == WindDirection::kRewind) SetMode(ED_MODE_REW);
    if (request.Direction == WindDirection::kFastForward) SetMode(ED_MODE_FF);
    Call(request.Callback, request.Code, 0, request.Reserved, DeckStatus::kDone);
    return kDeckAccepted;
}

int TransportDevice::Jog(JogStruct& request) {
    if (!transport_) return kDeckRefused;
    AbortRunning();
    if (request.Direction == JogDirection::kBack) SetMode(ED_MODE_STEP_REV);
    if (request.Direction == JogDirection::kForward) SetMode(ED_MODE_STEP_FWD);
    Call(request.Callback, request.Code, 0, request.Direction, DeckStatus::kDone);
    return kDeckAccepted;
}

int TransportDevice::Shuttle(ShuttleStruct& request) {
    if (!transport_) return kDeckRefused;
    AbortRunning();
    // The operand follows from the index on each side of the freeze at 16. Reverse goes from 0x4F
    // at index 0 to 0x41 at 14, and forward from 0x31 at 18 to 0x3F at 32, so equal distances from
    // 16 give matching speeds. 15 and 17 have operands of their own. An index past the table sends
    // nothing, but the callback still comes.
    const int index = static_cast<int>(request.Speed);
    if (index == kFreezeShuttleIndex) {
        SetMode(ED_MODE_FREEZE);
    } else if (index < 15) {
        SendPlayOperand(static_cast<uint8_t>(0x4F - index));
    } else if (index == 15) {
        SendPlayOperand(0x6D);
    } else if (index == 17) {
        SendPlayOperand(0x7D);
    } else if (index < kShuttleSpeedCount) {
        SendPlayOperand(static_cast<uint8_t>(0x31 + index - 18));
    }
    Call(request.Callback, request.Code, 0, request.Reserved, DeckStatus::kDone);
    return kDeckAccepted;
}

int TransportDevice::Eject(EjectStruct& request) {
    if (!transport_) return kDeckRefused;
    AbortRunning();
    SendAvc(*transport_.Get(), Avc::kEject, sizeof Avc::kEject);
    Call(request.Callback, request.Code, 0, request.Reserved, DeckStatus::kDone);
    return kDeckAccepted;
}

int TransportDevice::PlayFromDec(PlayFromDecStruct& request) {
    // Copied because the job runs after this call has returned. The event entries are read through
    // the copy later, so they must last until the callback with the final status.
    const PlayFromDecStruct play = request;
    return Queue({[this, play] { RunPlay(play); },
                  [play](uint32_t status) { Call(play.Callback, play.Code, play.End, play.Mode, status); }});
}

int TransportDevice::RecordToDec(RecordToDecStruct& request) {
    const RecordToDecStruct record = request;
    return Queue(
        {[this, record] { RunRecord(record); },
         [record](uint32_t status) { Call(record.Callback, record.Code, record.Out, record.Mode, status); }});
}

int TransportDevice::Goto(GotoStruct& request) {
    // Unlike play and record, the job keeps the address of the caller's record and reads the
    // target when it runs. The record must therefore stay alive and unchanged until the callback.
    GotoStruct* goTo = &request;
    return Queue({[this, goTo] {
                      // The software seek follows in either case. After a hardware seek that
                      // arrived, it merely confirms the position, and otherwise it covers the
                      // rest.
                      if (settings_.settings.hardwareSeek) HardwareSeek(static_cast<int>(goTo->Target));
                      SoftwareSeek(static_cast<int>(goTo->Target));
                  },
                  [goTo](uint32_t status) {
                      Call(goTo->Callback, goTo->Code, goTo->Target, goTo->Reserved, status);
                  }});
}

// Every frame in the list must be reached, so the latest one decides. False means that the wait
// was aborted.
bool TransportDevice::AwaitFrames(std::initializer_list<int64_t> frames, int stepMs) {
    for (;;) {
        const int position = Position();
        bool reached = true;
        for (const int64_t frame : frames) reached = reached && position >= frame;
        if (reached) return true;
        if (!Pause(stepMs)) return false;
    }
}

void TransportDevice::RunPlay(const PlayFromDecStruct& play) {
    // Neither seeks nor reports events. The job is over as soon as the command is given, and the
    // deck plays on.
    if (play.Mode == PlayMode::kAtOnce) return SetMode(ED_MODE_PLAY);
    // Play begins ahead of the start by the preroll: a start of 500 with a preroll of 60 seeks to
    // 440.
    const int start = static_cast<int>(play.Start) - settings_.settings.prerollFrames;
    if (settings_.settings.hardwareSeek) HardwareSeek(start);
    SoftwareSeek(start);
    // An aborted seek returns just as a finished one does, so this test keeps the deck from
    // starting to play after a stop.
    if (Aborted()) return;
    SetMode(ED_MODE_PLAY);
    const double fps = format_.RateDenominator ? double(format_.RateNumerator) / format_.RateDenominator : 0;
    // Polls about once a frame until the first event: 40 ms at 25 frames a second, and 33 ms when
    // the rate is unusable.
    const int periodMs = fps >= 1 ? static_cast<int>(1000 / fps) : 33;
    const DeckEventEntry* events = play.Events;
    // Without events there is no end to wait for, so the deck is left playing.
    if (!events) return;
    if (!AwaitFrames({events[0].Frame}, periodMs)) return;
    // These two entries report where the tape really is, since polling can notice the frame late.
    // The closing pair reports the frames it was set for.
    CallEntries(events, {0, 2}, Position());
    if (!AwaitFrames({events[1].Frame, events[3].Frame}, kPollMs)) return;
    CallEntries(events, {1, 3}, std::nullopt);
    SetMode(ED_MODE_STOP);
}

void TransportDevice::RunRecord(const RecordToDecStruct& record) {
    if (record.Mode == RecordMode::kAtOnce) return SetMode(ED_MODE_RECORD);
    const int in = static_cast<int>(record.In);
    if (settings_.settings.hardwareSeek) HardwareSeek(in);
    SoftwareSeek(in);
    const DeckEventEntry* events = record.Events;
    // How far the first event lies before the in point. With In at 1000, the event at 985 and 30
    // frames a second, the lead is 15 frames, which becomes a wait of 500 ms once recording has
    // begun.
    const int64_t lead = events ? record.In - events[0].Frame : 0;
    if (Aborted()) return;
    // The deck is held in record pause for the record delay before the tape starts to roll. An
    // abort in this time returns without another command, leaving the mode to the call that
    // aborted.
    SetMode(ED_MODE_RECORD_FREEZE);
    if (!Pause(settings_.settings.recordDelayMs)) return;
    SetMode(ED_MODE_RECORD);
    const double fps = format_.RateDenominator ? double(format_.RateNumerator) / format_.RateDenominator : 30;
    // A lead after the in point (a negative one) waits not at all.
    if (!Pause(static_cast<int>(std::lround(std::max<double>(lead, 0) / fps * 1000)))) return;
    CallEntries(events, {0, 2}, std::nullopt);
    // The deck is stopped only once both closing frames are reached. Without events it goes on
    // recording until another call stops it.
    if (events && AwaitFrames({events[1].Frame, events[3].Frame}, kPollMs)) {
        SetMode(ED_MODE_STOP);
        CallEntries(events, {1, 3}, std::nullopt);
    }
}

// Sends the target as a 24-bit number, low byte first. At the NTSC rate, target 99 gives 100 * 20
// = 2000, or 0x7D0, sent as D0, 07, 00. Nothing waits for the tape and the reply is ignored, so
// the software seek that follows has to make sure of the position.
void TransportDevice::HardwareSeek(int target) {
    const uint32_t ticks =
        static_cast<uint32_t>(target + 1) * (format_.RateNumerator == kNtscRateNumerator ? 20 : 24);
    const uint8_t command[] = {0x00,
                               0x20,
                               0x52,
                               0x20,
                               static_cast<uint8_t>(ticks),
                               static_cast<uint8_t>(ticks >> 8),
                               static_cast<uint8_t>(ticks >> 16),
                               0xFF};
    SendAvc(*transport_.Get(), command, sizeof command);
}

// Moves at one speed until the limit is reached or passed. It returns without a command if the
// tape is already there, which is how a close target skips the fast stages. A wind or play speed
// carries on by itself after one command, while single-frame steps need `every` to send the
// command again at each poll.
void TransportDevice::SeekStep(uint8_t operand, bool wind, bool every, int limit, bool forward) {
    const auto reached = [&](int position) { return forward ? position >= limit : position <= limit; };
    if (reached(Position()) || Aborted()) return;
    const auto send = [&] {
        if (wind) {
            const uint8_t command[] = {0x00, 0x20, Avc::kWindOpcode, operand};
            SendAvc(*transport_.Get(), command, sizeof command);
        } else {
            SendPlayOperand(operand);
        }
    };
    send();
    // The jog delay passes before each reading, so the deck has that long to act on the last
    // command.
    while (Pause(settings_.settings.jogDelayMs) && !reached(Position())) {
        if (every) send();
    }
}

// Closes in on the target at ever lower speeds. From 0 to 3000 at 30 frames a second, it winds to
// 1200, a minute short, shuttles to 2700, plays to 2970, goes slowly to 2995 and then steps frame
// by frame. A negative target does nothing.
void TransportDevice::SoftwareSeek(int target) {
    const int fps = FramesPerSecond();
    const int minute = 60 * fps;
    const int tenSeconds = 10 * fps;
    const int pauseMs = settings_.settings.pauseDelayMs;
    // Each round measures afresh, so a tape that overshot is approached from the other side next
    // time. The loop ends only on an exact match or an abort.
    while (target >= 0) {
        // The tape is frozen and given the pause delay to settle, as a position read while it
        // moves would already be out of date.
        SetMode(ED_MODE_FREEZE);
        if (!Pause(pauseMs)) return;
        const int position = Position();
        if (position == target) {
            SetMode(ED_MODE_FREEZE);
            OutputDebugStringA("Found timecode!\n");
            Pause(pauseMs);
            return;
        }
        if (target > position) {
            OutputDebugStringA("Fast Forward Mode\n");
            SeekStep(0x75, true, false, target - minute, true);
            OutputDebugStringA("Fast Shuttle Mode\n");
            SeekStep(0x3C, false, false, target - tenSeconds, true);
            OutputDebugStringA("Play Mode\n");
            SeekStep(0x38, false, false, target - fps, true);
            OutputDebugStringA("Slow Shuttle\n");
            SeekStep(0x33, false, false, target - 5, true);
            // Ends the slow shuttle first, because the steps that follow move one frame at a time
            // from a still picture.
            SetMode(ED_MODE_FREEZE);
            OutputDebugStringA("Jog\n\n");
            SeekStep(0x30, false, true, target, true);
        } else {
            OutputDebugStringA("Rewind Mode\n");
            // The same approach mirrored: the limits now lie above the target, and each stage runs
            // until the position has fallen to its limit.
            SeekStep(0x65, true, false, target + minute, false);
            OutputDebugStringA("Backward Fast Shuttle\n");
            SeekStep(0x4C, false, false, target + tenSeconds, false);
            OutputDebugStringA("Backward Slow Shuttle\n");
            SeekStep(0x48, false, false, target + fps, false);
            OutputDebugStringA("Backward Slow Shuttle 2nd\n");
            SeekStep(0x43, false, false, target + 5, false);
            SetMode(ED_MODE_FREEZE);
            OutputDebugStringA("Backward Jog\n\n");
            SeekStep(0x40, false, true, target, false);
        }
        // An aborted stage looks like a finished one, so the abort is checked before another round
        // begins.
        if (Aborted()) return;
    }
}

}  // namespace dvtransport
