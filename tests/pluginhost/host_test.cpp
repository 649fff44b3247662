#include <gtest/gtest.h>

#include "callback/include/ini.h"
#include "callback/texts/plugin_host.h"
#include "libs/media/text.h"
#include "libs/win/file.h"
#include "pluginhost/include/sink.h"
#include "tests/support/folders.h"
#include "tests/support/messages.h"
#include "tests/support/plugins.h"

namespace {

using Names = std::vector<std::string>;
using namespace std::string_literals;

// The host and its plug-ins lie in a folder of their own, not the current one, where a plug-in loaded by its
// bare name would also be found.
std::string InModules(std::string_view name = "") {
    return test::Scratch("modules\\").append(name);
}

class Host : public testing::Test {
protected:
    Host() { EXPECT_TRUE(CreateDirectoryA(InModules().c_str(), nullptr)); }

    // Each name is a copy of the fake: "<DeviceID>_<priority>_<capabilities>.vxf".
    void Start(const Names& plugins, const char* commandLine = "") {
        for (const std::string& name : plugins)
            test::WriteBytes(InModules(name), test::ReadBytes(test::Fake("host_devices.vxf")));
        host = test::LoadPrivateHost({}, InModules());
        auto& d = defaults;
        for (auto& text : d) media::CopyText(text, kNoDevice);
        CALL_PLUGIN(host, LoadAllFileDlls, d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8], d[9], d[10],
                    d[11], commandLine);
    }

    Names Readers() {
        Names ids;
        char id[kIdLength], iid[kIdLength], name[kIdLength];
        while (CALL_PLUGIN(host, FILE_GetDeviceIDReading, 3, id, iid, name, static_cast<int>(ids.size())))
            ids.emplace_back(id);
        return ids;
    }

    // The DeviceID of the reader that opened the file.
    std::string Open(const char* wantedId, const std::string& file) {
        char id[kIdLength], iid[kIdLength];
        media::CopyText(id, wantedId);
        PluginPath path(file);
        CALL_PLUGIN(host, EXAVFILE_OpenFileForRead, id, iid, &module, &handle, nullptr, nullptr, nullptr,
                    nullptr, &path, nullptr, nullptr, 0);
        return id;
    }

    HMODULE host = nullptr;
    HMODULE module = nullptr;
    void* handle = nullptr;
    char defaults[12][kIdLength] = {};
};

TEST_F(Host, SortsDevicesByPriorityAndForgetsThemAtClose) {
    const std::string forced = "81a9a050-C86F-11D0-8FF8-00A024D249D0";
    Start({"a_3_2.vxf", "b_3_2.vxf", "c_7_10.vxf", "d_0_2.vxf", "e_6_2.vxf", forced + "_0_2.vxf"});
    EXPECT_EQ(Readers(), (Names{"e", forced, "a", "b", "d", "c"}));
    EXPECT_STREQ(defaults[10], forced.c_str()) << "the first writer with an odd priority";
    EXPECT_STREQ(defaults[8], kNoDevice);

    EXPECT_TRUE(CALL_PLUGIN(host, EXAVFILE_FindWritingDevice, "A"));
    EXPECT_FALSE(CALL_PLUGIN(host, FILE_FindImplementationIdWriting, 2, "A", nullptr));

    CALL_PLUGIN(host, FILE_CloseAllFileDlls);
    EXPECT_EQ(Readers(), Names{});
}

TEST_F(Host, SkipsABrokenPluginAndLogsItOnRequest) {
    test::WriteBytes(InModules("broken.vxf"), media::AsBytes("MZ, and nothing behind it"));
    Start({"good_1_2.vxf"}, "-l");
    EXPECT_EQ(Readers(), Names{"good"});
    EXPECT_STREQ(OpenIni()->GetString("TechSupport_VXFFilesLoaded", "1"), "broken.vxf");
    EXPECT_STREQ(OpenIni()->GetString("TechSupport_VXFFilesLoaded", "2"), "good_1_2.vxf");
}

TEST_F(Host, RefusesDevicesBeyondTheTable) {
    Names plugins;
    for (int i = 0; i < kMostDevices + 2; ++i) plugins.push_back(media::Format("d%02d_0_2.vxf", i));
    Start(plugins);
    EXPECT_EQ(std::ssize(Readers()), kMostDevices);
}

TEST_F(Host, FallsBackFromTheDeviceIdToTheExtension) {
    Start({"a_2_2.vxf", "b_1_2.vxf"});
    for (const char* name : {"clip.TWO", "clip.other"}) test::WriteBytes(name, media::AsBytes("b"));

    EXPECT_EQ(Open("unknown", "clip.TWO"), "b");
    DeleteFileA("a.asked");
    EXPECT_EQ(Open("a", "clip.TWO"), "b") << "a reader's -1 is a refusal";
    EXPECT_EQ(test::ReadBytes("a.asked").size(), 1u) << "a reader that refused is not asked again";
    EXPECT_EQ(Open("B", "clip.other"), "b");
    EXPECT_EQ(Open("a", "clip.other"), "");
    EXPECT_TRUE(!module && !handle);
}

