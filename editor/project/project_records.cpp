/*
 * Turns a project body, a tree of RIFF chunks and lists, into a StoredProject and back. Each fixed
 * record has one function that names its fields and runs with either a FieldReader or a
 * FieldWriter; ItemChunks does the same for an item's variable parts, so both directions share one
 * layout. Reading goes from ParseProjectBody down through the lists: a broken structure fails the
 * whole parse, while values out of range are mended by Limit and Bound. Writing does no such
 * bounding. The short header with magic and version has its own pair of functions.
 */
#include "editor/project/project_records.h"

#include <utility>

#include "libs/media/path.h"
#include "libs/media/riff.h"

namespace corvel {
namespace {

using media::ByteReader;
using media::Bytes;
using media::ByteSpan;
using media::ByteWriter;
using media::ChunkScope;
using media::FourCc;

// Names the version chunk in the file's header as well as the one inside the body.
constexpr uint32_t kVersionId = FourCc("HVer");
// Record sizes for the writer. Each must reach the end of the last field: 3088 + 4 for settings,
// 788 + 260 for an item, 100 + 4 for a marker, 12 + 4 for a node. FieldWriter does not check this,
// so a field added past the end needs a larger size here.
constexpr size_t kSettingsSize = 3092;
constexpr size_t kItemHeaderSize = 1048;
constexpr size_t kMarkerSize = 104;
constexpr size_t kNodeSize = 16;
// The description's offset and width: 136 + 100 here, 128 + 100 for sound. Both sizes are also
// what the formats store in their size fields.
constexpr int kImageFormatSize = 236;
constexpr int kAudioFormatSize = 228;
// Widths count the terminating zero, so 100 leaves room for 99 characters.
constexpr size_t kIdWidth = 100;
constexpr size_t kTextWidth = 1000;

// About 27.8 hours. Sums of several such times still fit an int.
constexpr int kLongestMs = 100'000'000;
// 16384 * 16384 * 4 is 1,073,741,824, so the image size limit in Bound can be worked out in an
// int.
constexpr int kLargestSide = 16384;

// The fixed records are each described once, by a function that names every field with its offset to one of
// these two. A record that is too short leaves its remaining fields as they were.
class FieldReader {
public:
    // Only a view is kept, so the bytes must outlive the reader.
    explicit FieldReader(ByteSpan record) : record_(record) {}

    template <class Number>
    void operator()(size_t at, Number& value) {
        using Stored = std::conditional_t<std::is_same_v<Number, bool>, uint32_t, Number>;
        // A number is taken whole or not at all: one at 3088 in a record of 3090 bytes keeps its
        // former value.
        if (at + sizeof(Stored) > record_.size()) return;
        Stored stored;
        std::memcpy(&stored, &record_[at], sizeof stored);
        // A bool takes four bytes in the file, and any value but 0 reads as true.
        value = static_cast<Number>(stored);
    }
    void Text(size_t at, std::string& text, size_t width) {
        if (at < record_.size())
            text = ByteReader(record_.subspan(at)).Text(std::min(width - 1, record_.size() - at));
    }
    // Any size but 0 means that the format is present; the amount is not compared.
    void SizeField(size_t at, bool& present, int) { (*this)(at, present); }
    void Constant(size_t, uint32_t) {}

private:
    ByteSpan record_;
};

class FieldWriter {
public:
    // The record starts as zeros, which fill the gaps between the fields and end the texts.
    explicit FieldWriter(size_t size) : record_(size) {}

    template <class Number>
    void operator()(size_t at, Number value) {
        const std::conditional_t<std::is_same_v<Number, bool>, uint32_t, Number> stored = value;
        std::memcpy(&record_[at], &stored, sizeof stored);
    }
    void Text(size_t at, const std::string& text, size_t width) {
        // At most width - 1 characters are copied, which leaves the last byte zero. Nothing is
        // erased first, so a shorter text written over a longer one would keep the longer one's
        // tail.
        std::copy_n(text.begin(), std::min(text.size(), width - 1), &record_[at]);
    }
    void SizeField(size_t at, bool present, int size) { (*this)(at, present ? size : 0); }
    void Constant(size_t at, uint32_t value) { (*this)(at, value); }

