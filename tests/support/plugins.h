// Loading the real modules and calling them.
#pragma once

#include <string>
#include <vector>

#include "libs/win/module.h"
#include "pluginhost/include/format_catalogue.h"
#include "pluginhost/include/vxfile.h"

namespace test {

// A module of the staged install, such as "rawavi.vxf", or one at a whole path. It stays loaded; a failure
// fails the test.
HMODULE LoadPlugin(std::string_view name);

// LoadAllFileDlls over the staged install, once.
void LoadHost();

// Copies the host and the named fakes or installed modules into `folder` (by default the scratch folder)
// and loads that copy, whose tables are its own. Call it with CALL_PLUGIN.
HMODULE LoadPrivateHost(std::initializer_list<std::string> modulePaths, const std::string& folder = "");

// Points `importer`'s calls of the module `dll` at `target`, such as a private host: a host finds only the
// plug-ins beside itself.
void PointImportsAt(HMODULE importer, const char* dll, HMODULE target);
// Points `importer`'s calls of one export of `dll` at `function`, such as one that notes them down first.
void ReplaceImport(HMODULE importer, const char* dll, const char* exportName, void* function);

// A file opened by one reader, called directly.
class ReadingFile : win::Pinned {
public:
    ReadingFile(std::string_view plugin, std::string_view path);
    ~ReadingFile();

    explicit operator bool() const { return result > 0; }
    // Empty when the reader refuses. Bytes written beyond the buffer fail the test.
    std::vector<uint8_t> ReadFrame(int frame, const ImageFormatStruct& format,
                                   ImageFormatStruct* delivered = nullptr) const;
    std::vector<uint8_t> ReadSamples(int first, int count, const AudioFormatStruct& format) const;
    // The offered format with this GUID; one without a GUID when there is none.
    ImageFormatStruct Offered(std::string_view guid) const;

    HMODULE module;
    void* handle = nullptr;
    int result = 0;  // of the opening call
    ReadingFileInfoStruct info;
};

}  // namespace test

// Calls a module's export by its declared type.
#define CALL_PLUGIN(module, name, ...) FIND_EXPORT(module, name)(__VA_ARGS__)
