/*
 * Builds DirectShow graphs from in-process filters and finds pins by direction and position.
 * Failed creations and lookups come back as null, which FindPin accepts as a filter and
 * ConnectPins turns into VFW_E_NOT_FOUND.
 */
#include "plugins/dv/common/filter_graph.h"

namespace dv {

win::ComPtr<IBaseFilter> CreateFilter(REFCLSID clsid) {
    win::ComPtr<IBaseFilter> filter;
    CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                     reinterpret_cast<void**>(filter.GetAddressOf()));
    return filter;
}

win::ComPtr<IBaseFilter> AddFilter(IGraphBuilder* graph, REFCLSID clsid, const wchar_t* name) {
    auto filter = CreateFilter(clsid);
    if (!filter || FAILED(graph->AddFilter(filter.Get(), name))) return nullptr;
    return filter;
}

win::ComPtr<IPin> FindPin(IBaseFilter* filter, PIN_DIRECTION direction, int index) {
    win::ComPtr<IEnumPins> pins;
    if (!filter || FAILED(filter->EnumPins(pins.GetAddressOf()))) return nullptr;
    // Next overwrites the pointer, so the pin of the previous round is released first; otherwise
    // each round would leak a reference.
    for (win::ComPtr<IPin> pin; pins->Next(1, pin.ReleaseAndGetAddressOf(), nullptr) == S_OK;) {
        PIN_DIRECTION its;
        // The index falls only on pins of the wanted direction. With pins in, out, out and index
        // 1, the input leaves it alone, the first output lowers it to 0 and the second is
        // returned.
        if (SUCCEEDED(pin->QueryDirection(&its)) && its == direction && index-- == 0) return pin;
    }
    return nullptr;
}

HRESULT ConnectPins(IGraphBuilder* graph, IBaseFilter* from, int output, IBaseFilter* to, int input) {
    const auto out = FindPin(from, PINDIR_OUTPUT, output);
    const auto in = FindPin(to, PINDIR_INPUT, input);
    if (!out || !in) return VFW_E_NOT_FOUND;
    return graph->Connect(out.Get(), in.Get());
}

win::ComPtr<IGraphBuilder> CreateGraph() {
    win::ComPtr<IGraphBuilder> graph;
    CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                     reinterpret_cast<void**>(graph.GetAddressOf()));
    return graph;
}

}  // namespace dv