TEST_F(Host, PassesAWritersAnswerOn) {
    Start({"a_1_2.vxf"});
    OpenFileForWriteStruct request;
    EXPECT_EQ(CALL_PLUGIN(host, EXAVFILE_OpenFileForWrite, "a", "", &module, &handle, &request), -1);
    EXPECT_TRUE(module && handle);
    request.Size -= 1;
    EXPECT_EQ(CALL_PLUGIN(host, EXAVFILE_OpenFileForWrite, "a", "", &module, &handle, &request), 0);
    EXPECT_TRUE(!module && !handle);

    char iid[kIdLength] = "";
    SetSettingsStruct settings;
    EXPECT_EQ(CALL_PLUGIN(host, EXAVFILE_SetWritingSettings, "a", iid, &settings), 1);
    EXPECT_STREQ(iid, "family");
    EXPECT_EQ(settings.OutputImageFormat.Scale, 1);
}

// Two implementations of one device: the one that is named is used, whatever their priorities.
TEST_F(Host, AnImplementationIdPicksItsOwnDevice) {
    Start({"a_3_2_x.vxf", "a_1_2_y.vxf"});
    for (const char* iid : {"x", "Y"}) {
        OpenFileForWriteStruct request;
        CALL_PLUGIN(host, EXAVFILE_OpenFileForWrite, "a", iid, &module, &handle, &request);
        const std::string own = InModules(media::Format("a_%d_2_%s.vxf", *iid == 'x' ? 3 : 1, iid));
        EXPECT_TRUE(media::EqualNoCase(win::ModulePath(module), own)) << win::ModulePath(module);
    }
}

TEST_F(Host, BuildsTheFileDialogsFilter) {
    Start({"a_1_2.vxf", "b_1_1.vxf"});
    std::string filter(kFilesFilterLength, '?');
    CALL_PLUGIN(host, FILE_MakeFilesFilter, 2, 0, filter.data());
    EXPECT_EQ(filter.substr(0, filter.find('?')),
              "All Media\0*.one;*.two\0First type\0*.one\0Second type\0*.two\0\0"s);
}

TEST_F(Host, OnAFirstRunMatchesTheWriterToTheRecorder) {
    ASSERT_TRUE(OpenIni()->SetInt("Start-up", "Writes settings first", 1));
    const test::Messages messages;
    Start({"camera_0_2.vxf", "codec_1_2.vxf", "other_3_2.vxf"});
    EXPECT_STREQ(defaults[10], "codec");
    EXPECT_EQ(messages.Count(Text::ConfirmHardware), 1);
    EXPECT_EQ(media::AsText(test::ReadBytes("dialog")), "352");
}

TEST_F(Host, RegistersNoSinkWithoutTheConverter) {
    Start({"screen_0_2.vxf"});
    EXPECT_FALSE(CALL_PLUGIN(host, EXAVFILE_FindPlaylistDevice, "screen"));
}

TEST_F(Host, PlaysASinkThroughTheConverter) {
    Start({"screen_0_2.vxf", kConverterLibraryName});
    OpenPlaylistStruct request;
    ASSERT_TRUE(
        CALL_PLUGIN(host, EXAVFILE_OpenPlaylist, defaults[2], defaults[3], &module, &handle, &request));
    EXPECT_EQ(win::ModulePath(module), InModules(kConverterLibraryName));
    EXPECT_EQ(win::ModulePath(static_cast<HMODULE>(handle)), InModules("screen_0_2.vxf"));

    PlaylistInfoStruct info;
    unsigned isSink = 0;
    ASSERT_TRUE(CALL_PLUGIN(host, EXAVFILE_GetPlaylistInfo, module, handle, &info, &isSink));
    EXPECT_EQ(isSink, 1U);
    EXPECT_STREQ(info.ImageFormats[0].Guid, FormatId::kRgba);
    EXPECT_EQ(CALL_PLUGIN(host, EXAVFILE_SetBackgroundFile, module, handle, nullptr), -1);

    const test::Messages messages;
    AddSegmentToPlaylistStruct segment{.Start = -1};
    EXPECT_EQ(CALL_PLUGIN(host, EXAVFILE_AddSegmentToPlaylist, module, handle, &segment), 1);
    EXPECT_EQ(messages.Count(Text::SegmentOutOfRange), 2);
}

