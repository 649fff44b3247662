// What the reading and writing graphs share: walking filters and pins, connecting two filters pin by pin,
// and handing a client's frames and sound to a push source with their times.
#pragma once

#include <dshow.h>

#include <string>
#include <vector>

#include "libs/win/com.h"
#include "wmlib/duration.h"
#include "wmlib/filters/push_source.h"
#include "wmlib/include/wmlib.h"

namespace wmlib {

inline constexpr int kMostFilters = 256, kMostPins = 256;

std::vector<win::ComPtr<IBaseFilter>> FiltersOf(IGraphBuilder* graph);
std::vector<win::ComPtr<IPin>> PinsOf(IBaseFilter* filter);
bool IsOutputPin(IPin* pin);
bool IsConnected(IPin* pin);

// Connects the first free output pin of `from` that connects directly to a free input pin of `to`:
// S_OK, or VFW_E_CANNOT_CONNECT.
HRESULT SpecialConnect(IGraphBuilder* graph, IBaseFilter* from, IBaseFilter* to);

// Connects a video source to `to` in the description's pixel format and row order, else in the first of
// UYVY, YUY2 and RGB of 24 and 32 bits (bottom-up, then top-down) that `to` takes, and records that in
// `info`. `info.m_PixelFormat` 0 stands for UYVY.
bool NegotiateVideo(IGraphBuilder* graph, DirectShowOutput& source, IBaseFilter* to, WMLib_FileInfo& info);

// The objects of a category of the device enumerator with their names in the ANSI code page (empty when
// they have none). Objects that cannot be made are left out.
struct NamedFilter {
    std::string name;
    win::ComPtr<IBaseFilter> filter;
};
enum class Listing { Done, NoDeviceEnumerator, NoCategoryEnumerator };
Listing CategoryFilters(REFCLSID category, std::vector<NamedFilter>& found);

// Stamps the packet that the client has filled as frame `info.m_NoFrames` and hands it on; counts it.
void DeliverFrame(DirectShowOutputStream& stream, WMLib_FileInfo& info);
// Copies `count` sample frames into the source's packets, stamped from `info.m_NoSamples`, and counts them.
// False when the graph asks for no packet in time.
bool DeliverSound(DirectShowOutputStream& stream, WMLib_FileInfo& info, const void* buffer, unsigned count);

}  // namespace wmlib
