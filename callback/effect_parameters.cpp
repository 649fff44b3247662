/*
 * Creates, upgrades, compares and reads effects' parameter blocks. Each call parses the raw bytes
 * into records, works on those and, where a block results, writes it out to fresh malloc memory.
 * Upgrading and first creation share one merge, WithDefaults, in which stored records win over
 * defaults. Exceptions for lack of memory are turned into return codes at the exported functions.
 */
#include "callback/include/effect_parameters.h"

#include <cstdlib>
#include <new>

#include "libs/media/bytes.h"

namespace {

using media::ParameterBlock;
using media::ParameterRecord;

ParameterBlock DefaultBlock(const InitParamsStruct& request) {
    media::ByteSpan custom;
    if (request.CustomRecords && request.CustomSize > 0) {
        custom = media::AsBytes(request.CustomRecords, static_cast<size_t>(request.CustomSize));
    }
    ParameterBlock block;
    for (int at = 0; at < request.Count; ++at) {
        const uint32_t flags = request.Flags[at];
        if (flags & ParamFlags::kCustomControl) {
            // Custom records lie end to end, so each one read moves the span on by its own size.
            // The minimum covers a last record that is cut short: with 30 bytes left and a record
            // of 36, the span ends up empty.
            block.records.push_back(ParameterRecord::FromBytes(custom).value_or(ParameterRecord()));
            custom = custom.subspan(std::min(custom.size(), block.records.back().Bytes().size()));
        } else {
            block.records.push_back(
                ParameterRecord::Ramp(request.StartValues[at], request.EndValues[at], flags));
        }
    }
    return block;
}

ParameterBlock WithDefaults(ParameterBlock stored, const ParameterBlock& defaults) {
    // With 2 stored records and 3 defaults, the third starts empty and takes its default below;
    // with 5 stored, the last two stay as they are.
    stored.records.resize(std::max(stored.records.size(), defaults.records.size()));
    for (size_t at = 0; at < defaults.records.size(); ++at) {
        if (stored.records[at].PointCount() == 0) stored.records[at] = defaults.records[at];
    }
    return stored;
}

BlockVersion VersionOf(const std::optional<ParameterBlock>& block,
                       const std::optional<ParameterBlock>& fresh) {
    // Damage on either side comes before any comparison of counts.
    if (!block || !fresh) return kBlockIsDamaged;
    if (block->records.size() == fresh->records.size()) return kBlockIsCurrent;
    return block->records.size() < fresh->records.size() ? kBlockIsOlder : kBlockIsNewer;
}

void HandOut(const ParameterBlock& block, void*& memory, int& size) {
    const media::Bytes bytes = media::WriteParameterBlock(block);
    void* copy = std::malloc(bytes.size());
    if (!copy) throw std::bad_alloc();
    // The outputs change only once the allocation has succeeded, so a throw leaves the caller's
    // pointer and size as they were.
    memory = std::memcpy(copy, bytes.data(), bytes.size());
    size = static_cast<int>(bytes.size());
}

}  // namespace

int AVEff_InitDefaultParams(InitParamsStruct* request) try {
    if (!IsWhole(request) || !request->StartValues || !request->EndValues || !request->Flags) return 0;
    const auto stored = media::ParseParameterBlock(request->StoredParams, request->StoredSize);
    // An unreadable stored block turns into one without records, so every record comes from the
    // defaults.
    HandOut(WithDefaults(stored.value_or(ParameterBlock()), DefaultBlock(*request)), request->Params,
            request->ParamsSize);
    return 1;
} catch (const std::bad_alloc&) {
    return 0;
}

int AVEff_ConvertParamBlock(const void* block, int size, void** fresh, int* freshSize) try {
    const auto stored = media::ParseParameterBlock(block, size);
    const auto defaults = media::ParseParameterBlock(*fresh, *freshSize);
    const BlockVersion version = VersionOf(stored, defaults);
    // A current block passes as well as an older one, and both end in the answer 0.
    if (version == kBlockIsDamaged || version == kBlockIsNewer) return version;
    void* replaced = *fresh;
    HandOut(WithDefaults(*stored, *defaults), *fresh, *freshSize);
    // The replaced block must come from malloc. It is freed last, so that a failure in HandOut
    // leaves the caller with a block that still works.
    AVEff_FreeParams(replaced);
    return 0;
} catch (const std::bad_alloc&) {
    return kBlockIsDamaged;
}

int AVEff_CurrentVersionNumber(const void* block, int size, const void* fresh, int freshSize,
                               int* version) try {
    *version =
        VersionOf(media::ParseParameterBlock(block, size), media::ParseParameterBlock(fresh, freshSize));
    return *version == kBlockIsCurrent;
} catch (const std::bad_alloc&) {
    *version = kBlockIsDamaged;
    return 0;
}

int AVEff_SetCurrentVersionNumber(void* block) {
    return block != nullptr;
}

void AVEff_FreeParams(void* block) {
    std::free(block);
}

int AVEff_GetParamValue(int number, float time, const void* block, float* value, int blockSize) try {
    const auto parsed = media::ParseParameterBlock(block, blockSize);
    // Numbers start at 1, so parameter 1 is records[0].
    if (!parsed || number < 1 || number > std::ssize(parsed->records)) return 0;
    const ParameterRecord& record = parsed->records[number - 1];
    if (record.PointCount() == 0) return 0;
    *value = record.ValueAt(time);
    return 1;
} catch (const std::bad_alloc&) {
    return 0;
}
