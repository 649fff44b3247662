/*
 * Answers the calls that QuickTime makes to an image codec component. Each request enters through
 * ComponentEntry, RoutineOf turns its selector into a routine, and the host's
 * CallComponentFunctionWithStorage runs that routine with the storage and the unpacked parameters.
 * The host's functions are looked up at run time and kept for the life of the process. Open puts a
 * ZarnCodecGlobals into a handle, later calls reach it through GlobalsOf, and Close releases it.
 * The pixel conversion and the facts about the format come from ThisCodec.
 */
#include "qtcodecs/codec.h"

#include <windows.h>
#include <tlhelp32.h>

#include <cstring>
#include <new>

#include "plugins/board/coefficients/coefficients.h"

namespace qtcodec {
namespace {

using qt::ComponentResult;
using qt::Handle;
using qt::ParameterWord;

constexpr ComponentResult kVersion = 0x20001;

// The calls of QuickTime that a component makes, found in the process that loaded it.
struct HostCalls {
    ComponentResult (*CallComponentFunctionWithStorage)(Handle, qt::ComponentParameters*,
                                                        qt::ComponentRoutine);
    void (*SetComponentInstanceStorage)(qt::ComponentInstance, Handle);
    int16_t (*OpenComponentResFile)(qt::ComponentInstance);
    int16_t (*CloseComponentResFile)(int16_t);
    Handle (*Get1Resource)(qt::OSType, int16_t);
    void (*DetachResource)(Handle);
    int16_t (*ResError)();
    Handle (*NewHandleClear)(int32_t);
    void (*DisposeHandle)(Handle);

