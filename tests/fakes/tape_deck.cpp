// A tape deck over a tape that moves on the clock. It writes down every call with its record, and a test
// can have it refuse commands, fail them later, fall silent or name no speeds through its Fake exports.
// A "tape_deck.ini" beside it may set [Deck] PlaySpeed, in frames of tape a frame of time, and Refuse, the
// code of a command that it refuses, for a process that cannot call it, and WarnAtOpen, which has its first
// opening warn as the 9-pin deck's reader does of a silent line, from a thread without windows, and wait
// until the warning is on screen; and a section named after the deck's id its Rate ("30000/1001") and
// DropFrame. Built also as a plug-in that offers no deck, and as one that lacks an export.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "libs/media/text.h"
#include "libs/win/window.h"
#include "pluginhost/include/deck.h"
#include "plugins/decks/serialdeck/deck_messages.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Settings {
    uint32_t dialogs = 0;  // times the settings dialog was "shown"
};

struct Deck {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::string> calls;
    DecFormatStruct format{.DropFrame = 0, .RateNumerator = 25, .RateDenominator = 1};
    uint32_t capabilities = DeckControl::kAll;
    int shuttleCount = 7;
    std::set<uint32_t> refused;
    std::set<uint32_t> failLater;
    bool silent = false;
    bool opened = false;
    Settings settings;

    // The tape: where it stood at `since`, and how many frames a second it moves.
    int64_t base = 0;
    double speed = 0;
    Clock::time_point since = Clock::now();

    // A command that runs on the worker.
    struct Pending {
        uint32_t code = 0;
        int64_t target = 0;
        std::vector<DeckEventEntry> events;
        int64_t end = 0;
        DeckStatusCallback* callback = nullptr;
        bool fail = false;
    };
    std::vector<Pending> pending;
    std::thread worker;
    std::thread warner;  // of the deck that warns at its opening
    bool quit = false;
    int generation = 0;  // a stop or kill ends what runs
    double playSpeed = 1;

    double Rate() const {
        return format.RateDenominator ? static_cast<double>(format.RateNumerator) / format.RateDenominator
                                      : 25;
    }
    int64_t PositionLocked() const {
        const double seconds = std::chrono::duration<double>(Clock::now() - since).count();
        return base + static_cast<int64_t>(std::floor(seconds * speed * Rate()));
    }
    void Move(double newSpeed) {
        base = PositionLocked();
        since = Clock::now();
        speed = newSpeed;
    }
    void Log(std::string line) {
        if (!logPath.empty()) {
            if (std::FILE* file = std::fopen(logPath.c_str(), "a")) {
                std::fprintf(file, "%s\n", line.c_str());
                std::fclose(file);
            }
        }
        calls.push_back(std::move(line));
    }
    std::string logPath;  // where a process that cannot ask writes the calls down too
};

Deck& TheDeck() {
    static Deck& deck = *new Deck;
    return deck;
}

char* ShuttleNames[] = {const_cast<char*>("-2 x"), const_cast<char*>("-1 x"),  const_cast<char*>("-1/2 x"),
                        const_cast<char*>("0 x"),  const_cast<char*>("1/2 x"), const_cast<char*>("1 x"),
                        const_cast<char*>("2 x")};
char* WindNames[] = {const_cast<char*>("REW"), const_cast<char*>("STOP"), const_cast<char*>("FF")};

void Report(DeckStatusCallback* callback, uint32_t code, int64_t position, uint32_t value, uint32_t status) {
    if (callback) {
        callback(code, static_cast<int32_t>(position & 0xFFFFFFFF), static_cast<int32_t>(position >> 32),
                 value, status);
    }
}