    ByteSpan View() const { return record_; }

private:
    Bytes record_;
};
// Both field classes copy numbers byte for byte, so the machine's byte order must be that of the
// file.
static_assert(std::endian::native == std::endian::little);

// `at` is where the format starts inside the settings record. `format` is const for a writer and
// not for a reader, which is why its type is left open.
void ImageFormatFields(auto& field, size_t at, auto& format) {
    field.SizeField(at, format.present, kImageFormatSize);
    field(at + 4, format.width);
    field(at + 8, format.height);
    field.Text(at + 12, format.guid, kIdWidth);
    field(at + 112, format.rate);
    field(at + 116, format.scale);
    field(at + 120, format.imageSize);
    field(at + 124, format.flags);
    field.Text(at + 136, format.description, kIdWidth);
}

void AudioFormatFields(auto& field, size_t at, auto& format) {
    field.SizeField(at, format.present, kAudioFormatSize);
    field(at + 4, format.channels);
    field.Text(at + 8, format.guid, kIdWidth);
    field(at + 108, format.samplesPerSecond);
    field(at + 112, format.blockAlign);
    field(at + 116, format.flags);
    field.Text(at + 128, format.description, kIdWidth);
}

// Offsets in the settings record, and the ids of the chunks for extra format bytes. A pair of
// formats takes 236 + 228 = 464 bytes, so the first three follow each other at 1032, 1496 and 1960
// and end at 2424, where the last role's ids begin. Its own formats end at 3088, the timeline
// offset.
constexpr struct {
    size_t videoId, audioId, formats;
    uint32_t videoExtra, audioExtra;
} kRoleLayouts[kStoredRoleCount] = {
    {40, 228, 1032, FourCc("VPFS"), FourCc("APFS")},
    {632, 732, 1496, FourCc("VRFS"), FourCc("ARFS")},
    {832, 932, 1960, FourCc("VWFS"), FourCc("AWFS")},
    {2424, 2524, 2624, FourCc("VEFS"), FourCc("AEFS")},
};

// Offsets that are not named are written as zeros and passed over on reading.
void SettingsFields(auto& field, auto& settings) {
    field(0, settings.hasAudio);
    field(4, settings.hasVideo);
    field(140, settings.backgroundColor);
    field(152, settings.masterGainTenths);
    field(164, settings.useMasterGain);
    field(200, settings.showPreview);
    field(208, settings.thumbnailQuality);
    field(212, settings.dropFrame);
    field(224, settings.audioInVideoFile);
    field.Text(328, settings.projectName, 300);
    field(3088, settings.timelineOffsetMs);
    for (int role = 0; role < kStoredRoleCount; ++role) {
        const auto& layout = kRoleLayouts[role];
        auto& devices = settings.devices[role];
        field.Text(layout.videoId, devices.videoId, kIdWidth);
        field.Text(layout.audioId, devices.audioId, kIdWidth);
        ImageFormatFields(field, layout.formats, devices.video);
        AudioFormatFields(field, layout.formats + kImageFormatSize, devices.audio);
    }
}

void MarkerFields(auto& field, auto& marker) {
    field.Text(0, marker.text, 100);
    field(100, marker.timeMs);
}

void NodeFields(auto& field, auto& node) {
    field(0, node.position);
    field(4, node.value);
    field(8, node.left);
    field(12, node.right);
}

void ItemFields(auto& field, auto& item) {
    field(0, item.materialLength);
    field(4, item.start);
    field(8, item.in);
    field(12, item.out);
    field(16, item.row);
    field(20, item.kind);
    field(24, item.hasAudio);
    field(28, item.hasVideo);
    field(32, item.partner);
    field(36, item.effectNumber);
    field(40, item.pictureFlag);
    // This and the next are written as 1, and a reader ignores them.
    field.Constant(44, 1);
    field.Constant(48, 1);
    field(52, item.inBin);
    field(84, item.hasTapeTimecode);
    field(88, item.toBeCaptured);
    field(92, item.wanted[0]);
    field(96, item.wanted[1]);
    // Index 1 lies ahead of index 0 here, and 2 and 3 follow only at 780 and 784.
    field(100, item.tapeAudio[1]);
    field(104, item.tapeAudio[0]);
    field(108, item.tapeVideo);
    field(112, item.tapeStart);
    field(116, item.tapeLength);
    field(120, item.dropFrame);
    field(124, item.cropH);
    // Each of the three tables has 200 bytes, so there is room for 50 graphs. A 51st flag at 128 +
    // 4 * 50 = 328 would land in the next table.
    for (size_t graph = 0; graph < item.graphOn.size(); ++graph) {
        field(128 + 4 * graph, item.graphFlag[graph]);
        field(328 + 4 * graph, item.graphOn2[graph]);
        field(532 + 4 * graph, item.graphOn[graph]);
    }
    field(528, item.stereoFlag);
    field(732, item.thumbnailMode);
    field(736, item.edgeMode);
    field(740, item.renderedVideo);
    field(744, item.renderedAudio);
    field(748, item.dragOrder);
    field(752, item.graphsFlag);
    field(764, item.hasWaveform);
    field(768, item.speed);
    field(776, item.cropV);
    field(780, item.tapeAudio[2]);
    field(784, item.tapeAudio[3]);
    field.Text(788, item.privateName, 260);
}

// An item's chunks of text, bytes and list positions, in their order.
void ItemChunks(auto& chunk, auto& item) {
    chunk.Text(FourCc("Fnme"), item.fileNames[0], kTextWidth);
    chunk.Text(FourCc("Fnme"), item.name, 256);
    chunk.Text(FourCc("Ftyp"), item.readerIds[0], kIdWidth);
    chunk.Text(FourCc("NOTE"), item.notes, kTextWidth);
    chunk.Text(FourCc("TAPE"), item.tapeName, kTextWidth);
    chunk.Text(FourCc("Tnme"), item.fileNames[1], kTextWidth);
    chunk.Text(FourCc("Ttyp"), item.readerIds[1], kIdWidth);
    // On reading, ItemFields must have run before, since this looks at the item that it filled.
    if (item.IsRendered()) return;
    chunk.Text(FourCc("BinD"), item.binPath, kTextWidth);
    chunk.Text(FourCc("BinU"), item.ownBinId, 300);
    chunk.Block(FourCc("EPRM"), item.filterParams);
    chunk.Block(FourCc("VEFP"), item.params);
    chunk.Block(FourCc("VePD"), item.privateData);
    chunk.Positions(FourCc("Achd"), item.inputsA);
    chunk.Positions(FourCc("Bchd"), item.inputsB);
    chunk.Positions(FourCc("Schd"), item.singleInputs);
}

struct ChunkWriter {
    void Text(uint32_t id, const std::string& text, size_t width) {
        const ChunkScope chunk(out, id);
        // One byte more than the text for its terminating zero, as far as the width allows. An
        // empty text still makes a chunk, of one byte.
        out.Text(text, std::min(text.size() + 1, width));
    }
    void Block(uint32_t id, const std::optional<Bytes>& block) {
        // A block that is present but empty is written too, so that it reads back as present.
        if (block) media::WriteChunk(out, id, *block);
    }
    void Positions(uint32_t id, const std::vector<int>& positions) {
        // An empty list gets no chunk; the reader takes a missing chunk for no positions.
        if (positions.empty()) return;
        const ChunkScope chunk(out, id);
        for (const int position : positions) out.I32(position);
    }

