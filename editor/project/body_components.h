// The three COM components that encode the body of a project file. Every method answers a negative status
// for failure. The reserved methods keep the others at their positions.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <array>

#include "libs/win/com.h"

namespace corvel {

inline constexpr GUID kProcessorClass = {
    0xa0a61b00, 0x96a6, 0x457f, {0xaa, 0x5e, 0xaf, 0xa5, 0x16, 0x78, 0x52, 0xe5}};
inline constexpr GUID kCipherClass = {
    0xbba63cac, 0x9913, 0x4a13, {0x92, 0x12, 0xe9, 0x7b, 0xb7, 0x0c, 0x05, 0xc9}};
inline constexpr GUID kStageClass = {
    0x43fd1592, 0x3a84, 0x11d5, {0x80, 0x77, 0x00, 0x60, 0x08, 0x2a, 0xe3, 0x72}};

// Turns bytes into others and back. The caller frees the result with CoTaskMemFree.
struct IByteTransform : IUnknown {
    STDMETHOD(Forward)(const BYTE* data, ULONG size, BYTE** result, ULONG* resultSize) = 0;
    STDMETHOD(Backward)(const BYTE* data, ULONG size, BYTE** result, ULONG* resultSize) = 0;
};

// What the cipher sees of the stage, and the processor of the cipher.
struct IStageTransform : IByteTransform {
    static constexpr GUID kId = {
        0xe8bbe920, 0x38f7, 0x11d5, {0x80, 0x74, 0x00, 0x60, 0x08, 0x2a, 0xe3, 0x72}};
};
struct ICipherTransform : IByteTransform {
    static constexpr GUID kId = {
        0x8d8e2795, 0xfcfc, 0x4c5f, {0x84, 0x0b, 0x44, 0x4d, 0x59, 0x79, 0x24, 0x6f}};
};

struct IProjectBodyCipherStage : IUnknown {
    static constexpr GUID kId = {
        0xd2321a10, 0x3a85, 0x11d5, {0x80, 0x77, 0x00, 0x60, 0x08, 0x2a, 0xe3, 0x72}};
};

#define CORVEL_RESERVED_METHOD(position) \
    STDMETHOD(Reserved##position)() {    \
        return E_NOTIMPL;                \
    }

struct IProjectBodyCipher : IUnknown {
    static constexpr GUID kId = {
        0x16f74aaa, 0xe7e0, 0x435a, {0xbe, 0xc5, 0x88, 0x4d, 0x33, 0x4e, 0x80, 0x63}};
    static constexpr ULONG kChainedBlocks = 1;

    CORVEL_RESERVED_METHOD(3)
    STDMETHOD(Configure)(ULONG mode) = 0;
    CORVEL_RESERVED_METHOD(5)
    CORVEL_RESERVED_METHOD(6)
    CORVEL_RESERVED_METHOD(7)
    CORVEL_RESERVED_METHOD(8)
    CORVEL_RESERVED_METHOD(9)
    STDMETHOD(SetStage)(IStageTransform* stage) = 0;
    CORVEL_RESERVED_METHOD(11)
    CORVEL_RESERVED_METHOD(12)
    CORVEL_RESERVED_METHOD(13)
    CORVEL_RESERVED_METHOD(14)
    STDMETHOD(SetKey)(BSTR passPhrase, ULONG keyBits) = 0;
    CORVEL_RESERVED_METHOD(16)
    CORVEL_RESERVED_METHOD(17)
    STDMETHOD(Prepare)() = 0;
};

// The unnamed arguments are options that these components do not have. `result` gets the number of encoded
// bytes.
struct IProjectBodyProcessor : IUnknown {
    static constexpr GUID kId = {
        0x981784fd, 0x5953, 0x4b06, {0x8e, 0x6e, 0xf3, 0x69, 0x43, 0x6c, 0x06, 0xa2}};

    CORVEL_RESERVED_METHOD(3)
    STDMETHOD(SetCipher)(ICipherTransform* cipher) = 0;
    CORVEL_RESERVED_METHOD(5)
    CORVEL_RESERVED_METHOD(6)
    CORVEL_RESERVED_METHOD(7)
    // The caller frees the buffer with CoTaskMemFree.
    STDMETHOD(Decode)
    (BSTR path, ULONG offset, ULONG, ULONG, ULONG, ULONG* result, BYTE** buffer, ULONG* size) = 0;
    // Appends to the file, and returns once the bytes are on the disk.
    STDMETHOD(Encode)(const BYTE* buffer, ULONG size, ULONG, ULONG, BSTR path, ULONG, ULONG* result) = 0;
};

#undef CORVEL_RESERVED_METHOD

using TaskMemory = win::Unique<BYTE*, CoTaskMemFree>;

// While it lives, its thread can create the components by class identifier; nothing needs installing.
class ProjectBodyComponents : win::Pinned {
public:
    ProjectBodyComponents();
    ~ProjectBodyComponents();

private:
    win::ComApartment apartment_;
    std::array<DWORD, 3> registrations_{};
};

}  // namespace corvel
