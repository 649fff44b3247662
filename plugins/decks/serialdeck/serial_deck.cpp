/*
 * Runs deck commands one at a time on a thread of its own and reports their outcome through the
 * callbacks in the caller's records. Queue puts a command into a single slot, CommandLoop takes it
 * out, and Run passes it to the method for its code. These methods hand blocks to the exchange,
 * wait there for acknowledgements or tape positions, and report. The slot and the list of replaced
 * commands are shared between threads under slotLock_. An abort flag in the exchange lets a newer
 * command cut short the waits of a running one.
 */
#include "plugins/decks/serialdeck/serial_deck.h"

#include <cstdlib>

#include "callback/include/numbers.h"
#include "plugins/decks/serialdeck/deck_messages.h"

namespace serialdeck {
namespace {

// Time-out for blocks that the deck class sends on its own account, as in seeks, where no caller's
// time-out is used.
constexpr DWORD kSeekHandMs = 2000;
constexpr DWORD kStillPauseMs = 100;
constexpr DWORD kStandbyPauseMs = 500;
// The three margins are distances in frames from a seek's target at which SoftwareSeek changes to
// the next slower speed.
constexpr int kWindMargin = 1500;
constexpr int kShuttleMargin = 20;
constexpr int kPlayMargin = 5;
constexpr uint32_t kDayTimecode = 0x24000000;
constexpr int kPortCount = 4;

template <typename Record>
Command CommandOf(Record* record, uint32_t code) {
    return {code, record, record->Callback, record->TimeoutMs};
}

}  // namespace

// Settings 1 and 2 have their own source bits; every other value, 0 included, selects 0x01.
uint8_t TimeSenseSource(int ltcSetting) {
    return ltcSetting == 1 ? 0x02 : ltcSetting == kCtlSource ? 0x04 : 0x01;
}

// Takes a snapshot: a later change of the settings reaches the exchange only if it is passed on,
// as TimeSourceChanged does for the time source.
ExchangeSettings ExchangeSettingsOf(const DeckModelRecord& deck, const SerialDeckSettings& settings) {
    ExchangeSettings exchange;
    exchange.framesPerSecond = WholeFrameRate(deck.Format);
    exchange.framesPerDay = NTSC_to_frame(kDayTimecode, nullptr, exchange.framesPerSecond);
    exchange.negativeTime = settings.NegTime != 0;
    exchange.timeSource = TimeSenseSource(settings.LTC);
    return exchange;
}

// The pre-roll is 5 seconds and the preset lead 4, at 30 frames per second 150 and 120 frames.
// Both use framesPerSecond_, which therefore has to be declared before them. The Seek setting
// counts only with search mode 2; otherwise the model alone decides. The thread starts last, when
// the members that it uses are ready.
SerialDeck::SerialDeck(const ModelFile& model, SerialDeckSettings& settings)
    : model_(model),
      settings_(settings),
      framesPerSecond_(WholeFrameRate(model.record.Format)),
      preroll_(5 * framesPerSecond_),
      presetLead_(4 * framesPerSecond_),
      softwareSeek_(model.record.SearchMode == 2 ? settings.Seek != 0 : model.record.SearchMode == 1),
      exchange_(ExchangeSettingsOf(model.record, settings)) {
    // The first request once the line opens; a command handed soon after waits for it.
    exchange_.Hand(ninepin::Blocks::TimerModeSelect(settings.LTC == kCtlSource ? 1 : 0), kSeekHandMs);
    // Not idle: an edit's EDIT ON is timed to the frame, which a busy machine must not delay.
    thread_ = win::Thread([this] { CommandLoop(); });
}

// The order matters. The notification wakes a loop that waits for a command, and exchange_.Quit()
// is for one that is busy in the exchange. The line is closed only after the join, when no command
// can be using it any more.
SerialDeck::~SerialDeck() {
    {
        win::Guard guard(slotLock_);
        quit_ = true;
        slotChanged_.NotifyAll();
    }
    exchange_.Quit();
    thread_.Join();
    exchange_.Disconnect();
}

bool SerialDeck::Connect() {
    const int first = settings_.ComPort;
    for (int n = 0; n < kPortCount; ++n) {
        // Starts at the saved port and wraps around: from 2 the order is 2, 3, 0, 1.
        const int port = (first + n) % kPortCount;
        if (exchange_.Connect(port)) {
            settings_.ComPort = port;
            return true;
        }
    }
    settings_.ComPort = first;
    ShowDeckMessage(Text::NoSerialPort);
    return false;
}

bool SerialDeck::Reconnect(int portIndex) {
    exchange_.Disconnect();
    return exchange_.Connect(portIndex);
}

// The exchange gets the new source at once, while the matching timer mode goes through the slot so
// that it does not interleave with a running command's blocks.
void SerialDeck::TimeSourceChanged() {
    exchange_.SetTimeSource(TimeSenseSource(settings_.LTC));
    Queue({kTimerModeCode});
}

// The slot holds one command and the newest wins. A command that is pushed out is not dropped
// silently: the command thread later reports it as not sent, so its callback does not run on the
// thread that queued the new one.
void SerialDeck::Queue(const Command& command, bool abortRunning) {
    win::Guard guard(slotLock_);
    if (abortRunning) exchange_.Abort();
    if (slot_) replaced_.push_back(*slot_);
    slot_ = command;
    slotChanged_.NotifyAll();
}

void SerialDeck::CommandLoop() {
    for (;;) {
        std::optional<Command> command;
        std::vector<Command> replaced;
        {
            win::Guard guard(slotLock_);
            // A replaced command also wakes the loop, since its report is owed even when the slot
            // is empty.
            slotChanged_.Wait(guard, [&] { return slot_ || !replaced_.empty() || quit_; });
            if (quit_) return;
            command = std::exchange(slot_, std::nullopt);
            replaced.swap(replaced_);
            // Under the slot's lock, so that a Stop handed in now aborts this command and not the one before.
            if (command) exchange_.ClearAbort();
        }
        // Callbacks run with the lock released, so one that queues another command does not block
        // on a lock held by its own thread.
        for (const Command& lost : replaced) Report(lost, DeckStatus::kNotSent);
        // Starts each command with a clean flag, so that a failed hand in the previous one cannot
        // suppress this one's report.
        lastHandFailed_ = false;
        if (command) Run(*command);
    }
}

void SerialDeck::Report(const Command& command, uint32_t status, uint32_t value) const {
    if (!command.callback) return;
    const int64_t position = Position();
    // The callback takes the 64-bit position as two 32-bit halves, the low one first.
    command.callback(command.code, static_cast<int32_t>(position), static_cast<int32_t>(position >> 32),
                     value, status);
}

// Entries without a code or a callback are skipped, and a null table means that nobody asked for
// events. The caller must make sure that the table reaches to the highest index given.
void SerialDeck::CallEntries(const DeckEventEntry* events, std::initializer_list<int> indexes) const {
    if (!events) return;
    const int64_t position = Position();
    for (const int i : indexes) {
        if (events[i].Code && events[i].Callback) {
            events[i].Callback(events[i].Code, static_cast<int32_t>(position),
                               static_cast<int32_t>(position >> 32), 0, DeckStatus::kDone);
        }
    }
}

// The flag tells the next AwaitAndReport that this outcome has been reported already. It reflects
// only the latest hand: a later success clears it.
bool SerialDeck::HandOrReport(const Command& command, const ninepin::Block& block) {
    lastHandFailed_ = !exchange_.Hand(block, command.timeoutMs);
    if (lastHandFailed_) Report(command, DeckStatus::kNotSent);
    return !lastHandFailed_;
}

void SerialDeck::AwaitAndReport(const Command& command) {
    // Reading the flag also resets it, so a further wait within the same command reports again.
    if (std::exchange(lastHandFailed_, false)) return;  // reported as not sent, which is the outcome
    Report(command, exchange_.AwaitAcknowledgement(command.timeoutMs) ? DeckStatus::kAcknowledged
                                                                      : DeckStatus::kNoAcknowledgement);
}

void SerialDeck::Run(const Command& command) {
    using namespace ninepin;
    // Without a line no deck can answer: waiting for one would hold the caller for the record's time-out,
    // or for ever where the tape is to reach a frame. The timer selection waits for the line to open.
    if (!exchange_.Connected() && command.code != kTimerModeCode)
        return Report(command, DeckStatus::kNotSent);
    switch (command.code) {
        case DeckCommandCode::kPlay: return Play(command);
        case DeckCommandCode::kWind: return Wind(command);
        case DeckCommandCode::kStop: return Stop(command);
        case DeckCommandCode::kKill: return Kill(command);
        case DeckCommandCode::kRecord: return Record(command);
        case DeckCommandCode::kJog: return Jog(command);
        case DeckCommandCode::kShuttle: return Shuttle(command);
        case DeckCommandCode::kEject: HandOrReport(command, Blocks::Eject()); return AwaitAndReport(command);
        case DeckCommandCode::kGoto:
            GoTo(static_cast<int>(static_cast<GotoStruct*>(command.record)->Target));
            return AwaitAndReport(command);
        case kTimerModeCode:
            if (!exchange_.Hand(Blocks::TimerModeSelect(settings_.LTC == kCtlSource ? 1 : 0), kSeekHandMs)) {
                ShowDeckMessage(Text::GapInCommand);
            }
            return;
        default: return;
    }
}

void SerialDeck::Play(const Command& command) {
    const auto& play = *static_cast<PlayFromDecStruct*>(command.record);
    const int start = static_cast<int>(play.Start);
    const int end = static_cast<int>(play.End);
    switch (play.Mode) {
        case PlayMode::kAtOnce:
            HandOrReport(command, ninepin::Blocks::Play());
            return AwaitAndReport(command);
        case PlayMode::kSeekThenPlay:
            // No seek is needed when the tape already stands at the start. An aborted seek ends
            // the command, whereas after one that failed for another reason PLAY is still sent.
            if (Position() != start && !GoTo(start) && exchange_.Aborted()) return;
            HandOrReport(command, ninepin::Blocks::Play());
            return AwaitAndReport(command);
        case PlayMode::kToStill:
            HandOrReport(command, ninepin::Blocks::Play());
            AwaitAndReport(command);
            // The still is sent early because the tape runs on for a while: with an end at 1000
            // and a delay of 2, it goes out at frame 998.
            if (exchange_.AwaitFrame(end - model_.record.PlayToStopDelay, Direction::Forward)) {
                exchange_.Hand(ninepin::Blocks::JogForward(ninepin::Speed::kStill), command.timeoutMs);
            }
            return;
        default: break;
    }
    // From the start frame, reporting the entries as the tape passes them, and the end.
    if (Position() != start) GoTo(start);
    if (!exchange_.Aborted() && HandOrReport(command, ninepin::Blocks::Play())) {
        const DeckEventEntry* events = play.Events;
        const auto passEntry = [&](int i) {
            if (!exchange_.AwaitFrame(static_cast<int>(events[i].Frame), Direction::Forward)) return false;
            CallEntries(events, {i});
            return true;
        };
        // The entries are awaited in table order, the first two only, and a wait that fails skips
        // the rest. Without a table only the end is awaited.
        if (!events || (passEntry(0) && passEntry(1))) exchange_.AwaitFrame(end, Direction::Forward);
    }
    Report(command, DeckStatus::kDone, play.Mode);
}

void SerialDeck::Wind(const Command& command) {
    switch (static_cast<FastForwardStruct*>(command.record)->Direction) {
        case WindDirection::kRewind: HandOrReport(command, ninepin::Blocks::Rewind()); break;
        case WindDirection::kFastForward: HandOrReport(command, ninepin::Blocks::FastForward()); break;
        case WindDirection::kStop:
            if (model_.record.StopMode != 0) {
                HandOrReport(command, ninepin::Blocks::JogForward(ninepin::Speed::kStill));
            } else {
                HandOrReport(command, ninepin::Blocks::Stop());
                HandOrReport(command, ninepin::Blocks::StandbyOff());
            }
            break;
        default: break;
    }
    AwaitAndReport(command);
}

void SerialDeck::Stop(const Command& command) {
    const auto& stop = *static_cast<StopStruct*>(command.record);
    // A still frame needs both a model that stops that way and a request other than kPlain.
    // Otherwise STOP and STANDBY OFF go out with a pause between them.
    if (model_.record.StopMode != 0 && stop.Mode != StopMode::kPlain) {
        HandOrReport(command, ninepin::Blocks::JogForward(ninepin::Speed::kStill));
    } else {
        HandOrReport(command, ninepin::Blocks::Stop());
        Sleep(kStandbyPauseMs);
        HandOrReport(command, ninepin::Blocks::StandbyOff());
    }
    AwaitAndReport(command);
}

void SerialDeck::Kill(const Command& command) {
    HandOrReport(command, ninepin::Blocks::JogForward(ninepin::Speed::kStill));
    HandOrReport(command, ninepin::Blocks::Stop());
    HandOrReport(command, ninepin::Blocks::StandbyOff());
    AwaitAndReport(command);
}

void SerialDeck::Jog(const Command& command) {
    const uint32_t direction = static_cast<JogStruct*>(command.record)->Direction;
    // Any other direction ends the command without touching the tape or reporting.
    if (direction != JogDirection::kBack && direction != JogDirection::kForward) return;
    const int target = Position() + (direction == JogDirection::kForward ? 1 : -1);
    if (softwareSeek_) {
        SoftwareSeek(target);
    } else {
        HandOrReport(
            command,
            ninepin::Blocks::CueUp(
                CueUpTimecode(target, DropFrame(), ExchangeSettingsOf(model_.record, settings_)).bytes));
    }
}

void SerialDeck::Shuttle(const Command& command) {
    const int index = static_cast<int>(static_cast<ShuttleStruct*>(command.record)->Speed);
    // The meaning of an index depends on the model's speed count: index 0 is tenfold reverse with
    // 11 speeds, but one tenth reverse with 3.
    if (const auto block = ninepin::ShuttleBlock(model_.record.ShuttleCount, index))
        HandOrReport(command, *block);
    AwaitAndReport(command);
}

// Performs a whole insert edit: seek to the pre-roll point, play, preset the tracks, EDIT ON, EDIT
// OFF, clear the preset and stop the tape. At 30 frames per second with in and video in at 1000
// and an edit delay of 4, EDIT ON is due at 996, the pre-roll starts at 846 and the preset goes
// out at 876. An event table must hold six entries, even indexes for the in point and odd ones for
// the out point.
void SerialDeck::Record(const Command& command) {
    const auto& record = *static_cast<RecordToDecStruct*>(command.record);
    const DeckEventEntry* events = record.Events;
    const int in = static_cast<int>(record.In);
    const int out = static_cast<int>(record.Out);
    const int videoIn = events ? static_cast<int>(events[0].Frame) : in;
    const int editDelay = settings_.EditDelay;
    const DWORD subframeMs = static_cast<DWORD>(std::max(settings_.SubframeEditDelay, 0));
    const int lead = std::abs(in - videoIn);
    // EDIT ON goes out this many frames ahead of the in point, and EDIT OFF leads the out point by
    // the same amount below.
    const int editOn = in - editDelay;

    const int prerollFrame = editOn - preroll_ - lead;
    if (Position() != prerollFrame) GoTo(prerollFrame);
    if (exchange_.Aborted()) return;
    HandOrReport(command, ninepin::Blocks::Play());
    AwaitAndReport(command);
    if (!exchange_.AwaitFrame(editOn - presetLead_, Direction::Forward)) return;
    HandOrReport(command, ninepin::Blocks::EditPreset(tracks_));

    const auto inPoint = [&] {
        if (exchange_.AwaitFrame(videoIn, Direction::Forward)) CallEntries(events, {0, 2, 4});
    };
    const auto editOnAtFrame = [&] {
        if (!exchange_.AwaitFrame(editOn, Direction::Forward)) return;
        Sleep(subframeMs);
        HandOrReport(command, ninepin::Blocks::EditOn());
    };
    // The order follows which frame comes first. With video in at 990, in at 1000 and a delay of
    // 4, the entries are called at 990, and the 6 frames left until 996 are slept as 200 ms.
    if (lead > editDelay) {
        inPoint();
        if (exchange_.Aborted()) return;
        Sleep(static_cast<DWORD>((lead - editDelay) * 1000 / framesPerSecond_));
        Sleep(subframeMs);
        HandOrReport(command, ninepin::Blocks::EditOn());
    } else if (videoIn <= editOn) {
        inPoint();
        editOnAtFrame();
    } else {
        editOnAtFrame();
        inPoint();
    }
    // The lambdas return nothing, so an abort during their waits has to be checked for here,
    // before the wait for the out point.
    if (exchange_.Aborted()) return;

    if (!exchange_.AwaitFrame(out - editDelay, Direction::Forward)) return;
    Sleep(subframeMs);
    HandOrReport(command, ninepin::Blocks::EditOff());
    AwaitAndReport(command);

    // The track selection lasts for one recording; the next needs its tracks set again.
    tracks_ = 0;
    // Handed directly and not through HandOrReport, so that the out-point entries are called
    // before a failure is reported.
    const bool preset = exchange_.Hand(ninepin::Blocks::EditPreset(0), command.timeoutMs);
    CallEntries(events, {1, 3, 5});
    if (!preset) Report(command, DeckStatus::kNotSent);
    AwaitAndReport(command);

    StopTape();
    Sleep(kStandbyPauseMs);
    AwaitAndReport(command);
}

void SerialDeck::StopTape() {
    if (model_.record.StopMode == 0) {
        exchange_.Hand(ninepin::Blocks::Stop(), kSeekHandMs);
        exchange_.Hand(ninepin::Blocks::StandbyOff(), kSeekHandMs);
    } else {
        exchange_.Hand(ninepin::Blocks::JogForward(ninepin::Speed::kStill), kSeekHandMs);
    }
}

bool SerialDeck::GoTo(int target) {
    return softwareSeek_ ? SoftwareSeek(target) : MachineSeek(target);
}

// Repeats the cue until the tape stands on the target. The direction is worked out anew each
// round, because a tape that went past the target has to be awaited from the other side.
bool SerialDeck::MachineSeek(int target) {
    const ExchangeSettings wire = ExchangeSettingsOf(model_.record, settings_);
    while (Position() != target) {
        const Direction direction = target > Position() ? Direction::Forward : Direction::Backward;
        if (!exchange_.Hand(ninepin::Blocks::CueUp(CueUpTimecode(target, DropFrame(), wire).bytes),
                            kSeekHandMs)) {
            ShowDeckMessage(Text::GapInCommand);
            return false;
        }
        if (!exchange_.AwaitFrame(target, direction)) return false;
    }
    return true;
}

bool SerialDeck::SeekStep(const ninepin::Block& block, int until, Direction direction) {
    return exchange_.Hand(block, kSeekHandMs) && exchange_.AwaitFrame(until, direction);
}

// Approaches the target in ever slower stages and then checks where the tape came to rest; a miss
// starts another round. From 0 to 10000 it winds to 8500, shuttles at tenfold speed to 9980, plays
// to 9995 and creeps at one tenth to 10000. Backward it mirrors this, with a reverse jog at normal
// speed in place of PLAY.
bool SerialDeck::SoftwareSeek(int target) {
    using namespace ninepin;
    const bool mayWind = model_.record.SeekSpeedMode == 0;
    while (!exchange_.Aborted()) {
        // The still is sent twice with a pause between, and the acknowledgement awaited, before
        // the position is compared, since a tape still in motion could match the target only in
        // passing.
        if (!exchange_.Hand(Blocks::JogForward(Speed::kStill), kSeekHandMs)) return false;
        Sleep(kStillPauseMs);
        if (!exchange_.Hand(Blocks::JogForward(Speed::kStill), kSeekHandMs)) return false;
        if (!exchange_.AwaitAcknowledgement(kSeekHandMs)) return false;
        if (Position() == target) return true;

        // A stage that does not apply counts as success, so the chain moves on to the next.
        // Because && evaluates the stages one after another, each range test reads the position
        // that the previous stage left behind.
        const auto step = [&](bool inRange, const Block& block, int until, Direction direction) {
            return !inRange || exchange_.Aborted() || SeekStep(block, until, direction);
        };
        const Direction forward = Direction::Forward;
        const Direction backward = Direction::Backward;
        bool handed = true;
        if (target > Position()) {
            handed = step(mayWind && Position() < target - kWindMargin, Blocks::FastForward(),
                          target - kWindMargin, forward) &&
                     step(Position() < target - kShuttleMargin, Blocks::JogForward(Speed::kTenfold),
                          target - kShuttleMargin, forward) &&
                     step(Position() >= target - kShuttleMargin && Position() < target - kPlayMargin,
                          Blocks::Play(), target - kPlayMargin, forward) &&
                     step(Position() >= target - kPlayMargin && Position() < target,
                          Blocks::JogForward(Speed::kTenth), target, forward);
        } else {
            handed = step(mayWind && Position() > target + kWindMargin, Blocks::Rewind(),
                          target + kWindMargin, backward) &&
                     step(Position() > target + kShuttleMargin, Blocks::JogReverse(Speed::kTenfold),
                          target + kShuttleMargin, backward) &&
                     step(Position() > target + kPlayMargin && Position() <= target + kShuttleMargin,
                          Blocks::JogReverse(Speed::kNormal), target + kPlayMargin, backward) &&
                     step(Position() > target && Position() <= target + kPlayMargin,
                          Blocks::JogReverse(Speed::kTenth), target, backward);
        }
        // An aborted stage also returns true, so the abort has to be tested separately.
        if (!handed || exchange_.Aborted()) return false;
        if (!exchange_.Hand(Blocks::JogForward(Speed::kStill), kSeekHandMs)) return false;
    }
    return false;
}

}  // namespace serialdeck
