// Deck plug-ins, which drive a tape deck for the tape window.
//
// Every command is asynchronous: the export checks its record, hands the command to the deck's worker and
// answers kDeckAccepted or kDeckRefused at once; the outcome arrives later through the record's callback, on
// the deck's thread (or on the caller's, for what a deck runs to its end before it returns). The caller owns
// every record and keeps it alive until the command's last callback. Frames count from 00:00:00:00 at the
// deck's rate.
#pragma once

#include <windows.h>

#include "pluginhost/include/device.h"

// A deck is queried with the device identification alone, without the extension list.
inline constexpr uint32_t kDeckInterfaceInfoSize = offsetof(InterfaceInfoStruct, ExtensionCount);
static_assert(kDeckInterfaceInfoSize == 312);

// The plug-in's answers to a record.
inline constexpr int kDeckNone = 0;  // no deck; also how dvtransport refuses a short record
inline constexpr int kDeckAccepted = 1;
inline constexpr int kDeckRefused = 8;

// Codes of the command records and of the event entries, handed back as the callback's first argument.
namespace DeckCommandCode {
inline constexpr uint32_t kPlay = 1;
inline constexpr uint32_t kWind = 2;
inline constexpr uint32_t kStop = 3;
inline constexpr uint32_t kKill = 4;
inline constexpr uint32_t kRecord = 5;
inline constexpr uint32_t kEject = 6;
inline constexpr uint32_t kGoto = 7;
inline constexpr uint32_t kJog = 8;
inline constexpr uint32_t kShuttle = 9;
inline constexpr uint32_t kVideoIn = 10;
inline constexpr uint32_t kVideoOut = 11;
inline constexpr uint32_t kAudio1In = 12;
inline constexpr uint32_t kAudio1Out = 13;
inline constexpr uint32_t kAudio2In = 14;
inline constexpr uint32_t kAudio2Out = 15;
}  // namespace DeckCommandCode

// The callback's last argument. The two decks read 0 and 1 oppositely; a caller takes both as success and
// 2, 4 and 8 as failure.
namespace DeckStatus {
inline constexpr uint32_t kDone = 0;          // serial: an event entry or a play's end frame; DV: carried out
inline constexpr uint32_t kAcknowledged = 1;  // serial: the deck acknowledged; DV: an event entry was reached
inline constexpr uint32_t kNoAcknowledgement = 2;  // serial: no answer within the record's time-out
inline constexpr uint32_t kNotSent = 4;  // serial: not handed to the line in time, or replaced by a newer one
inline constexpr uint32_t kFailed = 8;
}  // namespace DeckStatus

constexpr bool IsDeckFailure(uint32_t status) {
    return status == DeckStatus::kNoAcknowledgement || status == DeckStatus::kNotSent ||
           status == DeckStatus::kFailed;
}

// Called by the deck with the record's or the entry's code, the frame where the deck knows it (else 0), the
// mode, direction or entry value where the deck passes one (else 0), and a DeckStatus. Answers 1.
using DeckStatusCallback = int(uint32_t code, int32_t positionLow, int32_t positionHigh, uint32_t value,
                               uint32_t status);

// The deck asks its caller to close it and open it again with the current settings.
using DeckReopenCallback = void();

constexpr int64_t DeckPosition(int32_t positionLow, int32_t positionHigh) {
    return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(positionHigh)) << 32) |
                                static_cast<uint32_t>(positionLow));
}

// InterfaceInfoStruct::Capabilities of a deck that can run each command on its own.
inline constexpr uint32_t kDeckInterfaceCapabilities = 3;

// Owned by the deck; the caller copies its address into every command record.
struct DecFormatStruct {
    uint32_t VideoSize = 16;
    uint32_t DropFrame = 0;  // 1: drop-frame timecode
    uint32_t RateNumerator = 0;
    uint32_t RateDenominator = 0;
    uint32_t AudioSize = 16;
    uint32_t AudioKind = 0;  // serialdeck 1, dvtransport 0
    uint32_t SampleRate = 44100;
    uint32_t AudioScale = 1000;
};
CORVEL_RECORD_SIZE(DecFormatStruct, 32);

