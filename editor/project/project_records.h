// The body of a project file as plain records, and its bytes. Portable; docs/project-files.md has the layout.
#pragma once

#include <array>
#include <optional>

#include "libs/media/bytes.h"

namespace corvel {

inline constexpr uint32_t kProjectMagic = media::FourCc("CRVL");
inline constexpr uint32_t kOlderProjectMagic = media::FourCc("VXIL");
inline constexpr float kProjectVersion = 2.1f;

struct StoredImageFormat {
    bool present = false;
    int width = 0, height = 0;
    std::string guid;
    int rate = 0, scale = 0;
    int imageSize = 0;
    uint32_t flags = 0;
    std::string description;
    media::Bytes extra;
};

struct StoredAudioFormat {
    bool present = false;
    int channels = 0;
    std::string guid;
    int samplesPerSecond = 0;
    int blockAlign = 0;
    uint32_t flags = 0;
    std::string description;
    media::Bytes extra;
};

struct StoredDevices {
    std::string videoId, audioId;
    StoredImageFormat video;
    StoredAudioFormat audio;
};

enum StoredRole { kStoredPlayback, kStoredRecording, kStoredWriting, kStoredExport, kStoredRoleCount };

// One for each quality; all but the first two fields and the devices repeat the project's settings.
struct StoredSettings {
    bool hasAudio = false, hasVideo = false;
    std::array<StoredDevices, kStoredRoleCount> devices;
    std::string projectName;
    uint32_t backgroundColor = 0;
    int masterGainTenths = 0;
    bool useMasterGain = false;
    bool showPreview = true;
    bool thumbnailQuality = false;
    bool dropFrame = false;
    bool audioInVideoFile = false;
    int timelineOffsetMs = 0;
};

struct StoredMarker {
    std::string text;
    int timeMs = 0;
};

struct StoredNode {
    int position = 0, value = 0, left = 0, right = 0;
};

struct StoredItem {
    static constexpr int kNoPartner = -1;
    using GraphSwitches = std::array<bool, 50>;

    // The source.
    int kind = 0;
    std::array<std::string, 2> fileNames, readerIds;
    std::array<bool, 2> wanted{true, false};
    bool hasAudio = false, hasVideo = false;
    bool hasWaveform = false;
    std::string tapeName;
    bool hasTapeTimecode = false, toBeCaptured = false, dropFrame = false;
    std::array<bool, 4> tapeAudio{};
    bool tapeVideo = false;
    int tapeStart = 0, tapeLength = 0;

    std::string name, notes;
    int materialLength = 0, start = 0, in = 0, out = 0, row = 0;
    double speed = 1;
    int edgeMode = 1;
    int cropH = 0, cropV = 0;
    bool pictureFlag = false, stereoFlag = false, graphsFlag = false;
    GraphSwitches graphFlag{}, graphOn{true, true}, graphOn2{};
    std::vector<std::vector<StoredNode>> graphs;  // those that have nodes, in their order

    bool inBin = false;  // also set for a rendered item
    bool renderedVideo = false, renderedAudio = false;
    std::string binPath = "\\", ownBinId;
    int dragOrder = 0, thumbnailMode = 0;

    // Positions among the composition's video items or, for a bin item's partner, among the bin items.
    int partner = kNoPartner;
    std::vector<int> inputsA, inputsB, singleInputs;
    bool cutLinks = false;  // read only: a list of inputs in the file ended inside a position

    int effectNumber = 0;
    std::optional<media::Bytes> filterParams, params, privateData;
    std::string privateName;

    bool IsRendered() const { return renderedVideo || renderedAudio; }
};

struct StoredProject {
    uint32_t magic = kProjectMagic;
    float version = kProjectVersion;
    std::vector<StoredSettings> settings;  // by quality; older files have only the first
    std::vector<StoredMarker> markers;
    std::vector<StoredItem> items;

    // Whether it comes from the older product, before that version or up to it.
    bool IsOlderThan(float limit) const { return magic == kOlderProjectMagic && version < limit; }
    bool IsNoNewerThan(float limit) const { return magic == kOlderProjectMagic && version <= limit; }
};

struct ProjectHeader {
    uint32_t magic = kOlderProjectMagic;
    float version = 1.0f;
    uint32_t versionOffset = 0;  // an encoded body follows the version's four bytes
};

ProjectHeader ReadProjectHeader(media::ByteSpan file);
bool IsEncodedProject(const ProjectHeader& header);
media::Bytes WriteProjectHeader();

// Nothing when the body is damaged. Numbers come back within bounds that make them safe to compute with, and
// the two names that become paths are plain or empty.
std::optional<StoredProject> ParseProjectBody(media::ByteSpan body, uint32_t magic);
media::Bytes WriteProjectBody(const StoredProject& project);

}  // namespace corvel
