// What both DV output graphs are made of: filters created by class and added by name, and pins by their
// place among a filter's pins of one direction.
#pragma once

#include <dshow.h>

#include "libs/win/com.h"

namespace dv {

win::ComPtr<IBaseFilter> CreateFilter(REFCLSID clsid);
// Null when the filter cannot be created or added.
win::ComPtr<IBaseFilter> AddFilter(IGraphBuilder* graph, REFCLSID clsid, const wchar_t* name);
// The graph keeps pins alive; the pointer is counted all the same.
win::ComPtr<IPin> FindPin(IBaseFilter* filter, PIN_DIRECTION direction, int index);
HRESULT ConnectPins(IGraphBuilder* graph, IBaseFilter* from, int output, IBaseFilter* to, int input);
win::ComPtr<IGraphBuilder> CreateGraph();

}  // namespace dv
