// Another maker's plug-in, whose file name says what it offers: "<DeviceID>_<priority>_<capabilities>.vxf",
// or with "_<DeviceIID>" before the extension for another implementation than "family".
// It reads files that begin with its DeviceID, writes and records nothing, and is a sink.
#include "libs/media/path.h"
#include "libs/media/text.h"
#include "libs/win/file.h"
#include "libs/win/module.h"
#include "pluginhost/include/recording.h"
#include "pluginhost/include/sink.h"
#include "plugins/common/device.h"

namespace {

const plugin::DeviceDescription& Device() {
    static const std::string name(media::StemOf(win::ModulePath(win::ThisModule())));
    static const auto words = media::Split(name, '_');
    static const std::string id(words[0]);
    static const std::string iid(words.size() > 3 ? words[3] : "family");
    static const plugin::DeviceDescription device{id.c_str(),
                                                  iid.c_str(),
                                                  name.c_str(),
                                                  static_cast<int>(*media::ParseInteger(words[1])),
                                                  static_cast<uint32_t>(*media::ParseInteger(words[2])),
                                                  {"one", "two"},
                                                  {"First type", "Second type"}};
    return device;
}

int token;

// The device "held" answers its first question only once a file "go" lies beside it (or after a minute), so
// that a test can look at the program while it loads its plug-ins.
void WaitWhileHeld() {
    if (std::string_view(Device().id) != "held") return;
    const std::string go = media::JoinPath(media::FolderOf(win::ModulePath(win::ThisModule())), "go");
    for (int tries = 0; tries < 6000 && !win::FileExists(go); ++tries) Sleep(10);
}

}  // namespace

CORVEL_EXPORT int AVFILE_QueryInterfaceReading(InterfaceInfoStruct* info) {
    WaitWhileHeld();
    return Describe(Device(), info);
}
CORVEL_EXPORT int AVFILE_QueryInterfaceWriting(InterfaceInfoStruct* info) {
    return Describe(Device(), info);
}
CORVEL_EXPORT int AVFILE_QueryInterfaceSink(InterfaceInfoStruct* info) {
    return Describe(Device(), info);
}

CORVEL_EXPORT int AVFILE_QueryInterfaceRecording(InterfaceInfoStruct* info) {
    return std::string_view(Device().id) == "camera" && Describe(Device(), info);
}

CORVEL_EXPORT int AVFILE_SetRecordingSettings(SetSettingsStruct* settings) {
    settings->OutputImageFormat.Width = 352;
    return media::CopyText(settings->OutputImageFormat.Guid, "codec");
}

// Its own format is named for it. Its "dialog" is a file that says what it was shown for.
CORVEL_EXPORT int AVFILE_SetWritingSettings(SetSettingsStruct* settings) {
    if (!(settings->Flags & SettingsFlag::kShowDialog))
        return media::CopyText(settings->OutputImageFormat.Guid, Device().id);
    return win::WriteWholeFile("dialog", media::AsBytes(std::to_string(settings->InputImageFormat.Width)));
}

// Each question leaves a mark in "<DeviceID>.asked" of the working folder.
CORVEL_EXPORT int AVFILE_OpenFileForRead(void** handle, PluginPath* path) {
    *handle = &token;
    const std::string asked = std::string(Device().id) + ".asked";
    media::Bytes marks = win::ReadWholeFile(asked).value_or(media::Bytes{});
    marks.push_back('?');
    (void)win::WriteWholeFile(asked, marks);
    const auto bytes = win::ReadWholeFile(path->Text());
    return path->HasValidKey() && bytes && media::AsText(*bytes).starts_with(Device().id) ? 1 : -1;
}

CORVEL_EXPORT int AVFILE_OpenFileForWrite(void** handle, OpenFileForWriteStruct* request) {
    *handle = &token;
    return IsWhole(request) ? -1 : 0;
}

// With these it also stands in for a converter library.
CORVEL_EXPORT int AVFILE_OpenSinkPlaylist(void** handle, HMODULE sinkModule, OpenPlaylistStruct*) {
    *handle = sinkModule;
    return 1;
}

CORVEL_EXPORT int AVFILE_AddSegmentToPlaylist(void*, AddSegmentToPlaylistStruct*) {
    return 1;
}