struct OpenDecStruct {
    uint32_t Size = sizeof(*this);
    uint32_t Reserved = 0;
    void* Settings = nullptr;  // as AVFILE_SetDecSettings handed it back
    uint32_t SettingsSize = 0;
    DeckReopenCallback* Reopen = nullptr;
};
CORVEL_RECORD_SIZE(OpenDecStruct, 20);
CORVEL_FIELD_AT(OpenDecStruct, Reopen, 16);

namespace DecSettingsFlag {
inline constexpr uint32_t kShowDialog = 0x1;
}  // namespace DecSettingsFlag

// Also the argument of AVFILE_ReleaseDecSettings.
struct SetDecSettingsStruct {
    uint32_t Size = sizeof(*this);
    uint32_t Flags = 0;
    HWND* Window = nullptr;     // the address of the caller's window handle, which may still be null
    void* Settings = nullptr;   // in/out: the deck's settings object
    uint32_t SettingsSize = 0;  // out
};
CORVEL_RECORD_SIZE(SetDecSettingsStruct, 20);
CORVEL_FIELD_AT(SetDecSettingsStruct, SettingsSize, 16);

// GetDecInfoStruct::Capabilities: one bit for each group of the tape window's controls.
namespace DeckControl {
inline constexpr uint32_t kPlay = 0x001;
inline constexpr uint32_t kRecord = 0x002;
inline constexpr uint32_t kJog = 0x004;
inline constexpr uint32_t kShuttle = 0x008;
inline constexpr uint32_t kWind = 0x010;
inline constexpr uint32_t kEject = 0x020;
inline constexpr uint32_t kGoto = 0x040;
inline constexpr uint32_t kStopEarly = 0x080;  // overruled by kStop
inline constexpr uint32_t kStop = 0x100;
inline constexpr uint32_t kTimecode = 0x200;
inline constexpr uint32_t kAll = 0x3FF;
}  // namespace DeckControl

// Filled by AVFILE_GetDecInfo; what it points to stays the deck's until AVFILE_ReleaseGetDecInfo.
struct GetDecInfoStruct {
    uint32_t Size = sizeof(*this);
    uint32_t Reserved = 0;
    uint32_t VideoChannels = 0;
    uint32_t AudioChannels = 0;
    char** ShuttleNames = nullptr;  // one per shuttle speed index, slowest reverse first
    char** WindNames = nullptr;     // indexed by WindDirection
    uint32_t ShuttleCount = 0;
    uint32_t WindCount = 0;
    DecFormatStruct* Format = nullptr;
    uint32_t Version = 2;
    uint32_t Capabilities = DeckControl::kAll;  // in: what the caller can show; out: what the deck supports
};
CORVEL_RECORD_SIZE(GetDecInfoStruct, 44);
CORVEL_FIELD_AT(GetDecInfoStruct, Format, 32);
CORVEL_FIELD_AT(GetDecInfoStruct, Capabilities, 40);

namespace TimecodeRequest {
inline constexpr uint32_t kPoll = 1;
inline constexpr uint32_t kTapeWindow = 2;
}  // namespace TimecodeRequest

struct GetTimecodeNowStruct {
    uint32_t Size = sizeof(*this);
    uint32_t Kind = 0;     // a TimecodeRequest, which no deck reads
    int64_t Position = 0;  // out: frames
    DecFormatStruct* Format = nullptr;
};
CORVEL_RECORD_SIZE(GetTimecodeNowStruct, 24);
CORVEL_FIELD_AT(GetTimecodeNowStruct, Format, 16);

// A frame that the deck reports as the tape passes it. A list holds up to six, in pairs: video in and out,
// then audio channel 1, then channel 2; a pair is enabled when both codes are nonzero.
struct DeckEventEntry {
    uint32_t Code = 0;  // 0: no event
    uint32_t Reserved = 0;
    int64_t Frame = 0;
    uint32_t Value = 0;  // handed back as the callback's value by dvtransport
    DeckStatusCallback* Callback = nullptr;
};
CORVEL_RECORD_SIZE(DeckEventEntry, 24);
CORVEL_FIELD_AT(DeckEventEntry, Callback, 20);

inline constexpr int kDeckEventCount = 6;

