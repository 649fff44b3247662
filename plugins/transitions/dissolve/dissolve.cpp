// An even mix from the outgoing to the incoming picture: what an edit decision list calls a dissolve.
#include "callback/texts/project.h"
#include "plugins/transitions/common/transition.h"

namespace plugin {
namespace {

bool Render(const EffectFrame& frame) {
    const FieldTimes times = frame.Times();
    for (const auto& [rows, time] :
         {std::pair{media::RowSet::Odd, times.a}, {media::RowSet::Even, times.b}}) {
        const int weight = static_cast<int>(time * kFullWeight + 0.5);
        for (int y = FirstRow(rows); y < frame.Height(); y += RowStep(rows))
            RowBlender(frame, y).Fill(weight);
    }
    return true;
}

constexpr EffectDescription kEffects[] = {Transition<Render>({
    .title = Text::DissolveName,
    .name = Text::DissolveName,
    .description = Text::DissolveDescription,
    .formats = kAllFormats,
})};

constexpr char kId[] = "26E255AC-D456-4282-83AD-608AB9C101F4";

}  // namespace

constexpr EffectModule kEffectModule = {
    .deviceId = kId, .implementationId = kId, .capabilities = 1, .effects = kEffects};

}  // namespace plugin