// Runs the timed commands: a goto lands after 200 ms, a play reports its entries as the tape passes them.
void Work() {
    Deck& deck = TheDeck();
    std::unique_lock lock(deck.lock);
    while (!deck.quit) {
        if (deck.pending.empty()) {
            deck.changed.wait(lock);
            continue;
        }
        Deck::Pending job = deck.pending.front();
        deck.pending.erase(deck.pending.begin());
        if (job.fail) {
            lock.unlock();
            Report(job.callback, job.code, 0, 0, DeckStatus::kNoAcknowledgement);
            lock.lock();
            continue;
        }
        if (job.code == DeckCommandCode::kPlay || job.code == DeckCommandCode::kRecord) {
            const int generation = deck.generation;
            std::vector<bool> reported(job.events.size());
            while (!deck.quit && generation == deck.generation) {
                const int64_t position = deck.PositionLocked();
                for (size_t i = 0; i < job.events.size(); ++i) {
                    if (reported[i] || !job.events[i].Code || position < job.events[i].Frame) continue;
                    reported[i] = true;
                    const DeckEventEntry entry = job.events[i];
                    lock.unlock();
                    Report(entry.Callback, entry.Code, entry.Frame, entry.Value, DeckStatus::kDone);
                    lock.lock();
                }
                if (position >= job.end) {
                    deck.Move(0);
                    lock.unlock();
                    Report(job.callback, job.code, job.end, 0, DeckStatus::kDone);
                    lock.lock();
                    break;
                }
                deck.changed.wait_for(lock, std::chrono::milliseconds(5));
            }
            continue;
        }
        if (job.code == DeckCommandCode::kGoto) {
            deck.changed.wait_for(lock, std::chrono::milliseconds(200));
            deck.base = job.target;
            deck.since = Clock::now();
            deck.speed = 0;
            lock.unlock();
            Report(job.callback, job.code, job.target, 0, DeckStatus::kDone);
            lock.lock();
        }
    }
}

int Answer(uint32_t code, std::string line) {
    Deck& deck = TheDeck();
    const std::lock_guard guard(deck.lock);
    deck.Log(std::move(line));
    return deck.refused.contains(code) ? kDeckRefused : kDeckAccepted;
}

// Hands a failure or nothing to the worker, as the deck is set up to do.
void Later(uint32_t code, DeckStatusCallback* callback, int64_t target = 0) {
    Deck& deck = TheDeck();
    const std::lock_guard guard(deck.lock);
    if (deck.silent) return;
    Deck::Pending job{
        .code = code, .target = target, .callback = callback, .fail = deck.failLater.contains(code)};
    if (!job.fail && code != DeckCommandCode::kGoto) return;
    deck.pending.push_back(job);
    deck.changed.notify_all();
}

std::string Format(const char* name, int64_t a = 0, int64_t b = 0, int64_t c = 0) {
    return media::Format("%s %lld %lld %lld", name, static_cast<long long>(a), static_cast<long long>(b),
                         static_cast<long long>(c));
}

// The opening goes on once the warning shows, which needs the opener's thread to take sent messages.
void WarnAtOnce() {
    static bool warned = false;
    if (std::exchange(warned, true)) return;
    TheDeck().warner = std::thread([] { ShowDeckMessage(Text::DeckDoesNotAnswer); });
    const auto shown = [] {
        const HWND box = FindWindowA(win::kDialogClass, MyLoadString(Text::Rs422Device));
        DWORD process = 0;
        GetWindowThreadProcessId(box, &process);
        return box && IsWindowVisible(box) && process == GetCurrentProcessId();
    };
    for (const auto until = Clock::now() + std::chrono::seconds(10); !shown() && Clock::now() < until;) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_SENDMESSAGE);
        MSG message;
        PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

int OpenDeck(void** handle, OpenDecStruct* request, bool& warn) {
    Deck& deck = TheDeck();
    const std::lock_guard guard(deck.lock);
    const bool sameSettings = request->Settings == &deck.settings;
    deck.Log(Format("OpenDec", sameSettings, request->SettingsSize));
    if (!sameSettings) return kDeckNone;
    deck.opened = true;
    deck.quit = false;
    char path[MAX_PATH] = {};
    HMODULE self = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<const char*>(&TheDeck), &self);
    GetModuleFileNameA(self, path, MAX_PATH);
    std::string ini = path;
    ini = ini.substr(0, ini.find_last_of('\\') + 1) + "tape_deck.ini";
    char speed[32] = {};
    if (GetPrivateProfileStringA("Deck", "PlaySpeed", "", speed, sizeof speed, ini.c_str())) {
        deck.playSpeed = std::atof(speed);
    }
    if (const UINT refused = GetPrivateProfileIntA("Deck", "Refuse", 0, ini.c_str()))
        deck.refused.insert(refused);
    char log[MAX_PATH] = {};
    if (GetPrivateProfileStringA("Deck", "Log", "", log, sizeof log, ini.c_str())) deck.logPath = log;
    char rate[32] = {};
    unsigned numerator = 0, denominator = 0;
    if (*DECK_ID && GetPrivateProfileStringA(DECK_ID, "Rate", "", rate, sizeof rate, ini.c_str()) &&
        std::sscanf(rate, "%u/%u", &numerator, &denominator) == 2 && numerator && denominator) {
        deck.format = {.DropFrame = GetPrivateProfileIntA(DECK_ID, "DropFrame", 0, ini.c_str()),
                       .RateNumerator = numerator,
                       .RateDenominator = denominator};
    }
    warn = GetPrivateProfileIntA("Deck", "WarnAtOpen", 0, ini.c_str()) != 0;
    if (!deck.worker.joinable()) deck.worker = std::thread(Work);
    *handle = &deck;
    return kDeckAccepted;
}

}  // namespace