namespace PlayMode {
inline constexpr uint32_t kFromStart = 0;  // go to Start, play, report the entries and the end
inline constexpr uint32_t kToStill = 1;    // play from here and hold a still frame at End less the stop delay
inline constexpr uint32_t kSeekThenPlay = 2;  // go to Start unless the tape is there, then play
inline constexpr uint32_t kAtOnce = 3;
}  // namespace PlayMode

struct PlayFromDecStruct {
    uint32_t Size = sizeof(*this);
    uint32_t Mode = PlayMode::kFromStart;
    uint32_t Code = DeckCommandCode::kPlay;
    DecFormatStruct* Format = nullptr;
    int64_t Start = 0;
    int64_t End = 0;
    DeckEventEntry* Events = nullptr;
    uint32_t EventCount = 0;  // written by the caller, read by no deck
    uint32_t TimeoutMs = 0;
    DeckStatusCallback* Callback = nullptr;
};
CORVEL_RECORD_SIZE(PlayFromDecStruct, 48);
CORVEL_FIELD_AT(PlayFromDecStruct, Start, 16);
CORVEL_FIELD_AT(PlayFromDecStruct, Events, 32);
CORVEL_FIELD_AT(PlayFromDecStruct, Callback, 44);

namespace RecordMode {
inline constexpr uint32_t kAtOnce = 3;  // any other mode runs a timed insert edit
}  // namespace RecordMode

struct RecordToDecStruct {
    uint32_t Size = sizeof(*this);
    uint32_t Mode = 0;
    uint32_t Code = DeckCommandCode::kRecord;
    DecFormatStruct* Format = nullptr;
    int64_t In = 0;
    int64_t Out = 0;
    DeckEventEntry* Events = nullptr;
    uint32_t Reserved = 0;
    uint32_t TimeoutMs = 0;
    DeckStatusCallback* Callback = nullptr;
};
CORVEL_RECORD_SIZE(RecordToDecStruct, 48);
CORVEL_FIELD_AT(RecordToDecStruct, In, 16);
CORVEL_FIELD_AT(RecordToDecStruct, Callback, 44);

struct GotoStruct {
    uint32_t Size = sizeof(*this);
    uint32_t Reserved = 0;
    uint32_t Code = DeckCommandCode::kGoto;
    DecFormatStruct* Format = nullptr;
    int64_t Target = 0;
    uint32_t TimeoutMs = 0;
    DeckStatusCallback* Callback = nullptr;
};
CORVEL_RECORD_SIZE(GotoStruct, 32);
CORVEL_FIELD_AT(GotoStruct, Target, 16);
CORVEL_FIELD_AT(GotoStruct, Callback, 28);

namespace JogDirection {
inline constexpr uint32_t kBack = 4096;
inline constexpr uint32_t kForward = 8192;
}  // namespace JogDirection

struct JogStruct {
    uint32_t Size = sizeof(*this);
    uint32_t Direction = 0;
    uint32_t Code = DeckCommandCode::kJog;
    DecFormatStruct* Format = nullptr;
    uint32_t TimeoutMs = 0;
    DeckStatusCallback* Callback = nullptr;
};
CORVEL_RECORD_SIZE(JogStruct, 24);
CORVEL_FIELD_AT(JogStruct, Callback, 20);

struct ShuttleStruct {
    uint32_t Size = sizeof(*this);
    uint32_t Reserved = 0;
    uint32_t Code = DeckCommandCode::kShuttle;
    DecFormatStruct* Format = nullptr;
    uint32_t Speed = 0;  // index into GetDecInfoStruct::ShuttleNames
    uint32_t TimeoutMs = 0;
    DeckStatusCallback* Callback = nullptr;
};
CORVEL_RECORD_SIZE(ShuttleStruct, 28);
CORVEL_FIELD_AT(ShuttleStruct, Speed, 16);
CORVEL_FIELD_AT(ShuttleStruct, Callback, 24);

namespace WindDirection {
inline constexpr uint32_t kRewind = 0;
inline constexpr uint32_t kStop = 1;
inline constexpr uint32_t kFastForward = 2;
}  // namespace WindDirection

