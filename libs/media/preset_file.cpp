/*
 * Reads and writes presets as a RIFF form with one list for each preset, holding a name chunk and
 * a data chunk. Reading skips other chunks, keeps the complete presets it finds and reports damage
 * through `intact`.
 */
#include "libs/media/preset_file.h"

#include "libs/media/riff.h"

namespace media {
namespace {

constexpr uint32_t kFormType = FourCc("RPST");
constexpr uint32_t kPresetType = FourCc("SETT");
constexpr uint32_t kNameId = FourCc("NAME");
constexpr uint32_t kDataId = FourCc("DATA");

}  // namespace

PresetFile ParsePresetFile(ByteSpan bytes) {
    ByteReader header(bytes);
    const uint32_t id = header.U32();
    const size_t size = header.U32();
    // The size counts the form type too; a smaller one would make the subtraction below wrap
    // round.
    if (id != kRiffId || header.U32() != kFormType || size < sizeof kFormType) return {.intact = false};

    const size_t bodySize = size - sizeof kFormType;
    PresetFile file{.intact = bodySize <= header.Remaining()};
    // A file cut short is still read as far as it goes, though no longer intact.
    ByteReader body(header.Take(std::min(bodySize, header.Remaining())));
    while (const auto chunk = NextChunk(body)) {
        if (!chunk->IsList(kPresetType)) continue;
        const auto name = FindChunk(chunk->body, kNameId);
        const auto data = FindChunk(chunk->body, kDataId);
        if (name && data) {
            file.presets.push_back({ByteReader(*name).Text(name->size()), {data->begin(), data->end()}});
        } else {
            // A preset without its name or data is left out, and the failure reaches `intact`
            // after the loop.
            body.Fail();
        }
    }
    file.intact = file.intact && body.Ok();
    return file;
}

Bytes WritePresetFile(const std::vector<Preset>& presets) {
    ByteWriter writer;
    {
        const ChunkScope form(writer, kRiffId, kFormType);
        for (const Preset& preset : presets) {
            const ChunkScope list(writer, kListId, kPresetType);
            // The extra byte is the terminating zero, so an empty name still writes one byte.
            WriteChunk(writer, kNameId, AsBytes(preset.name.c_str(), preset.name.size() + 1));
            WriteChunk(writer, kDataId, preset.block);
        }
    }
    return writer.Take();
}

}  // namespace media
