// The system's video capture devices, among which are its DV cameras and decks. A "DV port" setting is an
// index into this list. For the thread that made it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "libs/win/com.h"

namespace dv {

class DVDeviceList {
public:
    // True when there is any device.
    bool Enumerate();
    void Add(win::ComPtr<IMoniker> device) { devices_.push_back(std::move(device)); }
    void Clear() { devices_.clear(); }

    int Count() const { return static_cast<int>(devices_.size()); }
    int LastIndex() const { return Count() - 1; }
    // Null when there is no such device.
    win::ComPtr<IMoniker> At(int index) const;
    // A port beyond the list, or below it, pulled back to the last device; while the list is empty, the port
    // as it is.
    int ClampPort(int port) const;
    // Whether the device is among those listed: the same device, whatever index it has now.
    bool Lists(IMoniker& device) const;

    // Nothing when the device does not answer, as when it has no tape.
    std::optional<bool> IsDeviceNTSC(int index) const;
    // The tape's standard and write protection. A device without a transport leaves the text as it is.
    bool Describe(int index, std::string& text) const;

private:
    win::ComApartment apartment_;
    std::vector<win::ComPtr<IMoniker>> devices_;
};

}  // namespace dv