struct FastForwardStruct {
    uint32_t Size = sizeof(*this);
    uint32_t Reserved = 0;
    uint32_t Code = DeckCommandCode::kWind;
    DecFormatStruct* Format = nullptr;
    uint32_t TimeoutMs = 0;
    uint32_t Direction = WindDirection::kStop;
    DeckStatusCallback* Callback = nullptr;
};
CORVEL_RECORD_SIZE(FastForwardStruct, 28);
CORVEL_FIELD_AT(FastForwardStruct, Direction, 20);
CORVEL_FIELD_AT(FastForwardStruct, Callback, 24);

struct EjectStruct {
    uint32_t Size = sizeof(*this);
    uint32_t Reserved = 0;
    uint32_t Code = DeckCommandCode::kEject;
    DecFormatStruct* Format = nullptr;
    uint32_t TimeoutMs = 0;
    DeckStatusCallback* Callback = nullptr;
};
CORVEL_RECORD_SIZE(EjectStruct, 24);
CORVEL_FIELD_AT(EjectStruct, Callback, 20);

struct KillStruct {
    uint32_t Size = sizeof(*this);
    uint32_t Reserved1 = 0;
    uint32_t Code = DeckCommandCode::kKill;
    DecFormatStruct* Format = nullptr;
    uint32_t Reserved2 = 0;
    uint32_t TimeoutMs = 0;
    DeckStatusCallback* Callback = nullptr;
};
CORVEL_RECORD_SIZE(KillStruct, 28);
CORVEL_FIELD_AT(KillStruct, TimeoutMs, 20);
CORVEL_FIELD_AT(KillStruct, Callback, 24);

namespace StopMode {
inline constexpr uint32_t kPlain = 2;
}  // namespace StopMode

// Unlike the other records, the code and the format follow the position.
struct StopStruct {
    uint32_t Size = sizeof(*this);
    uint32_t Mode = StopMode::kPlain;
    int64_t Position = 0;  // handed back in the callback
    uint32_t Code = DeckCommandCode::kStop;
    DecFormatStruct* Format = nullptr;
    uint32_t TimeoutMs = 0;
    DeckStatusCallback* Callback = nullptr;
};
CORVEL_RECORD_SIZE(StopStruct, 32);
CORVEL_FIELD_AT(StopStruct, Code, 16);
CORVEL_FIELD_AT(StopStruct, Format, 20);
CORVEL_FIELD_AT(StopStruct, Callback, 28);

// Time-outs that the tape window puts into its records.
inline constexpr uint32_t kDeckTimeoutMs = 30000;
inline constexpr uint32_t kDeckEjectTimeoutMs = 40000;

extern "C" {
int AVFILE_QueryInterfaceDec(InterfaceInfoStruct* info);  // info->Size is kDeckInterfaceInfoSize
int AVFILE_CloseInterfaceDec();                           // optional
int AVFILE_SetDecSettings(SetDecSettingsStruct* settings);
int AVFILE_ReleaseDecSettings(SetDecSettingsStruct* settings);
int AVFILE_OpenDec(void** deck, OpenDecStruct* request);
int AVFILE_CloseDec(void* deck);
int AVFILE_GetDecInfo(void* deck, GetDecInfoStruct* info);
int AVFILE_ReleaseGetDecInfo(void* deck, GetDecInfoStruct* info);
int AVFILE_GetTimecodeNow(void* deck,
                          GetTimecodeNowStruct* request);  // synchronous; never waits for a command
int AVFILE_PlayFromDec(void* deck, PlayFromDecStruct* request);
int AVFILE_RecordToDec(void* deck, RecordToDecStruct* request);
int AVFILE_Jog(void* deck, JogStruct* request);
int AVFILE_Shuttle(void* deck, ShuttleStruct* request);
int AVFILE_FastForward(void* deck, FastForwardStruct* request);
int AVFILE_Eject(void* deck, EjectStruct* request);
int AVFILE_Goto(void* deck, GotoStruct* request);
int AVFILE_Kill(void* deck, KillStruct* request);  // stops every motion and aborts a running command
int AVFILE_Stop(void* deck, StopStruct* request);  // stops the tape and aborts a running command
}