    ByteWriter& out;
};

// The chunks of one list, each of which is handed out once.
class ChunkReader {
public:
    // Splits the whole list at once. The bodies are views into it, so its bytes must outlive the
    // reader and the spans it hands out.
    explicit ChunkReader(ByteSpan list) {
        ByteReader reader(list);
        while (const auto chunk = media::NextChunk(reader)) chunks_.push_back(*chunk);
        ok_ = reader.Ok();
    }

    bool Ok() const { return ok_; }

    // `name` is a chunk's id or a list's type.
    size_t Count(uint32_t name) const {
        // Chunks that were taken no longer count, so this has to be asked before Take.
        return std::count_if(chunks_.begin(), chunks_.end(),
                             [=](const auto& chunk) { return NameOf(chunk) == name; });
    }
    std::optional<ByteSpan> Take(uint32_t name) {
        for (media::Chunk& chunk : chunks_) {
            // Empties the entry, so that the next call with the same name finds the next chunk of
            // that name.
            if (NameOf(chunk) == name) return std::exchange(chunk, {}).body;
        }
        return std::nullopt;
    }
    // Leaves the chunks in place, unlike Take, and returns them in file order.
    std::vector<ByteSpan> All(uint32_t name) const {
        std::vector<ByteSpan> bodies;
        for (const media::Chunk& chunk : chunks_) {
            if (NameOf(chunk) == name) bodies.push_back(chunk.body);
        }
        return bodies;
    }