    // FindHost fills in either all the pointers or none, so one of them can speak for the set.
    explicit operator bool() const { return CallComponentFunctionWithStorage != nullptr; }
};

template <typename Function>
bool Find(HMODULE module, const char* name, Function& function) {
    // The function type is deduced from the member that receives the address, so each declaration
    // in HostCalls has to match the real signature.
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    return function != nullptr;
}

HostCalls FindHost() {
    // A process id of 0 means the current process.
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, 0);
    HostCalls calls{};
    if (snapshot == INVALID_HANDLE_VALUE) return calls;
    // Module32First fails unless dwSize is set beforehand.
    MODULEENTRY32 entry{.dwSize = sizeof entry};
    for (BOOL more = Module32First(snapshot, &entry); more; more = Module32Next(snapshot, &entry)) {
        const HMODULE module = entry.hModule;
        // A fresh set for each module, copied out only when complete, keeps functions of two
        // different modules from being mixed. The first module that exports all nine wins.
        HostCalls found{};
        const bool complete =
            Find(module, "CallComponentFunctionWithStorage", found.CallComponentFunctionWithStorage) &&
            Find(module, "SetComponentInstanceStorage", found.SetComponentInstanceStorage) &&
            Find(module, "OpenComponentResFile", found.OpenComponentResFile) &&
            Find(module, "CloseComponentResFile", found.CloseComponentResFile) &&
            Find(module, "Get1Resource", found.Get1Resource) &&
            Find(module, "DetachResource", found.DetachResource) &&
            Find(module, "ResError", found.ResError) &&
            Find(module, "NewHandleClear", found.NewHandleClear) &&
            Find(module, "DisposeHandle", found.DisposeHandle);
        if (complete) {
            calls = found;
            break;
        }
    }
    CloseHandle(snapshot);
    return calls;
}

const HostCalls& Host() {
    // The search runs once, at the first call, and its result is final: a failed search is not
    // repeated.
    static const HostCalls calls = FindHost();
    return calls;
}

ZarnCodecGlobals* GlobalsOf(Handle storage) {
    // A handle points to a pointer to the block, hence the extra dereference. A null handle gives
    // a null result.
    return storage ? reinterpret_cast<ZarnCodecGlobals*>(*storage) : nullptr;
}

void BuildTables(ZarnCodecGlobals& globals) {
    const CodecKind& codec = ThisCodec();
    // A codec without a registry key works without these tables, which then stay as Open created
    // them.
    if (!codec.registryKey) return;
    const board::Coefficients coefficients = board::LoadCoefficients(codec.registryKey);
    globals.yuvToRgb = coefficients.yuvToRgb;
    globals.rgbToYuv = coefficients.rgbToYuv;
    // Both sets of tables are built from the coefficients just stored in the globals, so those
    // have to be assigned first.
    globals.decode =
        media::board::BuildDecodeTables(globals.yuvToRgb, media::board::PixelOrder::Argb, codec.decodeShift);
    globals.encode = media::board::BuildEncodeTables(globals.rgbToYuv);
}

ComponentResult Open(Handle, ParameterWord instanceWord, ParameterWord, ParameterWord, ParameterWord,
                     ParameterWord, ParameterWord) {
    const HostCalls& host = Host();
    const auto instance = reinterpret_cast<qt::ComponentInstance>(instanceWord);
    const Handle storage = host.NewHandleClear(sizeof(ZarnCodecGlobals));
    if (!storage) return qt::Error::kMemoryFull;
    // The handle is raw memory, so the object is constructed in place. Close releases the block
    // without running a destructor, so no member may depend on one.
    auto* globals = new (*storage) ZarnCodecGlobals{};
    // Storing the handle before the steps that can fail gives Close something to release if one of
    // them does.
    host.SetComponentInstanceStorage(instance, storage);

    const int16_t file = host.OpenComponentResFile(instance);
    if (file == qt::kNoResourceFile) return qt::Error::kMemoryFull;
    // Get1Resource looks only in the current resource file, which is the one just opened.
    globals->codecInfo = host.Get1Resource(qt::Code("cdci"), 128);
    // A resource still attached to its file would be released when the file is closed. Once
    // detached, it belongs to this instance until Close.
    if (globals->codecInfo) host.DetachResource(globals->codecInfo);
    // The error is read before the file is closed, since that call can set a new one.
    const int16_t error = host.ResError();
    host.CloseComponentResFile(file);
    if (error != 0) return error;
    // Get1Resource can return null for a missing resource while ResError reports no error, so the
    // handle needs its own test.
    if (!globals->codecInfo) return qt::Error::kMemoryFull;
    BuildTables(*globals);
    return qt::Error::kNone;
}

ComponentResult Close(Handle storage, ParameterWord, ParameterWord, ParameterWord, ParameterWord,
                      ParameterWord, ParameterWord) {
    const HostCalls& host = Host();
    if (ZarnCodecGlobals* globals = GlobalsOf(storage)) {
        // This handle is stored inside the block that goes next, so it has to be released first.
        // It is null if Open stopped before loading it.
        if (globals->codecInfo) host.DisposeHandle(globals->codecInfo);
        host.DisposeHandle(storage);
    }
    return qt::Error::kNone;
}

ComponentResult CanDo(Handle, ParameterWord selector, ParameterWord, ParameterWord, ParameterWord,
                      ParameterWord, ParameterWord) {
    // The selector arrives widened to a parameter word. It is cut back to a signed 16-bit number
    // because the standard component selectors are negative.
    const auto what = static_cast<int16_t>(selector);
    return what >= qt::Selector::kVersion && what <= qt::Selector::kTrimImage;
}

ComponentResult Version(Handle, ParameterWord, ParameterWord, ParameterWord, ParameterWord, ParameterWord,
                        ParameterWord) {
    return kVersion;
}

// Serves selectors that are known but not supported. An unknown one gets no routine at all and
// ends as kParam in ComponentEntry.
ComponentResult Unimplemented(Handle, ParameterWord, ParameterWord, ParameterWord, ParameterWord,
                              ParameterWord, ParameterWord) {
    return qt::Error::kUnimplemented;
}

ComponentResult GetCodecInfo(Handle storage, ParameterWord infoWord, ParameterWord, ParameterWord,
                             ParameterWord, ParameterWord, ParameterWord) {
    auto* info = reinterpret_cast<qt::CodecInfo*>(infoWord);
    const ZarnCodecGlobals* globals = GlobalsOf(storage);
    if (!info || !globals || !globals->codecInfo) return qt::Error::kParam;
    // The caller gets its own copy, and the loaded resource stays with the instance for the next
    // call.
    std::memcpy(info, *globals->codecInfo, sizeof *info);
    return qt::Error::kNone;
}

// (source pixel map, source rectangle, depth, quality, result)
ComponentResult GetMaxCompressionSize(Handle, ParameterWord, ParameterWord rectWord, ParameterWord,
                                      ParameterWord, ParameterWord resultWord, ParameterWord) {
    const auto* rect = reinterpret_cast<const qt::Rect*>(rectWord);
    auto* result = reinterpret_cast<int32_t*>(resultWord);
    // The answer is four bytes for each pixel of the rectangle: 720 by 486 gives 1,399,680.
    if (!result || !rect) return qt::Error::kParam;
    *result = (rect->right - rect->left) * (rect->bottom - rect->top) * 4;
    return qt::Error::kNone;
}

ComponentResult PreCompress(Handle, ParameterWord paramsWord, ParameterWord, ParameterWord, ParameterWord,
                            ParameterWord, ParameterWord) {
    // The depth set here stays in the image description, where PreDecompress tests it when the
    // picture is read back.
    auto* params = reinterpret_cast<qt::CodecCompressParams*>(paramsWord);
    (*params->imageDescription)->depth = ThisCodec().compressedDepth;
    // BandCompress turns down a source of any other pixel size.
    params->capabilities->wantedPixelSize = 32;
    return qt::Error::kNone;
}

ComponentResult BandCompress(Handle storage, ParameterWord paramsWord, ParameterWord, ParameterWord,
                             ParameterWord, ParameterWord, ParameterWord) {
    auto* params = reinterpret_cast<qt::CodecCompressParams*>(paramsWord);
    if (params->srcPixMap.pixelSize != 32) return qt::Error::kCodec;
    qt::ImageDescription& description = **params->imageDescription;
    const ComponentResult result =
        ThisCodec().compress(*GlobalsOf(storage), description, params->srcPixMap, params->data);
    // The size describes the whole picture, so it is written only after the last band has
    // succeeded.
    if (result == qt::Error::kNone && (params->conditionFlags & qt::kLastBand)) {
        // The size follows from the dimensions and the depth alone, not from what the picture
        // contains.
        description.dataSize = static_cast<int32_t>(
            ThisCodec().compressedBytes(description.width, description.height, ThisCodec().compressedDepth));
        params->similarity = 0;
    }
    return result;
}

ComponentResult PreDecompress(Handle, ParameterWord paramsWord, ParameterWord, ParameterWord, ParameterWord,
                              ParameterWord, ParameterWord) {
    auto* params = reinterpret_cast<qt::CodecDecompressParams*>(paramsWord);
    // A depth that the codec does not know is refused here, before any band is decoded.
    if (!ThisCodec().acceptsDepth((*params->imageDescription)->depth)) return qt::Error::kCondition;
    params->capabilities->wantedPixelSize = 32;
    // Bands may be as small as one line and grow by single lines.
    params->capabilities->bandMin = 1;
    params->capabilities->bandInc = 1;
    return qt::Error::kNone;
}

ComponentResult BandDecompress(Handle storage, ParameterWord paramsWord, ParameterWord, ParameterWord,
                               ParameterWord, ParameterWord, ParameterWord) {
    auto* params = reinterpret_cast<qt::CodecDecompressParams*>(paramsWord);
    if (params->dstPixMap.pixelSize != 32) return qt::Error::kCodec;
    qt::ImageDescription& description = **params->imageDescription;
    const ComponentResult result =
        ThisCodec().decompress(*GlobalsOf(storage), description, params->data, params->dstPixMap);
    if (result == qt::Error::kNone && (params->conditionFlags & qt::kLastBand)) {
        // Uses the depth in the description, not compressedDepth as BandCompress does, because
        // stored data may have any depth that acceptsDepth allows.
        description.dataSize = static_cast<int32_t>(
            ThisCodec().compressedBytes(description.width, description.height, description.depth));
    }
    return result;
}

// (image description, data, buffer size, data procedure, result)
ComponentResult GetCompressedImageSize(Handle, ParameterWord descriptionWord, ParameterWord, ParameterWord,
                                       ParameterWord, ParameterWord resultWord, ParameterWord) {
    const auto description = reinterpret_cast<qt::ImageDescriptionHandle>(descriptionWord);
    auto* result = reinterpret_cast<int32_t*>(resultWord);
    if (!result || !description) return qt::Error::kParam;
    // The description alone gives the answer; the compressed data is not read.
    const qt::ImageDescription& d = **description;
    *result = static_cast<int32_t>(ThisCodec().compressedBytes(d.width, d.height, d.depth));
    return qt::Error::kNone;
}

// Returns null for a selector that this component does not know.
qt::ComponentRoutine RoutineOf(int16_t what) {
    switch (what) {
        case qt::Selector::kOpen: return Open;
        case qt::Selector::kClose: return Close;
        case qt::Selector::kCanDo: return CanDo;
        case qt::Selector::kVersion: return Version;
        case qt::Selector::kGetCodecInfo: return GetCodecInfo;
        case qt::Selector::kGetMaxCompressionSize: return GetMaxCompressionSize;
        case qt::Selector::kPreCompress: return PreCompress;
        case qt::Selector::kBandCompress: return BandCompress;
        case qt::Selector::kPreDecompress: return PreDecompress;
        case qt::Selector::kBandDecompress: return BandDecompress;
        case qt::Selector::kGetCompressedImageSize: return GetCompressedImageSize;
        case qt::Selector::kGetCompressionTime:
        case qt::Selector::kGetSimilarity:
        case qt::Selector::kTrimImage: return Unimplemented;
        default: return nullptr;
    }
}

}  // namespace
}  // namespace qtcodec

extern "C" qt::ComponentResult ComponentEntry(qt::ComponentParameters* params, qt::Handle storage) {
    if (!params) return qt::Error::kParam;
    // Answered before the host's functions are looked up, so it succeeds even when they cannot be
    // found.
    if (params->what == qt::Selector::kBusy) return qt::Error::kNone;
    const qt::ComponentRoutine routine = qtcodec::RoutineOf(params->what);
    // Without the host's functions there is no way to call the routine, so each request but kBusy
    // fails here.
    if (!routine || !qtcodec::Host()) return qt::Error::kParam;
    return qtcodec::Host().CallComponentFunctionWithStorage(storage, params, routine);
}

namespace {
HMODULE self = nullptr;
}

extern "C" BOOL DLLMain(HINSTANCE module, DWORD, LPVOID) {
    self = module;
    return TRUE;
}
