// The classes that a stored title may name.
#include "plugins/effects/glyphfx/char_glyph.h"
#include "plugins/effects/glyphfx/flow.h"
#include "plugins/effects/glyphfx/text_glyph.h"

namespace glyphfx {

// The object starts with its default members, and ReadObject calls its Flow straight afterwards to
// fill them. The ids are part of the byte form, so an existing one must keep its class. A new
// stored class needs an id, a case here and a place in the accepted list of each field that may
// hold it.
std::unique_ptr<IFlowable> CreateFlowObject(uint16_t classId) {
    switch (classId) {
        case ClassId::kTextGlyph: return std::make_unique<CTextGlyph>();
        case ClassId::kOneCharGlyph: return std::make_unique<COneCharGlyph>();
        case ClassId::kLinearPairKeyFrame: return std::make_unique<CLinearPairKeyFrame>();
        case ClassId::kLocSizeKeyFrameManager: return std::make_unique<CLocSizeKeyFrameManager>();
        case ClassId::kGraphicGlyph: return std::make_unique<CGraphicGlyph>();
        case ClassId::kAllColorProps: return std::make_unique<CAllColorProps>();
        case ClassId::kShadowMaker: return std::make_unique<CShadowMaker>();
        case ClassId::kOutlineMaker: return std::make_unique<COutlineMaker>();
        case ClassId::kFontProps: return std::make_unique<CFontProps>();
        case ClassId::kMiniOneCharGlyph: return std::make_unique<CMiniOneCharGlyph>();
        default: return nullptr;
    }
}

}  // namespace glyphfx
