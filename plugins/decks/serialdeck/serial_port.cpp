/*
 * Drives one COM port, or the TELNET device, through a tagTTYINFO that all these functions share.
 * OpenConnection opens and configures the port, then starts ReadLoop, which polls the input queue
 * and calls ReceiveHandler on its own thread; ReadCommBlock fetches the bytes. Writes run on the
 * caller's thread. Connected is the reader's stop signal: CloseConnection clears it, waits for the
 * thread to end and only then closes the handle that the thread was using. The order is therefore
 * create, open, close, destroy.
 */
#include "plugins/decks/serialdeck/serial_port.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

#include "libs/win/wait_cursor.h"
#include "plugins/decks/serialdeck/deck_messages.h"

namespace {

constexpr DWORD kQueueBytes = 4096;
constexpr DWORD kWriteTimeoutMs = 5000;
constexpr DWORD kReadWaitMs = 200;
// Shorter than the driver's own write timeout of 5000 ms, so a stalled write is given up here
// first.
constexpr DWORD kWriteWaitMs = 1000;
constexpr DWORD kLookMs = 5;
constexpr ULONGLONG kSilenceWarningMs = 500;
constexpr DWORD kCloseCheckMs = 30;
constexpr int kQuickLooks = 20;

// Turns the outcome of an overlapped call into a byte count, 0 for a failure or a timeout. With
// `started` false it reads GetLastError, so it must follow the ReadFile or WriteFile before
// another call changes that value.
DWORD WaitOverlapped(HANDLE port, OVERLAPPED& overlapped, BOOL started, DWORD waitMs) {
    DWORD transferred = 0;
    if (started) return GetOverlappedResult(port, &overlapped, &transferred, FALSE) ? transferred : 0;
    if (GetLastError() != ERROR_IO_PENDING) return 0;
    if (WaitForSingleObject(overlapped.hEvent, waitMs) != WAIT_OBJECT_0) {
        CancelIo(port);
        // CancelIo only requests the end; this waits for it. Until then the system may still use
        // the OVERLAPPED and the caller's buffer, which may be gone once this returns.
        GetOverlappedResult(port, &overlapped, &transferred, TRUE);
        return 0;
    }
    return GetOverlappedResult(port, &overlapped, &transferred, FALSE) ? transferred : 0;
}

DWORD BytesWaiting(HANDLE port) {
    COMSTAT status{};
    DWORD errors = 0;
    return ClearCommError(port, &errors, &status) ? status.cbInQue : 0;
}

// Waits until characters wait in the input queue or the port is closed; true when they do. The user hears
// once of a deck that stays silent.
//
// The queue is watched rather than waited on with an overlapped WaitCommEvent: under Wine a port-event wait
// that goes pending is served by a short-lived helper thread, and after such waits the next module loaded
// into the process hangs or faults in the loader, as the tape window's second opening does. Replies follow
// requests within milliseconds, so the first looks come close together.
bool AwaitCharacters(tagTTYINFO& tty, bool& warned) {
    const ULONGLONG since = GetTickCount64();
    for (int looks = 1; tty.Connected; ++looks) {
        if (BytesWaiting(tty.Port.Get()) > 0) return true;
        Sleep(looks <= kQuickLooks ? 1 : kLookMs);
        if (GetTickCount64() - since >= kSilenceWarningMs && !std::exchange(warned, true)) {
            ShowDeckMessage(Text::DeckDoesNotAnswer);
        }
    }
    return false;
}

DWORD WINAPI ReadLoop(void* parameter) {
    auto& tty = *static_cast<tagTTYINFO*>(parameter);
    bool warned = false;
    while (tty.Connected) {
        // Connected is tested again because a close can come just after the characters were seen.
        // Bytes that the handler leaves in the queue bring it back on the next round.
        if (AwaitCharacters(tty, warned) && tty.Connected && tty.ReceiveHandler) tty.ReceiveHandler();
    }
    SetCommMask(tty.Port.Get(), 0);
    EscapeCommFunction(tty.Port.Get(), CLRDTR);
    PurgeComm(tty.Port.Get(), PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
    tty.ReaderThreadId = 0;
    return 0;
}

}  // namespace

tagTTYINFO* CreateTTYInfo(HWND owner) {
    auto tty = std::make_unique<tagTTYINFO>();
    tty->Owner = owner;
    // Manual-reset, so each transfer resets its own event before it starts.
    tty->WriteEvent.Reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    tty->ReadEvent.Reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    if (!tty->WriteEvent || !tty->ReadEvent) return nullptr;
    tty->Write.hEvent = tty->WriteEvent.Get();
    tty->Read.hEvent = tty->ReadEvent.Get();
    return tty.release();
}

// The reader thread works on this structure, so CloseConnection must have returned first.
void DestroyTTYInfo(tagTTYINFO* tty) {
    delete tty;
}

int OpenConnection(tagTTYINFO* tty) {
    if (!tty) return 0;
    const win::WaitCursor waiting;
    char name[32];
    if (tty->PortIndex < kTelnetPortIndex) {
        std::snprintf(name, sizeof name, "\\\\.\\COM%d", tty->PortIndex + 1);
    } else {
        std::snprintf(name, sizeof name, "\\\\.\\TELNET");
    }
    tty->Port.Reset(CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED, nullptr));
    if (!tty->Port) return 0;

