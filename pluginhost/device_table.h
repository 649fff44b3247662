// The registered devices: one table for each kind, in order of priority.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "libs/win/module.h"
#include "pluginhost/include/vxfile.h"

namespace host {

struct Device {
    HMODULE module = nullptr;  // stays loaded until the process ends
    std::string fileName;
    InterfaceInfoStruct info;  // an effect module's identity too
    const char* closeExport = nullptr;
    bool isSink = false;

    bool Is(const char* id) const;
    bool Can(uint32_t anyCapability) const { return (info.Capabilities & anyCapability) != 0; }
    // All of `must` and, unless it is 0, some of `any`.
    bool Passes(uint32_t must, uint32_t any) const {
        return (info.Capabilities & must) == must && (!any || Can(any));
    }
    std::span<const char* const> Extensions() const;
};

struct DeviceTable : std::vector<Device> {
    template <typename Predicate>
    const Device* Find(Predicate matches, int skip = 0) const {
        for (const Device& device : *this) {
            if (matches(device) && skip-- == 0) return &device;
        }
        return nullptr;
    }

    const Device* FindId(const char* id) const;
    // The last device with both texts, else the first with the DeviceID.
    const Device* Resolve(const char* id, const char* iid) const;
};

// Sinks are among the players.
extern DeviceTable Readers, FileUtilities, Writers, Recorders, Players, Effects;

// Null when the converter library is not installed.
HMODULE ConverterLibrary();

// Writes into a caller's buffer of kIdLength characters, unless it is null.
void CopyId(char* buffer, const char* text);

template <typename Function, typename... Arguments>
int CallIfPresent(Function* function, Arguments... arguments) {
    return function ? function(arguments...) : 0;
}

}  // namespace host

// Calls a module's export; 0 when it has none.
#define CALL_EXPORT(module, name, ...) ::host::CallIfPresent(FIND_EXPORT(module, name), __VA_ARGS__)
