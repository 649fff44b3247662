#include "wmlib/filters/push_source.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "wmlib/include/wmlib.h"

namespace wmlib {
namespace {

constexpr ULONG kVideoFormatBytes = 1128;  // a VIDEOINFO, with room for colour masks and a palette

struct VideoCode {
    uint8_t code;
    const GUID* subtype;
};
constexpr VideoCode kVideoCodes[] = {
    {WMLib_Uyvy, &MEDIASUBTYPE_UYVY},
    {WMLib_Yuy2, &MEDIASUBTYPE_YUY2},
    {WMLib_Rgb24, &MEDIASUBTYPE_RGB24},
    {WMLib_Rgb32, &MEDIASUBTYPE_RGB32},
};

DWORD BitmapSize(const BITMAPINFOHEADER& header) {
    const DWORD row = (static_cast<DWORD>(header.biWidth) * header.biBitCount + 31) / 32 * 4;
    return row * static_cast<DWORD>(std::abs(header.biHeight));
}

// The subtype that a bitmap header stands for, by DirectShow's rule.
GUID SubtypeOf(const BITMAPINFOHEADER& header) {
    if (header.biCompression == BI_RGB || header.biCompression == BI_BITFIELDS) {
        switch (header.biBitCount) {
            case 24: return MEDIASUBTYPE_RGB24;
            case 32: return MEDIASUBTYPE_RGB32;
            case 16: return MEDIASUBTYPE_RGB565;
            case 8: return MEDIASUBTYPE_RGB8;
            default: return GUID_NULL;
        }
    }
    GUID subtype = MEDIASUBTYPE_YUY2;
    subtype.Data1 = header.biCompression;
    return subtype;
}

}  // namespace

DirectShowOutputStream::DirectShowOutputStream(HRESULT* result, dshow::CSource* filter)
    : CSourceStream(L"WMLib output stream", result, filter, L"WMLib Video Output") {}

void DirectShowOutputStream::SetupVideoInformation(uint8_t pixelFormat, int width, int height, unsigned rate,
                                                   unsigned scale) {
    isVideo_ = true;
    isAudio_ = false;
    video_ = {};
    audio_ = {};
    pixelFormat_ = pixelFormat;
    BITMAPINFOHEADER& bitmap = video_.bmiHeader;
    bitmap.biSize = sizeof bitmap;
    bitmap.biWidth = width;
    bitmap.biHeight = height;
    bitmap.biPlanes = 1;
    switch (pixelFormat) {
        case WMLib_Uyvy: bitmap.biCompression = MAKEFOURCC('U', 'Y', 'V', 'Y'), bitmap.biBitCount = 16; break;
        case WMLib_Yuy2: bitmap.biCompression = MAKEFOURCC('Y', 'U', 'Y', '2'), bitmap.biBitCount = 16; break;
        case WMLib_Rgb24: bitmap.biBitCount = 24; break;
        case WMLib_Rgb32: bitmap.biBitCount = 32; break;
        default: break;
    }
    bitmap.biSizeImage = BitmapSize(bitmap);
    video_.AvgTimePerFrame = rate ? static_cast<REFERENCE_TIME>(uint64_t{scale} * 10'000'000 / rate) : 0;
    // The bits of one frame, as peers of this stream expect, not a rate a second.
    video_.dwBitRate = static_cast<DWORD>(int64_t{width} * std::abs(height) * bitmap.biBitCount);
}

void DirectShowOutputStream::SetupAudioInformation(unsigned samplesPerSecond, unsigned bitsPerSample,
                                                   unsigned channels) {
    isAudio_ = true;
    isVideo_ = false;
    video_ = {};
    audio_ = {};
    audio_.wFormatTag = WAVE_FORMAT_PCM;
    audio_.nChannels = static_cast<WORD>(channels);
    audio_.nSamplesPerSec = samplesPerSecond;
    audio_.wBitsPerSample = static_cast<WORD>(bitsPerSample);
    audio_.nBlockAlign = static_cast<WORD>(bitsPerSample * channels / 8);
    audio_.nAvgBytesPerSec = audio_.nBlockAlign * samplesPerSecond;
}

HRESULT DirectShowOutputStream::GetMediaType(int position, dshow::CMediaType* type) {
    if (position < 0) return E_INVALIDARG;
    if (position > 0 || (!isVideo_ && !isAudio_)) return VFW_S_NO_MORE_ITEMS;
    type->InitMediaType();
    type->SetTemporalCompression(false);
    if (isVideo_) {
        BYTE* format = type->AllocFormatBuffer(kVideoFormatBytes);
        if (!format) return E_OUTOFMEMORY;
        std::memcpy(format, &video_, sizeof video_);
        type->SetType(&MEDIATYPE_Video);
        type->SetFormatType(&FORMAT_VideoInfo);
        const GUID subtype = SubtypeOf(video_.bmiHeader);
        type->SetSubtype(&subtype);
        type->SetSampleSize(video_.bmiHeader.biSizeImage);
        return S_OK;
    }
    if (!type->SetFormat(&audio_, sizeof audio_)) return E_OUTOFMEMORY;
    type->SetType(&MEDIATYPE_Audio);
    type->SetSubtype(&MEDIASUBTYPE_PCM);
    type->SetFormatType(&FORMAT_WaveFormatEx);
    type->SetSampleSize(audio_.nChannels * audio_.wBitsPerSample * kAudioPacketBytes / 8);
    return S_OK;
}

HRESULT DirectShowOutputStream::CheckMediaType(const dshow::CMediaType* type) {
    if (isVideo_) {
        if (type->majortype != MEDIATYPE_Video || type->formattype != FORMAT_VideoInfo) return E_INVALIDARG;
        for (const VideoCode& video : kVideoCodes) {
            if (type->subtype == *video.subtype && (pixelFormat_ == 0 || pixelFormat_ == video.code))
                return S_OK;
        }
        return E_INVALIDARG;
    }
    if (isAudio_ && type->majortype == MEDIATYPE_Audio && type->formattype == FORMAT_WaveFormatEx &&
        type->subtype == MEDIASUBTYPE_PCM) {
        return S_OK;
    }
    return E_INVALIDARG;
}

HRESULT DirectShowOutputStream::SetMediaType(const dshow::CMediaType* type) {
    const HRESULT set = CSourceStream::SetMediaType(type);
    return FAILED(set) ? set : S_OK;
}

HRESULT DirectShowOutputStream::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
    if (!allocator || !request) return E_POINTER;
    if (isVideo_) {
        request->cBuffers = std::max(request->cBuffers, kLeastVideoPackets);
        request->cbBuffer = static_cast<long>(video_.bmiHeader.biSizeImage);
    } else if (isAudio_) {
        request->cBuffers = kAudioPackets;
        request->cbBuffer = kAudioPacketBytes;
    } else {
        return E_FAIL;
    }
    ALLOCATOR_PROPERTIES actual{};
    const HRESULT set = allocator->SetProperties(request, &actual);
    if (FAILED(set)) return set;
    return actual.cbBuffer < request->cbBuffer || actual.cBuffers < request->cBuffers ? E_FAIL : S_OK;
}

