// What every kind of device plug-in does at its C boundary.
#pragma once

#include <memory>
#include <vector>

#include "callback/include/text_table.h"
#include "pluginhost/include/device.h"

namespace plugin {

// Runs the body of an export: an exception becomes the result 0.
template <typename Body>
int Guarded(Body body) noexcept {
    try {
        return body();
    } catch (...) {
        return 0;
    }
}

struct DeviceDescription {
    const char* id;
    const char* iid;
    const char* name;
    int priority;
    uint32_t capabilities;
    std::vector<const char*> extensions;
    std::vector<const char*> extensionDescriptions;

    int missingHandleResult = 0;            // of the information and closing calls
    void (*reportShortRecord)() = nullptr;  // for the query and settings calls
    // Null, or whether an output format's extra data is what the settings call attaches.
    bool (*recognisesExtra)(const ImageFormatStruct&) = nullptr;

    // As IsWhole, but tells the user if the device does.
    template <typename Record>
    bool Accepts(const Record* record) const {
        if (!IsWhole(record) && reportShortRecord) reportShortRecord();
        return IsWhole(record);
    }
};

// Answers a query export. `device` must outlive the module's close call.
int Describe(const DeviceDescription& device, InterfaceInfoStruct* info);

// The record and its four formats are at least as large as we know them.
bool IsWholeSettings(const SetSettingsStruct* settings);

// Answers a release export of the settings calls: frees the extra data of both output formats.
int ReleaseOutputFormats(SetSettingsStruct* settings);

// Base of what an opening call hands out. The tag tells a reader's handle from a writer's.
template <typename Self, uint32_t kTag>
class OpenObject {
public:
    OpenObject() = default;
    OpenObject(const OpenObject&) = delete;
    OpenObject& operator=(const OpenObject&) = delete;
    virtual ~OpenObject() = default;

    // Null for a null handle, or one of another kind.
    static Self* From(void* handle) {
        auto* object = static_cast<OpenObject*>(handle);
        return object && object->tag_ == kTag ? static_cast<Self*>(object) : nullptr;
    }

    // Answers an opening call with the object that `open` makes, or 0 when it makes none.
    template <typename Open>
    static int HandOut(void** handle, Open open) {
        if (!handle) return 0;
        *handle = nullptr;
        return Guarded([&] { return (*handle = static_cast<OpenObject*>(open().release())) != nullptr; });
    }

    template <typename Result>
    static int Call(void* handle, Result (Self::*method)()) {
        Self* self = From(handle);
        return self ? Guarded([&] { return (self->*method)(); }) : 0;
    }

    template <typename Result, typename Parameter, typename Record>
    static int Call(void* handle, Result (Self::*method)(Parameter&), Record* record) {
        Self* self = From(handle);
        return self && IsWhole(record) ? Guarded([&] { return (self->*method)(*record); }) : 0;
    }

    // Answers a release call for something that the object keeps anyway.
    template <typename Record>
    static int Accept(void* handle, const Record* record) {
        return From(handle) && IsWhole(record);
    }

private:
    const uint32_t tag_ = kTag;
};

}  // namespace plugin
