/*
 * Answers questions about a source from its stored fields alone, opening no file and changing
 * nothing.
 */
#include "editor/model/source.h"

#include "libs/media/text.h"

namespace corvel {

bool TapeInfo::IsStretchOf(std::string_view tapeName, int tapeStart, int tapeLength) const {
    return TapeStart == tapeStart && TapeLength == tapeLength && media::EqualNoCase(TapeName, tapeName);
}

bool SourceStruct::IsFilterModule() const {
    return media::EqualNoCase(ReaderDeviceID[kFinalFiles], "8BF") ||
           media::EqualNoCase(ReaderDeviceID[kFinalFiles], "EFF");
}

bool SourceStruct::UsesGlobalParamBlocks() const {
    // Before the query a module holds a short type such as "8BF" here; longer text is an identity.
    constexpr size_t kLongestPseudoDevice = 8;
    return Query.Size == 0 && ReaderDeviceID[kFinalFiles].size() <= kLongestPseudoDevice;
}

}  // namespace corvel