    void Text(uint32_t id, std::string& text, size_t width) {
        if (const auto body = Take(id)) FieldReader(*body).Text(0, text, width);
    }
    void Block(uint32_t id, std::optional<Bytes>& block) {
        if (const auto body = Take(id)) block.emplace(body->begin(), body->end());
    }
    void Positions(uint32_t id, std::vector<int>& positions) {
        ByteReader reader(Take(id).value_or(ByteSpan()));
        while (reader.Remaining() >= sizeof(int32_t)) positions.push_back(reader.I32());
        // A chunk of 10 bytes gives two positions and leaves two bytes over, which sets the flag;
        // a later list that is whole does not clear it.
        cutPositions_ |= reader.Remaining() != 0;
    }
    // Whether a list of positions ended inside a position, which is then lost.
    bool CutPositions() const { return cutPositions_; }

private:
    // All lists share one id, so their type has to tell them apart.
    static uint32_t NameOf(const media::Chunk& chunk) {
        return chunk.id == media::kListId ? chunk.type : chunk.id;
    }

    std::vector<media::Chunk> chunks_;
    bool ok_;
    bool cutPositions_ = false;
};

void Limit(int& value, int lowest, int highest) {
    value = std::clamp(value, lowest, highest);
}

bool IsWithin(int64_t value, int64_t lowest, int64_t highest) {
    return lowest <= value && value <= highest;
}

// An impossible format counts as absent, and an impossible rate as 0.
void Bound(StoredDevices& devices) {
    StoredImageFormat& video = devices.video;
    // Tested before the limits below, which would make an impossible width look possible.
    video.present &= video.width <= kLargestSide && video.height <= kLargestSide &&
                     IsWithin(video.imageSize, 0, kLargestSide * kLargestSide * 4);
    Limit(video.width, 0, kLargestSide);
    Limit(video.height, 0, kLargestSide);
    // Keeps ratios from 1 to 1000: 30000 over 1001 passes, since it lies between 1001 and
    // 1,001,000. The product is taken in 64 bits, because a large scale would overflow an int.
    if (video.scale < 1 || !IsWithin(video.rate, video.scale, int64_t{1000} * video.scale))
        video.rate = video.scale = 0;

    StoredAudioFormat& audio = devices.audio;
    audio.present &= IsWithin(audio.channels, 0, 64) && IsWithin(audio.blockAlign, 0, 65535) &&
                     IsWithin(audio.samplesPerSecond, 0, 768'000);
}

// Partner and input positions are not limited here; ItemLoader checks them against its own lists.
void Bound(StoredItem& item) {
    constexpr int kLastRow = 31'000;
    constexpr double kFastest = 1e6;
    for (int* number : {&item.materialLength, &item.in, &item.out, &item.tapeStart, &item.tapeLength,
                        &item.thumbnailMode, &item.dragOrder, &item.effectNumber}) {
        Limit(*number, 0, kLongestMs);
    }
    // A start may lie before zero, unlike the times above.
    Limit(item.start, -kLongestMs, kLongestMs);
    Limit(item.row, 0, kLastRow);
    Limit(item.cropH, 0, kLargestSide);
    Limit(item.cropV, 0, kLargestSide);
    // Written as a negation so that a NaN, which fails both comparisons, becomes 1 as well.
    if (!(item.speed >= 1 / kFastest && item.speed <= kFastest)) item.speed = 1;
    // RestoreAttributes casts this to TrimMode, so only 1, 2 and 4 get through.
    if (item.edgeMode != 2 && item.edgeMode != 4) item.edgeMode = 1;
    if (!item.binPath.starts_with('\\')) item.binPath = "\\";
    // PrivateFile joins this name to its folder, so it must not bring a path of its own. An empty
    // one gets a default name there.
    if (!media::IsPlainFileName(item.privateName)) item.privateName.clear();
}

// `settings` is the starting point: fields past the end of a short record keep the values it came
// with.
std::optional<StoredSettings> ParseSettings(ByteSpan list, StoredSettings settings) {
    ChunkReader chunks(list);
    const auto record = chunks.Take(FourCc("fos "));
    if (!chunks.Ok() || !record) return std::nullopt;
    FieldReader field(*record);
    SettingsFields(field, settings);

    const auto extra = [&](uint32_t id) {
        // A missing chunk gives empty bytes, so the extra bytes of the starting point are not
        // inherited.
        const ByteSpan body = chunks.Take(id).value_or(ByteSpan());
        return Bytes(body.begin(), body.end());
    };
    for (int role = 0; role < kStoredRoleCount; ++role) {
        settings.devices[role].video.extra = extra(kRoleLayouts[role].videoExtra);
        settings.devices[role].audio.extra = extra(kRoleLayouts[role].audioExtra);
        Bound(settings.devices[role]);
    }
    Limit(settings.masterGainTenths, -2000, 1000);
    Limit(settings.timelineOffsetMs, -kLongestMs, kLongestMs);
    settings.backgroundColor &= 0xFFFFFF;
    if (!media::IsPlainFileName(settings.projectName)) settings.projectName.clear();
    return settings;
}

// A list without nodes gives an empty graph and no failure, which keeps its place among the item's
// graphs for RestoreGraphs.
std::optional<std::vector<StoredNode>> ParseGraph(ByteSpan list) {
    const ChunkReader chunks(list);
    if (!chunks.Ok()) return std::nullopt;
    std::vector<StoredNode> nodes;
    for (const ByteSpan record : chunks.All(FourCc("volm"))) {
        StoredNode& node = nodes.emplace_back();
        FieldReader field(record);
        NodeFields(field, node);
        for (int* ms : {&node.position, &node.left, &node.right}) Limit(*ms, 0, kLongestMs);
        Limit(node.value, 0, 255);
    }
    // Follows the limits, which can move a position. Nodes at the same position stay in file
    // order, so a jump in value keeps its direction.
    std::stable_sort(nodes.begin(), nodes.end(),
                     [](const auto& a, const auto& b) { return a.position < b.position; });
    return nodes;
}

std::optional<StoredItem> ParseItem(ByteSpan list) {
    ChunkReader chunks(list);
    const auto header = chunks.Take(FourCc("Ihdr"));
    // Both names must be there, since with a single Fnme the item's name could not be told from
    // the file's. Counted before ItemChunks takes them.
    if (!chunks.Ok() || !header || chunks.Count(FourCc("Fnme")) < 2) return std::nullopt;

    StoredItem item;
    FieldReader field(*header);
    ItemFields(field, item);
    ItemChunks(chunks, item);
    item.cutLinks = chunks.CutPositions();
    // SCAL is a second id for the same parameters, used only when ItemChunks found none.
    if (!item.params) chunks.Block(FourCc("SCAL"), item.params);
    for (const ByteSpan graphList : chunks.All(FourCc("VOLM"))) {
        auto graph = ParseGraph(graphList);
        if (!graph) return std::nullopt;
        item.graphs.push_back(std::move(*graph));
    }
    // Comes last, because it also checks values that ItemChunks read, such as binPath.
    Bound(item);
    return item;
}

bool ParseAllSettings(ByteSpan list, std::vector<StoredSettings>& all) {
    ChunkReader chunks(list);
    // Reads two settings at most and ignores further ones. The second starts from the first, so
    // what its record lacks is taken from there.
    while (all.size() < 2) {
        const auto quality = chunks.Take(FourCc("FOS "));
        if (!quality) break;
        auto settings = ParseSettings(*quality, all.empty() ? StoredSettings() : all.front());
        if (!settings) return false;
        all.push_back(std::move(*settings));
    }
    return chunks.Ok() && !all.empty();
}

bool ParseMarkers(ByteSpan list, std::vector<StoredMarker>& markers) {
    const ChunkReader chunks(list);
    for (const ByteSpan record : chunks.All(FourCc("MrkI"))) {
        FieldReader field(record);
        MarkerFields(field, markers.emplace_back());
        Limit(markers.back().timeMs, -kLongestMs, kLongestMs);
    }
    return chunks.Ok();
}

// Keeps the file's order, on which the stored positions of partners and inputs rest. On failure
// `items` may be partly filled; ParseProjectBody then drops the whole project.
bool ParseItems(ByteSpan list, std::vector<StoredItem>& items) {
    const ChunkReader chunks(list);
    for (const ByteSpan itemList : chunks.All(FourCc("ITEM"))) {
        auto item = ParseItem(itemList);
        if (!item) return false;
        items.push_back(std::move(*item));
    }
    return chunks.Ok();
}

void WriteVersion(ByteWriter& out, float version) {
    const ChunkScope chunk(out, kVersionId);
    out.F32(version);
}

void WriteAllSettings(ByteWriter& out, const std::vector<StoredSettings>& all) {
    const ChunkScope headers(out, media::kListId, FourCc("hdrs"));
    for (const StoredSettings& settings : all) {
        const ChunkScope list(out, media::kListId, FourCc("FOS "));
        FieldWriter field(kSettingsSize);
        SettingsFields(field, settings);
        media::WriteChunk(out, FourCc("fos "), field.View());
        for (int role = 0; role < kStoredRoleCount; ++role) {
            const StoredDevices& devices = settings.devices[role];
            // Left out when empty, which ParseSettings reads back as empty.
            if (!devices.video.extra.empty())
                media::WriteChunk(out, kRoleLayouts[role].videoExtra, devices.video.extra);
            if (!devices.audio.extra.empty())
                media::WriteChunk(out, kRoleLayouts[role].audioExtra, devices.audio.extra);
        }
    }
}

void WriteMarkers(ByteWriter& out, const std::vector<StoredMarker>& markers) {
    const ChunkScope list(out, media::kListId, FourCc("MrkL"));
    for (const StoredMarker& marker : markers) {
        // A new writer for each marker, so that no longer text of a former one shows behind a
        // shorter one.
        FieldWriter field(kMarkerSize);
        MarkerFields(field, marker);
        media::WriteChunk(out, FourCc("MrkI"), field.View());
    }
}

void WriteItem(ByteWriter& out, const StoredItem& item) {
    const ChunkScope list(out, media::kListId, FourCc("ITEM"));
    FieldWriter header(kItemHeaderSize);
    ItemFields(header, item);
    media::WriteChunk(out, FourCc("Ihdr"), header.View());
    ChunkWriter chunks{out};
    ItemChunks(chunks, item);

    // One writer can serve all nodes, because NodeFields has no text and overwrites all 16 bytes
    // each time.
    FieldWriter field(kNodeSize);
    for (const std::vector<StoredNode>& graph : item.graphs) {
        // A graph without nodes still gets its list, so that the graphs after it keep their
        // places.
        const ChunkScope graphList(out, media::kListId, FourCc("VOLM"));
        for (const StoredNode& node : graph) {
            NodeFields(field, node);
            media::WriteChunk(out, FourCc("volm"), field.View());
        }
    }
}

}  // namespace

ProjectHeader ReadProjectHeader(ByteSpan file) {
    ByteReader reader(file);
    const uint32_t magic = reader.U32();
    const auto version = media::FindChunk(reader.Rest(), kVersionId);
    if (!version) return {};
    // The offset is that of the version number itself, not of its chunk. In the output of
    // WriteProjectHeader it is 12: four bytes of magic and eight for the chunk's id and size.
    return {magic, ByteReader(*version).F32(), static_cast<uint32_t>(version->data() - file.data())};
}

bool IsEncodedProject(const ProjectHeader& header) {
    return (header.magic == kOlderProjectMagic && header.version >= 5.5f) ||
           (header.magic == kProjectMagic && header.version >= kProjectVersion);
}

Bytes WriteProjectHeader() {
    ByteWriter out;
    out.U32(kProjectMagic);
    WriteVersion(out, kProjectVersion);
    return out.Take();
}

std::optional<StoredProject> ParseProjectBody(ByteSpan body, uint32_t magic) {
    ByteReader reader(body);
    const auto form = media::NextChunk(reader);
    // The caller passes the magic that it expects, and a body of another type is refused.
    if (!form || form->id != media::kRiffId || form->type != magic) return std::nullopt;

    ChunkReader chunks(form->body);
    StoredProject project{.magic = magic, .version = 1.0f};
    // Without a version chunk the empty span changes nothing, and the version stays 1.0.
    FieldReader(chunks.Take(kVersionId).value_or(ByteSpan()))(0, project.version);
    const auto headers = chunks.Take(FourCc("hdrs"));
    const auto items = chunks.Take(FourCc("ITMS"));
    // The order matters: `headers` and `items` are tested before they are dereferenced. A missing
    // marker list is no failure and reads as no markers.
    const bool whole = chunks.Ok() && headers && items && ParseAllSettings(*headers, project.settings) &&
                       ParseMarkers(chunks.Take(FourCc("MrkL")).value_or(ByteSpan()), project.markers) &&
                       ParseItems(*items, project.items);
    if (!whole) return std::nullopt;
    return project;
}

Bytes WriteProjectBody(const StoredProject& project) {
    ByteWriter out;
    {
        // The inner block ends the scopes of the items and the form before Take, so that both are
        // closed when the bytes are handed out.
        const ChunkScope form(out, media::kRiffId, project.magic);
        WriteVersion(out, project.version);
        WriteAllSettings(out, project.settings);
        WriteMarkers(out, project.markers);
        const ChunkScope items(out, media::kListId, FourCc("ITMS"));
        for (const StoredItem& item : project.items) WriteItem(out, item);
    }
    return out.Take();
}

}  // namespace corvel