    SetCommMask(tty->Port.Get(), EV_RXCHAR);
    SetupComm(tty->Port.Get(), kQueueBytes, kQueueBytes);
    // MAXDWORD with both read totals at zero makes a read return at once with whatever the queue
    // holds.
    COMMTIMEOUTS timeouts{.ReadIntervalTimeout = MAXDWORD, .WriteTotalTimeoutConstant = kWriteTimeoutMs};
    SetCommTimeouts(tty->Port.Get(), &timeouts);
    if (SetupConnection(tty)) {
        // Set before the thread runs, since ReadLoop ends as soon as it finds this zero.
        tty->Connected = 1;
        DWORD id = 0;
        // Suspended until its id is stored; a thread that ended early would otherwise clear the id
        // before this function wrote it.
        tty->ReaderThread.Reset(CreateThread(nullptr, 0, ReadLoop, tty, CREATE_SUSPENDED, &id));
        if (tty->ReaderThread) {
            tty->ReaderThreadId = id;
            SetThreadPriority(tty->ReaderThread.Get(), THREAD_PRIORITY_HIGHEST);
            ResumeThread(tty->ReaderThread.Get());
            EscapeCommFunction(tty->Port.Get(), SETDTR);
            return 1;
        }
    }
    tty->Connected = 0;
    tty->Port.Reset();
    return 0;
}

int SetupConnection(tagTTYINFO* tty) {
    DCB state{.DCBlength = sizeof(DCB)};
    GetCommState(tty->Port.Get(), &state);
    state.BaudRate = tty->BaudRate;
    state.ByteSize = tty->ByteSize;
    state.Parity = tty->Parity;
    state.StopBits = tty->StopBits;
    state.fBinary = TRUE;
    state.fParity = TRUE;
    // Each handshake bit also decides how its output line behaves: with FlowControl 1, DTR follows
    // the handshake while RTS simply stays on; with 0, both stay on.
    state.fOutxDsrFlow = (tty->FlowControl & 0x1) != 0;
    state.fDtrControl = state.fOutxDsrFlow ? DTR_CONTROL_HANDSHAKE : DTR_CONTROL_ENABLE;
    state.fOutxCtsFlow = (tty->FlowControl & 0x2) != 0;
    state.fRtsControl = state.fOutxCtsFlow ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
    state.fInX = state.fOutX = (tty->FlowControl & 0x4) != 0;
    state.XonChar = 17;
    state.XoffChar = 19;
    state.XonLim = 100;
    state.XoffLim = 100;
    return SetCommState(tty->Port.Get(), &state);
}

// Must not be called from ReceiveHandler, where the reader thread would wait for its own end. A
// null `tty` counts as closed.
int CloseConnection(tagTTYINFO* tty) {
    if (!tty) return 1;
    tty->Connected = 0;
    if (tty->ReaderThread) {
        while (WaitForSingleObject(tty->ReaderThread.Get(), 0) == WAIT_TIMEOUT) Sleep(kCloseCheckMs);
        tty->ReaderThread.Reset();
    }
    tty->Port.Reset();
    return 1;
}

int ReadCommBlock(tagTTYINFO* tty, uint8_t* buffer, int, int maximum) {
    // Asking for no more than what waits lets the read finish without waiting for the line. With
    // 12 bytes queued and a maximum of 8, 8 are read and 4 stay for the next call. A negative
    // maximum becomes 0 before it could turn into a huge unsigned count.
    const DWORD count = std::min<DWORD>(BytesWaiting(tty->Port.Get()), std::max(maximum, 0));
    if (count == 0) return 0;
    ResetEvent(tty->Read.hEvent);
    DWORD read = 0;
    const BOOL done = ReadFile(tty->Port.Get(), buffer, count, &read, &tty->Read);
    return static_cast<int>(done ? read : WaitOverlapped(tty->Port.Get(), tty->Read, FALSE, kReadWaitMs));
}

int WriteCommByte(tagTTYINFO* tty, uint8_t byte) {
    WriteCommBytes(*tty, {&byte, 1});
    return 1;
}

// Uses the one Write structure and event of the port, so two writes must not overlap in time.
bool WriteCommBytes(tagTTYINFO& tty, std::span<const uint8_t> bytes) {
    tty.Write.Offset = tty.Write.OffsetHigh = 0;
    ResetEvent(tty.Write.hEvent);
    DWORD written = 0;
    const BOOL done =
        WriteFile(tty.Port.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, &tty.Write);
    if (!done) written = WaitOverlapped(tty.Port.Get(), tty.Write, FALSE, kWriteWaitMs);
    return written == bytes.size();
}

// Without the abort flags, a read or write already under way is not ended by this.
void DrainPort(tagTTYINFO& tty) {
    PurgeComm(tty.Port.Get(), PURGE_RXCLEAR | PURGE_TXCLEAR);
}
