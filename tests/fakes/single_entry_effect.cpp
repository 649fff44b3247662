// An effect of the older interface. It works in place and combines each byte with the one in its block.
#include "pluginhost/include/single_entry.h"

CORVEL_EXPORT int ENTRYPOINT(int, EntrySelector selector, void* record) {
    if (selector == EntrySelector::Query) return 1;
    if (selector == EntrySelector::Info) {
        auto& info = *static_cast<EntryInfoRecord*>(record);
        info.InputCount = 1;
        info.Name = "Negative";
        info.Flags = EffectInfoFlag::kResultInFirstInput;
        return 0;
    }
    auto& call = *static_cast<EntryRecord*>(record);
    if (selector == EntrySelector::Open) {
        call.Params = GlobalAlloc(GPTR, 1);
        *static_cast<uint8_t*>(call.Params) = 0xFF;
    } else if (selector == EntrySelector::Execute) {
        for (int i = 0; i < 4 * call.Width * call.Height; ++i) {
            if (i % 4 != 3) static_cast<uint8_t*>(call.Inputs[0])[i] ^= *static_cast<uint8_t*>(call.Params);
        }
    }
    return 0;
}
