// Stands in for QuickTime's component manager: registers a codec component from the resource fork behind its
// library, opens instances, and answers the calls that a component makes of its host.
#include <windows.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "libs/quicktime/quicktime.h"
#include "libs/win/file.h"

namespace {

// Lets a test load a codec component and drive it without QuickTime. HostOpenComponent reads the
// library's resource fork, finds the name of the entry point, loads the library and sends the open
// call; HostCall sends others, and HostCloseComponent ends the instance. During these calls the
// component calls back into the exported functions for memory handles, its storage and its
// resources. Those share plain globals without a lock, so calls must not overlap between threads.
constexpr int16_t kResourceNotFound = -192;

// One object is both the registered component and its only instance; its address is the instance
// that the component gets.
struct Component {
    std::vector<qt::Resource> resources;
    media::Bytes library;  // the resources point into it
    HMODULE module = nullptr;
    qt::ComponentEntry entry = nullptr;
    qt::Handle storage = nullptr;
    std::string entryName;
};

// Holds each handle made and not yet disposed of, so that DisposeHandle can tell its own and a
// test can find leaks through HostLiveHandles.
std::set<qt::Handle> liveHandles;
const Component* openFile = nullptr;  // the component whose resource file is open
int16_t lastError = 0;
bool refuseFiles = false;

qt::Handle NewHandleOf(size_t size) {
    // A handle points to a pointer to the block. At least one zeroed byte is asked for, so that an
    // empty resource still has a block.
    auto* master = new char*(static_cast<char*>(std::calloc(std::max<size_t>(size, 1), 1)));
    liveHandles.insert(master);
    return master;
}

}  // namespace

extern "C" {

__declspec(dllexport) qt::Handle NewHandleClear(int32_t size) {
    return size < 0 ? nullptr : NewHandleOf(static_cast<size_t>(size));
}

__declspec(dllexport) void DisposeHandle(qt::Handle handle) {
    // Unknown handles and second disposals end here. The block is freed first, because its address
    // is read from the handle.
    if (!handle || !liveHandles.erase(handle)) return;
    std::free(*handle);
    delete handle;
}

__declspec(dllexport) qt::ComponentResult
    CallComponentFunctionWithStorage(qt::Handle storage, qt::ComponentParameters* params,
                                     qt::ComponentRoutine routine) {
    const qt::ParameterWord* p = params->params;
    return routine(storage, p[0], p[1], p[2], p[3], p[4], p[5]);
}

__declspec(dllexport) void SetComponentInstanceStorage(qt::ComponentInstance instance, qt::Handle storage) {
    static_cast<Component*>(instance)->storage = storage;
}

__declspec(dllexport) int16_t OpenComponentResFile(qt::ComponentInstance instance) {
    if (refuseFiles) return qt::kNoResourceFile;
    // One file is open at a time, and opening another replaces it. The 1 is a fixed reference
    // number that closing ignores.
    openFile = static_cast<Component*>(instance);
    return 1;
}

__declspec(dllexport) int16_t CloseComponentResFile(int16_t) {
    openFile = nullptr;
    return 0;
}

// A copy of the resource; the component owns it once it is detached.
__declspec(dllexport) qt::Handle Get1Resource(qt::OSType type, int16_t id) {
    const qt::Resource* resource = openFile ? qt::FindForkResource(openFile->resources, type, id) : nullptr;
    // Set on success too, so that ResError speaks of the latest lookup.
    lastError = resource ? 0 : kResourceNotFound;
    if (!resource) return nullptr;
    const qt::Handle handle = NewHandleOf(resource->data.size());
    std::memcpy(*handle, resource->data.data(), resource->data.size());
    return handle;
}

// Does nothing, because Get1Resource hands out copies that never belonged to the file.
__declspec(dllexport) void DetachResource(qt::Handle) {}

__declspec(dllexport) int16_t ResError() {
    return lastError;
}

// For tests: registers the component of `kind` ("imco" or "imdc") that the library's fork names and opens an
// instance. Null, with the reason in `result`, when it cannot.
__declspec(dllexport) Component* HostOpenComponent(const char* libraryPath, qt::OSType kind,
                                                   int32_t* result) {
    auto component = std::make_unique<Component>();
    *result = qt::Error::kParam;
    auto bytes = win::ReadWholeFile(libraryPath);
    if (!bytes) return nullptr;
    component->library = std::move(*bytes);
    const auto fork = qt::AppendedFork(component->library);
    auto resources = fork ? qt::ParseResourceFork(*fork) : std::nullopt;
    if (!resources) return nullptr;
    component->resources = std::move(*resources);
    for (const qt::Resource& thing : component->resources) {
        media::ByteReader fields(thing.data, std::endian::big);
        if (thing.type != qt::Code("thng") || fields.U32() != kind) continue;
        // The kind took the first four bytes, so this leads to offset 62, where the type and then
        // the number of the resource with the entry point's name stand.
        fields.Skip(58);  // to the platform entry's resource
        const qt::OSType entryType = fields.U32();
        const qt::Resource* entry = qt::FindForkResource(component->resources, entryType, fields.I16());
        if (!entry) return nullptr;
        // The last byte is left out of the name: 12 bytes give 11 characters.
        component->entryName = std::string(media::AsText(entry->data).substr(0, entry->data.size() - 1));
    }
    component->module = LoadLibraryA(libraryPath);
    component->entry = reinterpret_cast<qt::ComponentEntry>(
        reinterpret_cast<void*>(GetProcAddress(component->module, component->entryName.c_str())));
    if (!component->entry) return nullptr;
    qt::ComponentParameters open{.paramSize = sizeof(qt::ParameterWord), .what = qt::Selector::kOpen};
    // The instance goes in as the only parameter. There is no storage yet, so the call below
    // passes null for it; the component can set its own through SetComponentInstanceStorage.
    open.params[0] = reinterpret_cast<qt::ParameterWord>(component.get());
    *result = component->entry(&open, nullptr);
    return component.release();
}

__declspec(dllexport) const char* HostEntryName(const Component* component) {
    // The text belongs to the component and is gone after HostCloseComponent.
    return component->entryName.c_str();
}

__declspec(dllexport) qt::ComponentResult
    HostCall(Component* component, int16_t what, const qt::ParameterWord* words, int count) {
    // paramSize is in bytes, not words. Words beyond kMostParameters are not copied, and those not
    // given stay zero.
    qt::ComponentParameters params{.paramSize = static_cast<uint8_t>(count * sizeof(qt::ParameterWord)),
                                   .what = what};
    for (int i = 0; i < count && i < qt::kMostParameters; ++i) params.params[i] = words[i];
    return component->entry(&params, component->storage);
}

// Closes the instance and forgets the component.
__declspec(dllexport) qt::ComponentResult HostCloseComponent(Component* component) {
    qt::ComponentParameters close{.paramSize = sizeof(qt::ParameterWord), .what = qt::Selector::kClose};
    close.params[0] = reinterpret_cast<qt::ParameterWord>(component);
    // The component's code must still be loaded for this call, and the module handle must be read
    // before the object is deleted.
    const qt::ComponentResult result = component->entry(&close, component->storage);
    FreeLibrary(component->module);
    delete component;
    return result;
}

__declspec(dllexport) int HostLiveHandles() {
    return static_cast<int>(liveHandles.size());
}

__declspec(dllexport) void HostRefuseResourceFiles(int refuse) {
    refuseFiles = refuse != 0;
}

}  // extern "C"