TEST_F(Host, FindsAndDeletesAFileByTheDevicesExtensions) {
    Start({"a_1_2.vxf"});
    test::WriteBytes("clip.two", {});
    PluginPath path(test::Scratch("clip"));
    EXPECT_TRUE(CALL_PLUGIN(host, EXAVFILE_Exist, "a", "", &path));
    EXPECT_EQ(path.Text(), test::Scratch("clip.two"));
    EXPECT_TRUE(path.HasValidKey());

    const std::string folder = test::Scratch();
    const char* folders[] = {folder.c_str(), nullptr};
    GetTempFileNameStruct name{.Directories = folders, .Name = "clip", .SourceName = "C:\\take1.avi"};
    ASSERT_TRUE(CALL_PLUGIN(host, EXAVFILE_GetTempFileName, "a", "", &name));
    EXPECT_TRUE(std::string_view(name.Name).starts_with("VXL") &&
                std::string_view(name.Name).ends_with("take1.one"));
    // The name after the one just given is taken too: the next is tried in its turn.
    const unsigned given = std::stoul(std::string(name.Name).substr(3));
    const std::string taken = media::Format("VXL%utake1.one", given + 1);
    test::WriteBytes(taken, {});
    GetTempFileNameStruct again{.Directories = folders, .Name = "clip", .SourceName = "C:\\take1.avi"};
    ASSERT_TRUE(CALL_PLUGIN(host, EXAVFILE_GetTempFileName, "a", "", &again));
    EXPECT_NE(again.Name, taken);
    EXPECT_FALSE(win::FileExists(test::Scratch(again.Name))) << again.Name;

    path.Assign(test::Scratch("clip"));
    EXPECT_TRUE(CALL_PLUGIN(host, EXAVFILE_DeleteFile, "a", "", &path));
    EXPECT_FALSE(win::FileExists("clip.two"));
}

TEST_F(Host, FileUtilitiesWorkWithNoPlugin) {
    Start({});
    EXPECT_TRUE(CALL_PLUGIN(host, EXAVFILE_CreateDirectory, "", "", test::Scratch("a\\b\\c\\").c_str()));
    EXPECT_TRUE(win::FolderExists("a\\b\\c"));

    test::WriteBytes("file", {});
    const test::Messages messages;
    EXPECT_FALSE(CALL_PLUGIN(host, EXAVFILE_CreateDirectory, "", "", test::Scratch("file\\below").c_str()));
    EXPECT_EQ(messages.Count(Text::DirectoryNameTaken), 1);

    GetTempFileNameStruct name{.Name = "my.clip.wav"};
    EXPECT_TRUE(CALL_PLUGIN(host, EXAVFILE_GetTempFileName, "", "", &name));
    EXPECT_STREQ(name.Name, "my.clip.wav");

    char drive[kPathLength] = "";
    GetTempFileDirectoryStruct request{.Directory = drive, .Mode = DirectoryChoice::FirstFixedDrive};
    EXPECT_TRUE(CALL_PLUGIN(host, EXAVFILE_GetTempFileDirectory, "", "", &request));
    EXPECT_STREQ(drive, "C:\\");
    drive[0] = 'Z';
    request.Mode = DirectoryChoice::NextFixedDrive;
    EXPECT_FALSE(CALL_PLUGIN(host, EXAVFILE_GetTempFileDirectory, "", "", &request));
}

TEST(PluginPath, RefusesWhatLeavesNoRoomForTheKey) {
    PluginPath path(std::string(995, 'a'));
    EXPECT_TRUE(!path.Empty() && path.HasValidKey());
    const_cast<char*>(path.Text())[0] = 'b';
    EXPECT_FALSE(path.HasValidKey());
    EXPECT_FALSE(path.Assign(std::string(996, 'a')));
    EXPECT_TRUE(path.Empty());
}

TEST(FormatCatalogue, BuildsFormats) {
    const struct {
        std::string guid;
        int imageSize;
        const char* description;
        bool hasAlpha;
    } cases[] = {
        {FormatId::kRgba, 720 * 480 * 4, "32 bit RBGA from x", true},
        {FormatId::kYv12, 720 * 480 * 3 / 2, "YV12 - YUV 420 from x", false},
        {FormatId::kDv, 720 * 480 * 2, "Raw DVSD DV from x", false},
        {"59565955-0000-0010-8000-00AA00389B71", 720 * 480 * 4, "4cc code UYVY from x", false},
        {"nonsense-0000-0010-8000-00AA00389B71", 720 * 480 * 4, "4cc code BAD4 from x", false},
        {media::ToLower(FormatId::kRgb24), 720 * 480 * 4, "unknown format from x", false},
    };
    for (const auto& each : cases) {
        ImageFormatStruct format;
        BuildImageFormat(format, each.guid, "x", 720, 480, 0, 0);
        EXPECT_STREQ(format.Description, each.description);
        EXPECT_EQ(format.ImageSize, each.imageSize) << each.description;
        EXPECT_EQ(format.Flags, each.hasAlpha ? 0 : ImageFlag::kAlphaInvalid) << each.description;
    }
    EXPECT_EQ(FormatImageSize(FormatId::kRgba, 40000, 40000), 0);
}

TEST(FormatCatalogue, OnlyStrideFormatsHaveAPitch) {
    ImageFormatStruct strided = MakeImageFormat(FormatId::kRgb16Stride, 720, 480);
    strided.Pitch = 1000;
    EXPECT_EQ(ImageLinePitch(strided), 1440);
    strided.Pitch = 2048;
    EXPECT_EQ(ImageLinePitch(strided), 2048);

    OwnedImageFormat plain = MakeImageFormat(FormatId::kRgb16, 720, 480);
    AttachExtra(plain, media::AsBytes("settings"));
    OwnedImageFormat copy = plain;
    EXPECT_NE(copy.ExtraData, plain.ExtraData);
    EXPECT_EQ(ImageLinePitch(copy), 1440);
}

}  // namespace
