// The exports of every effect and transition module.
#include "callback/include/texts.h"
#include "libs/media/text.h"
#include "plugins/effects/common/interface_effect.h"

namespace {

using plugin::EffectDescription;
using plugin::InterfaceEffect;
using plugin::kEffectModule;

// A clip's scale instance goes by the clip's own number, so a module's only effect answers to any.
const EffectDescription* Described(int number) {
    // Numbers count from 1: in a module of three effects, 2 gives the second entry, while 0 and 4
    // give null.
    const auto effects = kEffectModule.effects;
    if (effects.size() == 1) return &effects.front();
    return number >= 1 && number <= std::ssize(effects) ? &effects[number - 1] : nullptr;
}

// Runs an operation on an open effect and returns its result. A null instance or an exception
// gives 0, the exports' answer for failure, so no C++ exception reaches the host through here. The
// cast is unchecked: the pointer has to be one that AVFILE_OpenEffect gave out.
template <class Operation>
int OnInstance(void* instance, Operation operation) noexcept try {
    return instance ? operation(*static_cast<InterfaceEffect*>(instance)) : 0;
} catch (...) {
    return 0;
}

// The common path of the exports that take a record: the record is checked before the instance is
// touched, then passed by reference to the given member function.
template <class Record>
int Forward(void* instance, Record* record, int (InterfaceEffect::*operation)(Record&)) {
    if (!IsWhole(record)) return 0;
    return OnInstance(instance, [&](InterfaceEffect& effect) { return (effect.*operation)(*record); });
}

}  // namespace

extern "C" {
// C linkage exports the variable without C++ name mangling.
__declspec(dllexport) int EXPORTEFFECT = 0;
}

CORVEL_EXPORT int AVFILE_QueryInterfaceEffect(EffectQueryRecord* query) {
    if (!IsWhole(query)) return 0;
    media::CopyText(query->DeviceID, kEffectModule.deviceId);
    media::CopyText(query->DeviceIID, kEffectModule.implementationId);
    query->Priority = 0;
    query->Capabilities = kEffectModule.capabilities;
    // In a module of several effects, the numbers from 1 to this count are the ones that Described
    // accepts.
    query->EffectCount = static_cast<int>(kEffectModule.effects.size());
    return 1;
}

CORVEL_EXPORT int AVFILE_CloseInterfaceEffect() {
    return 1;
}

// Creates the effect with its own factory, or as a StandardEffect when the description names none.
// The instance is set to null first, so the host finds no stale pointer after a failure.
CORVEL_EXPORT int AVFILE_OpenEffect(void** instance, int number, EffectInstanceRecord* record) try {
    if (!instance) return 0;
    *instance = nullptr;
    const EffectDescription* described = Described(number);
    if (!described || !IsWhole(record)) return 0;
    const auto create = described->create ? described->create : plugin::CreateEffect<plugin::StandardEffect>;
    auto effect = create(*described);
    // Until Open succeeds the unique_ptr owns the effect, so a refusal or an exception destroys
    // it. After the release it belongs to the host, until AVFILE_CloseEffect deletes it.
    if (!effect->Open(*record)) return 0;
    *instance = effect.release()->Handle();
    return 1;
} catch (...) {
    return 0;
}

// The effect is deleted whatever Close answers, and even when the record is turned down, so the
// instance must not be used afterwards. A null instance is harmless to both steps.
CORVEL_EXPORT int AVFILE_CloseEffect(void* instance, int, EffectCloseRecord* record) {
    Forward(instance, record, &InterfaceEffect::Close);
    delete static_cast<InterfaceEffect*>(instance);
    return 1;
}

CORVEL_EXPORT int AVFILE_AboutEffect(void* instance, int number) {
    // An open effect answers for itself. Without one, the text comes from the description, unless
    // the module insists on an instance.
    if (instance) return OnInstance(instance, [](InterfaceEffect& effect) { return effect.About(); });
    const EffectDescription* described = Described(number);
    if (!described || kEffectModule.aboutNeedsInstance) return 0;
    AboutEffectMessageBox(MyLoadString(described->name), MyLoadString(described->title), nullptr, 0);
    return 1;
}

CORVEL_EXPORT int AVFILE_GetInfoEffect(void* instance, int, EffectInfoRecord* info) {
    return Forward(instance, info, &InterfaceEffect::GetInfo);
}

CORVEL_EXPORT int AVFILE_ReleaseFormatsFromGetInfoEffect(void* instance, int, EffectInfoRecord* info) {
    return Forward(instance, info, &InterfaceEffect::ReleaseFormatsFromGetInfo);
}

CORVEL_EXPORT int AVFILE_PrepareForAddToPlaylist(void* instance, int, PrepareForAddToPlaylistStruct* call) {
    return Forward(instance, call, &InterfaceEffect::PrepareForAddToPlaylist);
}

CORVEL_EXPORT int AVFILE_SetupEffectParamsVideo(void* instance, int number, VideoEffectStruct* call) {
    // Forward passes on nothing but the record. This call also needs the number, so it makes the
    // same check itself.
    if (!IsWhole(call)) return 0;
    return OnInstance(instance,
                      [&](InterfaceEffect& effect) { return effect.SetupParamsVideo(number, *call); });
}

CORVEL_EXPORT int AVFILE_SetupEffectParamsAudio(void* instance, int, AudioEffectStruct* call) {
    return Forward(instance, call, &InterfaceEffect::SetupParamsAudio);
}

CORVEL_EXPORT int AVFILE_CloseSetupEffectParams(void* instance, int number) {
    // There is no record to check here, so only the instance decides whether the effect is called.
    return OnInstance(instance, [&](InterfaceEffect& effect) { return effect.CloseSetupParams(number); });
}

CORVEL_EXPORT int AVFILE_ExecuteEffectVideo(void* instance, int, VideoEffectStruct* call) {
    return Forward(instance, call, &InterfaceEffect::ExecuteVideo);
}

CORVEL_EXPORT int AVFILE_ReleaseMemoryFromExecuteEffectVideo(void* instance, int, VideoEffectStruct* call) {
    return Forward(instance, call, &InterfaceEffect::ReleaseMemoryVideo);
}

CORVEL_EXPORT int AVFILE_ExecuteEffectAudio(void* instance, int, AudioEffectStruct* call) {
    return Forward(instance, call, &InterfaceEffect::ExecuteAudio);
}

CORVEL_EXPORT int AVFILE_ReleaseMemoryFromExecuteEffectAudio(void* instance, int, AudioEffectStruct* call) {
    return Forward(instance, call, &InterfaceEffect::ReleaseMemoryAudio);
}

CORVEL_EXPORT int AVFILE_PreviewToolsNotify(void* instance, int, PreviewToolsNotifyStruct* notification) {
    return Forward(instance, notification, &InterfaceEffect::PreviewToolsNotify);
}
