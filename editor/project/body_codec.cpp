/*
 * Encodes and decodes the body of a project file through COM components: a processor does the file
 * work, with a cipher and its stage plugged in. Each call builds and wires a new set of
 * components, so none is shared between calls. COM must already be initialized on the calling
 * thread. Failure comes back as false or nullopt, and a message is shown just when the processor
 * cannot be created.
 */
#include "editor/project/body_codec.h"

#include "callback/texts/project.h"
#include "editor/project/body_components.h"
#include "editor/settings/messages.h"
#include "pass_phrase.h"

namespace corvel {
namespace {

constexpr ULONG kKeyBits = 128;

using ComString = win::Unique<BSTR, SysFreeString>;

ComString Widen(std::string_view text) {
    const int size = static_cast<int>(text.size());
    // Called first for the length alone. The size is passed, so no terminator is counted;
    // SysAllocStringLen adds its own.
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
    ComString wide(SysAllocStringLen(nullptr, length));
    if (wide) MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.Get(), length);
    return wide;
}

// OleRun puts the object into its running state before the wanted interface is asked for. Null
// means that one of the steps failed.
template <class Interface>
win::ComPtr<Interface> CreateComponent(const GUID& classId) {
    win::ComPtr<IUnknown> object;
    const HRESULT status = CoCreateInstance(classId, nullptr, CLSCTX_ALL, IID_IUnknown,
                                            reinterpret_cast<void**>(object.GetAddressOf()));
    if (FAILED(status) || FAILED(OleRun(object.Get()))) return nullptr;
    return win::Query<Interface>(object, Interface::kId);
}

win::ComPtr<IProjectBodyProcessor> CreateProjectCodec() {
    auto processor = CreateComponent<IProjectBodyProcessor>(kProcessorClass);
    if (!processor) {
        ShowMessage(Text::ProjectComponentMissing);
        return nullptr;
    }
    const auto cipher = CreateComponent<IProjectBodyCipher>(kCipherClass);
    const auto stage = CreateComponent<IProjectBodyCipherStage>(kStageClass);
    const ComString passPhrase = Widen(kProjectPassPhrase);
    // Key and mode are set before Prepare, and the processor gets the cipher last, when it is
    // complete. The first failure skips the rest.
    const bool wired =
        cipher && stage && passPhrase && SUCCEEDED(cipher->SetKey(passPhrase.Get(), kKeyBits)) &&
        SUCCEEDED(cipher->Configure(IProjectBodyCipher::kChainedBlocks)) && SUCCEEDED(cipher->Prepare()) &&
        SUCCEEDED(cipher->SetStage(win::Query<IStageTransform>(stage, IStageTransform::kId).Get())) &&
        SUCCEEDED(processor->SetCipher(win::Query<ICipherTransform>(cipher, ICipherTransform::kId).Get()));
    if (!wired) return nullptr;
    return processor;
}

}  // namespace

bool EncodeProjectBody(const std::string& path, media::ByteSpan body) {
    const auto processor = CreateProjectCodec();
    ULONG result = 0;
    return processor && SUCCEEDED(processor->Encode(body.data(), static_cast<ULONG>(body.size()), 0, 1,
                                                    Widen(path).Get(), 1, &result));
}

std::optional<media::Bytes> DecodeProjectBody(const std::string& path, uint32_t versionOffset) {
    const auto processor = CreateProjectCodec();
    TaskMemory buffer;
    ULONG result = 0;
    ULONG size = 0;
    // The body begins after the four-byte float at versionOffset: with an offset of 12, decoding
    // starts at byte 16.
    if (!processor || FAILED(processor->Decode(Widen(path).Get(), versionOffset + sizeof(float), 0, 1, 1,
                                               &result, buffer.Put(), &size)))
        return std::nullopt;
    // Copied, because the buffer belongs to TaskMemory and does not outlive this call.
    return media::Bytes(buffer.Get(), buffer.Get() + size);
}

}  // namespace corvel
