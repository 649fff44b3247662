/*
 * Loads the product's modules, calls their exports directly and redirects calls between them. A
 * redirected call is one whose entry in the importer's address table has been overwritten, which
 * affects that importer alone. ReadingFile opens its file and fetches `info` in the constructor;
 * its reads pass through a guarded buffer, and its destructor gives back what the constructor
 * obtained.
 */
#include "tests/support/plugins.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "libs/media/path.h"
#include "tests/support/folders.h"

namespace test {
namespace {

constexpr size_t kGuardSize = 64;
constexpr uint8_t kGuardByte = 0xA5;

// `read` must use this same `request`, because the buffer's address and size are filled in just
// before the call. For a size of 100 the buffer has 164 bytes, and the last 64 must still hold the
// guard value afterwards.
template <typename Request, typename Read>
media::Bytes ReadGuarded(Request& request, int size, Read read) {
    media::Bytes buffer(size + kGuardSize, kGuardByte);
    request.Buffer = buffer.data();
    request.BufferSize = size;
    const int result = read();
    EXPECT_EQ(std::count(buffer.begin() + size, buffer.end(), kGuardByte), kGuardSize)
        << "wrote past the buffer";
    // Cuts off the guard bytes, or everything when the call refused, so that an empty result means
    // refusal.
    buffer.resize(result > 0 ? size : 0);
    return buffer;
}

HMODULE Load(const std::string& path) {
    win::Module module = win::LoadModule(path);
    EXPECT_TRUE(module) << "can't load " << path;
    return module.Release();
}

}  // namespace

HMODULE LoadPlugin(std::string_view name) {
    // A colon marks a whole path: "C:\\fakes\\a.vxf" is used as it stands, while "rawavi.vxf" is
    // looked for in the staged install.
    return Load(name.find(':') != std::string_view::npos ? std::string(name) : Installed(name));
}

void LoadHost() {
    char ids[12][kIdLength] = {};
    LoadAllFileDlls(ids[0], ids[1], ids[2], ids[3], ids[4], ids[5], ids[6], ids[7], ids[8], ids[9], ids[10],
                    ids[11], "");
}

HMODULE LoadPrivateHost(std::initializer_list<std::string> modulePaths, const std::string& folder) {
    const std::string into = folder.empty() ? Scratch() : folder;
    // The modules are put in place before the host is loaded, so they are there whenever it looks
    // beside itself.
    for (const std::string& path : modulePaths)
        WriteBytes(media::JoinPath(into, media::FileNameOf(path)), ReadBytes(path));
    const std::string host = media::JoinPath(into, "private_host.dll");
    WriteBytes(host, ReadBytes(Installed("vxfile.dll")));
    return Load(host);
}

namespace {

// The import address entries of `importer` for `dll`, each with the name of the export it holds.
template <typename Visit>
void ForEachImport(HMODULE importer, const char* dll, Visit visit) {
    auto* const base = reinterpret_cast<char*>(importer);
    const auto* headers =
        reinterpret_cast<IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const auto* imports = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(
        base + headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress);
    while (imports->Name && _stricmp(base + imports->Name, dll) != 0) ++imports;
    ASSERT_NE(imports->Name, 0u) << dll;
    auto* entry = reinterpret_cast<FARPROC*>(base + imports->FirstThunk);
    // Two parallel tables: one still has the names, the other has the addresses that the loader
    // filled in. They are stepped together, so `entry` belongs to `name`.
    for (auto* name = reinterpret_cast<uintptr_t*>(base + imports->OriginalFirstThunk); *name;
         ++name, ++entry) {
        visit(reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + *name)->Name, *entry);
    }
}

void Overwrite(FARPROC& entry, FARPROC function) {
    DWORD protection = 0;
    VirtualProtect(&entry, sizeof entry, PAGE_READWRITE, &protection);
    entry = function;
}

}  // namespace

void PointImportsAt(HMODULE importer, const char* dll, HMODULE target) {
    // `target` must export every name that `importer` takes from `dll`; for a missing one
    // GetProcAddress gives null, which would become the entry.
    ForEachImport(importer, dll,
                  [&](const char* name, FARPROC& entry) { Overwrite(entry, GetProcAddress(target, name)); });
}

void ReplaceImport(HMODULE importer, const char* dll, const char* exportName, void* function) {
    bool found = false;
    ForEachImport(importer, dll, [&](const char* name, FARPROC& entry) {
        if (std::strcmp(name, exportName) != 0) return;
        Overwrite(entry, reinterpret_cast<FARPROC>(function));
        found = true;
    });
    // A misspelt export would otherwise leave the real function in place without a word.
    EXPECT_TRUE(found) << exportName;
}

ReadingFile::ReadingFile(std::string_view plugin, std::string_view path) : module(LoadPlugin(plugin)) {
    PluginPath keyed(path);
    result = CALL_PLUGIN(module, AVFILE_OpenFileForRead, &handle, &keyed);
    if (result > 0) {
        EXPECT_GT(EXAVFILE_GetReadingFileInfo(module, handle, &info), 0);
    }
}

ReadingFile::~ReadingFile() {
    if (result <= 0) return;
    // The formats are released while the handle is still open, since this call takes it too.
    EXAVFILE_ReleaseFormatsFromGetReadingFileInfo(module, handle, &info);
    EXPECT_GT(EXAVFILE_CloseReadingFile(module, handle), 0);
}

media::Bytes ReadingFile::ReadFrame(int frame, const ImageFormatStruct& format,
                                    ImageFormatStruct* delivered) const {
    ReadImageFrameStruct request{.Frame = frame, .Requested = format};
    auto pixels = ReadGuarded(request, format.ImageSize,
                              [&] { return EXAVFILE_ReadImageFrame(module, handle, &request); });
    if (delivered) *delivered = request.Delivered;
    return pixels;
}

media::Bytes ReadingFile::ReadSamples(int first, int count, const AudioFormatStruct& format) const {
    ReadAudioSamplesStruct request{.FirstSample = first, .SampleCount = count, .Requested = format};
    // 480 samples with a BlockAlign of 4 ask for 1920 bytes.
    return ReadGuarded(request, count * format.BlockAlign,
                       [&] { return EXAVFILE_ReadAudioSamples(module, handle, &request); });
}

ImageFormatStruct ReadingFile::Offered(std::string_view guid) const {
    for (const ImageFormatStruct& format : FormatList(info.ImageFormats, info.ImageFormatCount)) {
        if (format.Is(guid)) return format;
    }
    return {};
}

}  // namespace test