extern "C" {

CORVEL_EXPORT int AVFILE_QueryInterfaceDec(InterfaceInfoStruct* info) {
#ifdef NO_DECK
    (void)info;
    return kDeckNone;
#else
    if (!info || info->Size != kDeckInterfaceInfoSize) return kDeckRefused;
    media::CopyText(info->DeviceID, DECK_ID);
    media::CopyText(info->DeviceIID, DECK_ID);
    media::CopyText(info->DeviceName, DECK_NAME);
    info->Priority = 1;
    return kDeckAccepted;
#endif
}

CORVEL_EXPORT int AVFILE_SetDecSettings(SetDecSettingsStruct* request) {
    Deck& deck = TheDeck();
    const std::lock_guard guard(deck.lock);
    deck.Log(Format("SetDecSettings", request->Flags, request->Size));
    if (request->Flags & DecSettingsFlag::kShowDialog) ++deck.settings.dialogs;
    request->Settings = &deck.settings;
    request->SettingsSize = sizeof deck.settings;
    return kDeckAccepted;
}

CORVEL_EXPORT int AVFILE_ReleaseDecSettings(SetDecSettingsStruct*) {
    return Answer(0, "ReleaseDecSettings");
}

CORVEL_EXPORT int AVFILE_OpenDec(void** handle, OpenDecStruct* request) {
    bool warn = false;
    const int answer = OpenDeck(handle, request, warn);
    if (warn) WarnAtOnce();
    return answer;
}

CORVEL_EXPORT int AVFILE_CloseDec(void* handle) {
    Deck& deck = TheDeck();
    {
        const std::lock_guard guard(deck.lock);
        deck.Log("CloseDec");
        if (handle != &deck) return kDeckRefused;
        deck.opened = false;
        deck.quit = true;
        deck.pending.clear();
        deck.changed.notify_all();
    }
    if (deck.worker.joinable()) deck.worker.join();
    if (deck.warner.joinable()) deck.warner.join();
    return kDeckAccepted;
}

CORVEL_EXPORT int AVFILE_GetDecInfo(void* handle, GetDecInfoStruct* info) {
    Deck& deck = TheDeck();
    const std::lock_guard guard(deck.lock);
    deck.Log(Format("GetDecInfo", info->Capabilities));
    if (handle != &deck) return kDeckRefused;
    const bool named = deck.shuttleCount > 0;
    info->ShuttleNames = named ? ShuttleNames : nullptr;
    info->ShuttleCount = static_cast<uint32_t>(std::max(deck.shuttleCount, 0));
    info->WindNames = named ? WindNames : nullptr;
    info->WindCount = named ? 3 : 0;
    info->Format = &deck.format;
    info->Capabilities = deck.capabilities;
    return kDeckAccepted;
}

CORVEL_EXPORT int AVFILE_ReleaseGetDecInfo(void*, GetDecInfoStruct* info) {
    return Answer(0, Format("ReleaseGetDecInfo", info->ShuttleCount));
}

CORVEL_EXPORT int AVFILE_GetTimecodeNow(void* handle, GetTimecodeNowStruct* request) {
    Deck& deck = TheDeck();
    const std::lock_guard guard(deck.lock);
    if (handle != &deck || request->Size != sizeof *request) return kDeckRefused;
    request->Position = deck.PositionLocked();
    request->Format = &deck.format;
    if (request->Kind != TimecodeRequest::kPoll) deck.Log(Format("GetTimecodeNow", request->Kind));
    return kDeckAccepted;
}

// code@frame of each of the list's entries.
std::string EventsOf(const DeckEventEntry* events, int count) {
    std::string text;
    for (int i = 0; events && i < count; ++i) {
        text += media::Format(" %u@%lld", events[i].Code, static_cast<long long>(events[i].Frame));
    }
    return text;
}

CORVEL_EXPORT int AVFILE_PlayFromDec(void*, PlayFromDecStruct* request) {
    // "Play mode start end", and with a start frame the entries.
    std::string line = Format("Play", request->Mode, request->Start, request->End);
    if (request->Mode == PlayMode::kFromStart) line += EventsOf(request->Events, 4);
    const int answer = Answer(request->Code, line);
    if (answer != kDeckAccepted) return answer;
    Deck& deck = TheDeck();
    const std::lock_guard guard(deck.lock);
    if (request->Mode != PlayMode::kFromStart) {
        deck.Move(1);
        if (deck.failLater.contains(request->Code)) {
            deck.pending.push_back({.code = request->Code, .callback = request->Callback, .fail = true});
        }
    } else {
        // A short preroll, then the tape plays to the end frame, reporting the entries on its way.
        deck.base = request->Start - 5;
        deck.since = Clock::now();
        deck.speed = deck.playSpeed;
        Deck::Pending job{.code = request->Code,
                          .end = request->End,
                          .callback = request->Callback,
                          .fail = deck.failLater.contains(request->Code)};
        if (request->Events) job.events.assign(request->Events, request->Events + 4);
        if (!deck.silent) deck.pending.push_back(job);
    }
    deck.changed.notify_all();
    return answer;
}

CORVEL_EXPORT int AVFILE_RecordToDec(void*, RecordToDecStruct* request) {
    // "Record mode in out count", then code@frame of each entry.
    std::string line =
        Format("Record", request->Mode, request->In, request->Out) + " " + std::to_string(request->Reserved);
    line += EventsOf(request->Events, kDeckEventCount);
    const int answer = Answer(request->Code, line);
    if (answer != kDeckAccepted) return answer;
    Deck& deck = TheDeck();
    const std::lock_guard guard(deck.lock);
    // A crash record records from where the tape stands; an insert edit prerolls to its in point first.
    if (request->Mode != 0 && request->Mode != RecordMode::kAtOnce) {
        deck.base = request->In - 5;
        deck.since = Clock::now();
    } else {
        deck.Move(0);
    }
    deck.speed = deck.playSpeed;
    Deck::Pending job{.code = request->Code,
                      .end = request->Out,
                      .callback = request->Callback,
                      .fail = deck.failLater.contains(request->Code)};
    if (request->Events) job.events.assign(request->Events, request->Events + kDeckEventCount);
    if (!deck.silent) deck.pending.push_back(job);
    deck.changed.notify_all();
    return answer;
}

CORVEL_EXPORT int AVFILE_Jog(void*, JogStruct* request) {
    const int answer = Answer(request->Code, Format("Jog", request->Direction));
    if (answer == kDeckAccepted) {
        Deck& deck = TheDeck();
        const std::lock_guard guard(deck.lock);
        deck.Move(0);
        deck.base += request->Direction == JogDirection::kForward ? 1 : -1;
    }
    return answer;
}

CORVEL_EXPORT int AVFILE_Shuttle(void*, ShuttleStruct* request) {
    return Answer(request->Code, Format("Shuttle", request->Speed));
}

CORVEL_EXPORT int AVFILE_FastForward(void*, FastForwardStruct* request) {
    const int answer = Answer(request->Code, Format("Wind", request->Direction));
    Later(request->Code, request->Callback);
    return answer;
}

#ifndef NO_EJECT
CORVEL_EXPORT int AVFILE_Eject(void*, EjectStruct* request) {
    return Answer(request->Code, Format("Eject", request->TimeoutMs));
}
#endif

CORVEL_EXPORT int AVFILE_Goto(void*, GotoStruct* request) {
    const int answer = Answer(request->Code, Format("Goto", request->Target));
    if (answer == kDeckAccepted) Later(request->Code, request->Callback, request->Target);
    return answer;
}

CORVEL_EXPORT int AVFILE_Kill(void*, KillStruct* request) {
    Deck& deck = TheDeck();
    const std::lock_guard guard(deck.lock);
    deck.Log("Kill");
    deck.Move(0);
    deck.pending.clear();
    ++deck.generation;
    deck.changed.notify_all();
    return deck.refused.contains(request->Code) ? kDeckRefused : kDeckAccepted;
}

CORVEL_EXPORT int AVFILE_Stop(void*, StopStruct* request) {
    Deck& deck = TheDeck();
    const std::lock_guard guard(deck.lock);
    deck.Log(Format("Stop", request->Mode));
    deck.Move(0);
    ++deck.generation;
    deck.changed.notify_all();
    return deck.refused.contains(request->Code) ? kDeckRefused : kDeckAccepted;
}

// What a test asks of the fake.
CORVEL_EXPORT void FakeDeck_Reset() {
    Deck& deck = TheDeck();
    const std::lock_guard guard(deck.lock);
    deck.calls.clear();
    deck.format = {.DropFrame = 0, .RateNumerator = 25, .RateDenominator = 1};
    deck.capabilities = DeckControl::kAll;
    deck.shuttleCount = 7;
    deck.refused.clear();
    deck.failLater.clear();
    deck.silent = false;
    deck.playSpeed = 1;
    deck.base = 0;
    deck.speed = 0;
    deck.since = Clock::now();
}

CORVEL_EXPORT void FakeDeck_SetRate(uint32_t numerator, uint32_t denominator, uint32_t dropFrame) {
    Deck& deck = TheDeck();
    const std::lock_guard guard(deck.lock);
    deck.format.RateNumerator = numerator;
    deck.format.RateDenominator = denominator;
    deck.format.DropFrame = dropFrame;
}

CORVEL_EXPORT void FakeDeck_SetPosition(int64_t frame) {
    Deck& deck = TheDeck();
    const std::lock_guard guard(deck.lock);
    deck.base = frame;
    deck.speed = 0;
    deck.since = Clock::now();
}

// `shuttleCount` 0 names no speeds at all.
CORVEL_EXPORT void FakeDeck_SetInfo(uint32_t capabilities, int shuttleCount) {
    Deck& deck = TheDeck();
    const std::lock_guard guard(deck.lock);
    deck.capabilities = capabilities;
    deck.shuttleCount = std::min(shuttleCount, 7);
}

// How the deck treats a command code: 0 carries it out, 1 refuses it, 2 fails it later, 3 falls silent.
CORVEL_EXPORT void FakeDeck_SetBehaviour(uint32_t code, int behaviour) {
    Deck& deck = TheDeck();
    const std::lock_guard guard(deck.lock);
    deck.refused.erase(code);
    deck.failLater.erase(code);
    if (behaviour == 1) deck.refused.insert(code);
    if (behaviour == 2) deck.failLater.insert(code);
    deck.silent = behaviour == 3;
}

// The calls so far, one a line.
CORVEL_EXPORT int FakeDeck_Calls(char* text, int size) {
    Deck& deck = TheDeck();
    const std::lock_guard guard(deck.lock);
    std::string all;
    for (const std::string& call : deck.calls) all += call + "\n";
    media::CopyText(std::span(text, static_cast<size_t>(size)), all);
    return static_cast<int>(all.size());
}

// Frames of tape a frame of time while a play from a start frame runs.
CORVEL_EXPORT void FakeDeck_SetPlaySpeed(double speed) {
    Deck& deck = TheDeck();
    const std::lock_guard guard(deck.lock);
    deck.playSpeed = speed;
}

// Where the tape stands now, by the deck's own clock.
CORVEL_EXPORT int64_t FakeDeck_Position() {
    Deck& deck = TheDeck();
    const std::lock_guard guard(deck.lock);
    return deck.PositionLocked();
}

CORVEL_EXPORT int FakeDeck_SettingsDialogs() {
    return static_cast<int>(TheDeck().settings.dialogs);
}
}
