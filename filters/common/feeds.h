// The identities of our four filters, their private interfaces and the frame-record media type: what the
// DV plug-ins and the filters agree on.
#pragma once

#include <dshow.h>

#include <cstdint>

#include "pluginhost/include/sink.h"

inline constexpr CLSID CLSID_KFVideoFilter = {
    0xFC7927A8, 0x864C, 0x48AB, {0xB2, 0xFF, 0x36, 0xB2, 0xBF, 0x54, 0x44, 0x51}};
inline constexpr CLSID CLSID_KFAudioFilter = {
    0x4BB585AC, 0xE8DE, 0x47B8, {0xA4, 0x90, 0xC0, 0x8A, 0xF8, 0x79, 0x5D, 0xF2}};
inline constexpr CLSID CLSID_FrameDropperFilter = {
    0x1F8A5B42, 0xEF59, 0x4193, {0xB1, 0x0E, 0x41, 0x6A, 0x67, 0x4A, 0xE2, 0xB1}};
inline constexpr CLSID CLSID_DVGrabber = {
    0x09A6966C, 0xA03B, 0x40F1, {0x99, 0x0F, 0x26, 0x32, 0xF7, 0x68, 0xF9, 0x8E}};

inline constexpr IID IID_IVideoFeed = {
    0x8722C4DE, 0x0F51, 0x41F1, {0x9C, 0x22, 0xE2, 0xA8, 0x36, 0x51, 0xC1, 0xBA}};
inline constexpr IID IID_IAudioFeed = {
    0x54F0F494, 0x5884, 0x43D2, {0x97, 0x05, 0x60, 0x63, 0xA8, 0xFB, 0xB3, 0x64}};
inline constexpr IID IID_IFrameDropper = {
    0xB01C9E7A, 0x1521, 0x42D0, {0xA2, 0xD3, 0x29, 0xE4, 0x4D, 0x6B, 0x7A, 0xDC}};
inline constexpr IID IID_IDVGrabber = {
    0x0606024E, 0x7916, 0x4109, {0xB8, 0xB2, 0xC7, 0x26, 0x8D, 0x06, 0x43, 0xB9}};

// Every sample of this subtype is a whole SinkBufferStruct followed by the frame's bytes.
inline constexpr GUID MEDIASUBTYPE_SinkBufferFrame = {
    0xEFE1A9D5, 0xC23E, 0x4C6F, {0xBB, 0x14, 0x23, 0x7D, 0xAF, 0x04, 0x4D, 0xAF}};
inline constexpr GUID FORMAT_SinkBufferFrame = {
    0xBB9BB77F, 0x4215, 0x471A, {0x88, 0x51, 0x3A, 0xD1, 0x76, 0xEB, 0xEA, 0xA1}};

// The format block of every video type these filters offer.
inline constexpr ULONG kVideoInfoBytes = 1128;
static_assert(sizeof(VIDEOINFO) == kVideoInfoBytes);

// The text form of the DV ('dvsd') format identifier.
inline constexpr char kDvFormatGuid[] = "64737664-0000-0010-8000-00AA00389B71";

// Fed frame by frame: one SinkBufferStruct per frame. Times are 100 ns units.
struct IVideoFeed : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
    // A buffer of width x height x 4 bytes, for DeliverBuffer or FreeBuffer.
    virtual HRESULT STDMETHODCALLTYPE AllocateBuffer(void** buffer, int* size) = 0;
    // Takes the frame's buffer over unless it succeeds in a copying shape.
    virtual HRESULT STDMETHODCALLTYPE DeliverBuffer(SinkBufferStruct* frame) = 0;
    virtual HRESULT STDMETHODCALLTYPE FreeBuffer(void* buffer) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetFormat(ImageFormatStruct* format) = 0;
    // Signalled while the feed has room for another frame.
    virtual HRESULT STDMETHODCALLTYPE SetOption(HANDLE readyEvent) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetTimes(int64_t start, int64_t extra) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetRange(int a, int b) = 0;
};

// Fed blocks of PCM bytes; the caller keeps its data.
struct IAudioFeed : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Reserved1() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved2() = 0;
    virtual HRESULT STDMETHODCALLTYPE DeliverSamples(AudioFormatStruct* format, int bytes, void* data) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetTimes(int64_t start, int64_t unused) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetEndOfStream() = 0;
};

namespace DropMode {
inline constexpr int kRetime = 0;
inline constexpr int kDrop = 1;
}  // namespace DropMode

struct IFrameDropper : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetDropCount(int count, int mode) = 0;
};

using DVGrabberCallback = HRESULT(STDMETHODCALLTYPE*)(IMediaSample* sample, REFERENCE_TIME* start,
                                                      REFERENCE_TIME* stop, BOOL typeChanged);

// Copies each encoded frame into the target record and hands it to the target feed.
struct IDVGrabber : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetAcceptedType(AM_MEDIA_TYPE* type) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetCallback(DVGrabberCallback callback) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetDeliveryBuffer(ALLOCATOR_PROPERTIES properties, BYTE* buffer) = 0;
    // Not referenced: the caller keeps all three alive while frames arrive. Waits for a frame that is on its
    // way to the old target, so that once it returns the grabber no longer touches the old three.
    virtual HRESULT STDMETHODCALLTYPE SetTarget(IVideoFeed* feed, SinkBufferStruct* frame, HANDLE* event) = 0;
};
