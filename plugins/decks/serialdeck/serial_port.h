// The serial port under a 9-pin deck: 38400 baud, 8 data bits, odd parity, one stop bit, all I/O overlapped.
// A reader thread calls the receive handler whenever characters arrive.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <span>

#include "libs/win/handle.h"

inline constexpr int kTelnetPortIndex = 5;  // and above: the device "\\.\TELNET" in place of a COM port

struct tagTTYINFO {
    int32_t CueTarget = 0;
    uint32_t Reserved1[3] = {};
    void (*ReceiveHandler)() = nullptr;  // on the reader thread
    win::Handle Port;
    uint8_t PortIndex = 0;                // 0 to 4: COM1 to COM5
    std::atomic<uint32_t> Connected = 0;  // while the reader thread should run
    uint32_t Reserved2 = 0;
    uint8_t ByteSize = 8;
    uint8_t FlowControl = 0;  // bit 0 DTR/DSR, bit 1 RTS/CTS, bit 2 XON/XOFF handshake
    uint8_t Parity = ODDPARITY;
    uint8_t StopBits = ONESTOPBIT;
    uint32_t BaudRate = CBR_38400;
    win::Handle ReaderThread;
    HWND Owner = nullptr;
    std::atomic<DWORD> ReaderThreadId = 0;  // cleared by the thread as it ends
    OVERLAPPED Write = {};
    OVERLAPPED Read = {};
    win::Handle WriteEvent;
    win::Handle ReadEvent;
};

extern "C" {
// Null when an event cannot be had.
__declspec(dllexport) tagTTYINFO* CreateTTYInfo(HWND owner);
// Does not close the port.
__declspec(dllexport) void DestroyTTYInfo(tagTTYINFO* tty);
// 1 when the port is open and set up and the reader runs, else 0.
__declspec(dllexport) int OpenConnection(tagTTYINFO* tty);
__declspec(dllexport) int SetupConnection(tagTTYINFO* tty);
// Returns once the reader thread has ended; always 1.
__declspec(dllexport) int CloseConnection(tagTTYINFO* tty);
// Reads what waits, at most `maximum` bytes; 0 when nothing does.
__declspec(dllexport) int ReadCommBlock(tagTTYINFO* tty, uint8_t* buffer, int unused, int maximum);
__declspec(dllexport) int WriteCommByte(tagTTYINFO* tty, uint8_t byte);
}

// One overlapped write of a whole block; false when it did not go out within a second.
bool WriteCommBytes(tagTTYINFO& tty, std::span<const uint8_t> bytes);
// Throws away what waits in both queues.
void DrainPort(tagTTYINFO& tty);
