#include "wmlib/graph_tools.h"

#include <algorithm>
#include <cstring>

namespace wmlib {

std::vector<win::ComPtr<IBaseFilter>> FiltersOf(IGraphBuilder* graph) {
    std::vector<win::ComPtr<IBaseFilter>> filters;
    win::ComPtr<IEnumFilters> list;
    if (!graph || FAILED(graph->EnumFilters(&list))) return filters;
    while (filters.size() < kMostFilters) {
        win::ComPtr<IBaseFilter> filter;
        if (list->Next(1, &filter, nullptr) != S_OK) break;
        filters.push_back(std::move(filter));
    }
    return filters;
}

std::vector<win::ComPtr<IPin>> PinsOf(IBaseFilter* filter) {
    std::vector<win::ComPtr<IPin>> pins;
    win::ComPtr<IEnumPins> list;
    if (!filter || FAILED(filter->EnumPins(&list))) return pins;
    while (pins.size() < kMostPins) {
        win::ComPtr<IPin> pin;
        if (list->Next(1, &pin, nullptr) != S_OK) break;
        pins.push_back(std::move(pin));
    }
    return pins;
}

bool IsOutputPin(IPin* pin) {
    PIN_DIRECTION direction = PINDIR_INPUT;
    return SUCCEEDED(pin->QueryDirection(&direction)) && direction == PINDIR_OUTPUT;
}

bool IsConnected(IPin* pin) {
    win::ComPtr<IPin> other;
    return pin->ConnectedTo(&other) == S_OK;
}

HRESULT SpecialConnect(IGraphBuilder* graph, IBaseFilter* from, IBaseFilter* to) {
    const auto outputs = PinsOf(from);
    const auto inputs = PinsOf(to);
    for (const auto& output : outputs) {
        if (!IsOutputPin(output.Get()) || IsConnected(output.Get())) continue;
        for (const auto& input : inputs) {
            if (IsOutputPin(input.Get()) || IsConnected(input.Get())) continue;
            if (SUCCEEDED(graph->ConnectDirect(output.Get(), input.Get(), nullptr))) return S_OK;
        }
    }
    return VFW_E_CANNOT_CONNECT;
}

bool NegotiateVideo(IGraphBuilder* graph, DirectShowOutput& source, IBaseFilter* to, WMLib_FileInfo& info) {
    if (info.m_PixelFormat == WMLib_NoPixelFormat) info.m_PixelFormat = WMLib_Uyvy;
    const int height = info.m_Height;
    const auto tryFormat = [&](uint8_t code, int declaredHeight) {
        source.Stream().SetupVideoInformation(code, info.m_Width, declaredHeight, info.m_Rate, info.m_Scale);
        return SUCCEEDED(SpecialConnect(graph, &source, to));
    };
    const bool rgb = info.m_PixelFormat == WMLib_Rgb24 || info.m_PixelFormat == WMLib_Rgb32;
    if (tryFormat(info.m_PixelFormat, rgb && !info.m_BottomUp ? -height : height)) return true;
    const struct {
        uint8_t code;
        bool bottomUp;
    } fallbacks[] = {{WMLib_Uyvy, false},  {WMLib_Yuy2, false}, {WMLib_Rgb24, true},
                     {WMLib_Rgb24, false}, {WMLib_Rgb32, true}, {WMLib_Rgb32, false}};
    for (const auto& fallback : fallbacks) {
        const bool yuv = fallback.code == WMLib_Uyvy || fallback.code == WMLib_Yuy2;
        if (!tryFormat(fallback.code, yuv || fallback.bottomUp ? height : -height)) continue;
        info.m_PixelFormat = fallback.code;
        info.m_BottomUp = fallback.bottomUp;
        return true;
    }
    return false;
}

Listing CategoryFilters(REFCLSID category, std::vector<NamedFilter>& found) {
    win::ComPtr<ICreateDevEnum> devices;
    win::ComPtr<IEnumMoniker> monikers;
    if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                                reinterpret_cast<void**>(devices.GetAddressOf()))))
        return Listing::NoDeviceEnumerator;
    const HRESULT listed =
        devices->CreateClassEnumerator(category, monikers.GetAddressOf(), CDEF_BYPASS_CLASS_MANAGER);
    if (FAILED(listed)) return Listing::NoCategoryEnumerator;
    if (listed != S_OK || !monikers) return Listing::Done;  // an empty category
    for (win::ComPtr<IMoniker> moniker;
         monikers->Next(1, moniker.ReleaseAndGetAddressOf(), nullptr) == S_OK;) {
        NamedFilter entry;
        if (FAILED(moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter,
                                         reinterpret_cast<void**>(entry.filter.GetAddressOf()))))
            continue;
        win::ComPtr<IPropertyBag> bag;
        VARIANT name;
        VariantInit(&name);
        if (SUCCEEDED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag,
                                             reinterpret_cast<void**>(bag.GetAddressOf()))) &&
            SUCCEEDED(bag->Read(L"FriendlyName", &name, nullptr)) && name.vt == VT_BSTR) {
            char narrow[MAX_PATH] = {};
            WideCharToMultiByte(CP_ACP, 0, name.bstrVal, -1, narrow, MAX_PATH, nullptr, nullptr);
            entry.name = narrow;
        }
        VariantClear(&name);
        found.push_back(std::move(entry));
    }
    return Listing::Done;
}

void DeliverFrame(DirectShowOutputStream& stream, WMLib_FileInfo& info) {
    IMediaSample* packet = stream.GetPacket();
    if (!packet || info.m_Rate == 0) return;
    const int64_t frame = info.m_NoFrames;
    REFERENCE_TIME start = frame * info.m_Scale * kUnits / info.m_Rate;
    REFERENCE_TIME stop = (frame + 1) * info.m_Scale * kUnits / info.m_Rate;
    ++info.m_NoFrames;
    packet->SetMediaTime(&start, &stop);
    packet->SetTime(&start, &stop);
    stream.ReleasePacket();
    info.m_VideoDuration = stop;
}

bool DeliverSound(DirectShowOutputStream& stream, WMLib_FileInfo& info, const void* buffer, unsigned count) {
    const unsigned blockBytes = info.m_NoChannels * info.m_BitsPerSample / 8;
    if (count == 0) return true;
    if (blockBytes == 0 || info.m_SampleRate == 0 || !buffer) return false;
    const auto* from = static_cast<const uint8_t*>(buffer);
    while (count > 0) {
        IMediaSample* packet = stream.WaitForPacket();
        BYTE* data = nullptr;
        if (!packet || FAILED(packet->GetPointer(&data)) || !data) return false;
        const unsigned frames =
            std::min<unsigned>(static_cast<unsigned>(packet->GetSize()) / blockBytes, count);
        if (frames == 0) return false;
        REFERENCE_TIME start = int64_t{info.m_NoSamples} * kUnits / info.m_SampleRate;
        info.m_NoSamples += frames;
        REFERENCE_TIME stop = int64_t{info.m_NoSamples} * kUnits / info.m_SampleRate;
        packet->SetMediaTime(&start, &stop);
        packet->SetTime(&start, &stop);
        packet->SetActualDataLength(static_cast<long>(frames * blockBytes));
        std::memcpy(data, from, size_t{frames} * blockBytes);
        from += size_t{frames} * blockBytes;
        count -= frames;
        stream.ReleasePacket();
    }
    return true;
}

}  // namespace wmlib