HRESULT DirectShowOutputStream::FillBuffer(IMediaSample* sample) {
    packet_ = sample;
    requested_.Set();
    // A stop must not wait for a client that has gone: it ends the stream here.
    while (!released_.Wait(20)) {
        DWORD command = 0;
        if (CheckRequest(&command)) {
            packet_ = nullptr;
            return S_FALSE;
        }
    }
    packet_ = nullptr;
    return endOfStream_ ? S_FALSE : S_OK;
}

IMediaSample* DirectShowOutputStream::WaitForPacket() {
    return requested_.Wait(kPacketWaitMs) ? packet_.load() : nullptr;
}

void DirectShowOutputStream::ReleasePacket() {
    released_.Set();
}

bool DirectShowOutputStream::SignalEndOfStream() {
    if (!WaitForPacket()) return false;
    endOfStream_ = true;
    ReleasePacket();
    return true;
}

DirectShowOutput::DirectShowOutput(IUnknown* outer, HRESULT* result)
    : CSource(L"", outer, CLSID_WMLibOutput, result) {
    const dshow::CAutoLock lock(stateLock_);
    stream_ = new (std::nothrow) DirectShowOutputStream(result, this);
    if (!stream_ && result) *result = E_OUTOFMEMORY;
}

}  // namespace wmlib
