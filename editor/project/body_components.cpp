// The stage compresses, the cipher encrypts what the stage gives, and the processor frames that in the file.
#include "editor/project/body_components.h"

#include <bcrypt.h>
#include <zlib.h>

#include <new>

#include "libs/win/file.h"

namespace corvel {
namespace {

using media::ByteReader;
using media::ByteSpan;

// One status stands for every kind of bad content, so a caller cannot tell a failed checksum from
// broken padding or a broken zlib stream.
constexpr HRESULT kDamaged = STG_E_DOCFILECORRUPT;
// 1 GiB. Forward refuses more, so that compressBound plus the length word still fits a 32-bit
// ULONG, and Backward refuses a larger stated length before it allocates for it.
constexpr ULONG kLargestBody = ULONG{1} << 30;
constexpr ULONG kWordSize = sizeof(uint32_t);

TaskMemory Allocate(ULONG size) {
    return TaskMemory(static_cast<BYTE*>(CoTaskMemAlloc(size)));
}

// Gives the block up to the caller, who frees it. It comes last in each method, so until then an
// early return frees the block and leaves the outputs unwritten.
HRESULT HandOver(TaskMemory block, ULONG size, BYTE** result, ULONG* resultSize) {
    *result = block.Release();
    *resultSize = size;
    return S_OK;
}

// IUnknown for an object that offers these interfaces, on one thread.
template <class First, class... Others>
class Component : public First, public Others... {
public:
    virtual ~Component() = default;

    // IUnknown and First's identifier give the same pointer, so the object keeps one identity
    // however it is asked. Each of the Others gets the address of its own base, which can differ
    // from that of First. An unknown identifier leaves null in `found` and adds no reference.
    STDMETHODIMP QueryInterface(REFIID id, void** found) override {
        *found = id == IID_IUnknown || id == First::kId ? static_cast<First*>(this) : nullptr;
        ((*found = id == Others::kId ? static_cast<Others*>(this) : *found), ...);
        if (!*found) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
    STDMETHODIMP_(ULONG) Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

private:
    // Starts at zero, so a new object must get its first AddRef from whoever holds it. A Release
    // before that would wrap the unsigned count past zero and never delete the object.
    ULONG references_ = 0;
};

// The plain length, then a zlib stream.
class ProjectBodyCipherStage final : public Component<IProjectBodyCipherStage, IStageTransform> {
public:
    STDMETHODIMP Forward(const BYTE* data, ULONG size, BYTE** result, ULONG* resultSize) override {
        if (size > kLargestBody) return E_INVALIDARG;
        uLongf packedSize = compressBound(size);
        TaskMemory packed = Allocate(kWordSize + packedSize);
        // With compressBound's room and a valid level, compress2 can fail only for want of memory.
        // It also lowers packedSize from the bound to the size really used, which the result's
        // size is taken from.
        if (!packed || compress2(packed.Get() + kWordSize, &packedSize, data, size, Z_BEST_SPEED) != Z_OK)
            return E_OUTOFMEMORY;
        std::memcpy(packed.Get(), &size, kWordSize);
        return HandOver(std::move(packed), kWordSize + packedSize, result, resultSize);
    }

    STDMETHODIMP Backward(const BYTE* data, ULONG size, BYTE** result, ULONG* resultSize) override {
        ByteReader reader(ByteSpan(data, size));
        const ULONG statedSize = reader.U32();
        // Ok is false when fewer than four bytes came in. Past this check `size - kWordSize` below
        // cannot wrap.
        if (!reader.Ok() || statedSize > kLargestBody) return kDamaged;
        TaskMemory plain = Allocate(statedSize);
        if (!plain) return E_OUTOFMEMORY;
        uLongf plainSize = statedSize;
        // A stream longer than the stated length overruns the buffer's size and fails in
        // uncompress; a shorter one succeeds but changes plainSize, hence the second test.
        if (uncompress(plain.Get(), &plainSize, reader.Rest().data(), size - kWordSize) != Z_OK ||
            plainSize != statedSize)
            return kDamaged;
        return HandOver(std::move(plain), statedSize, result, resultSize);
    }
};

// The provider's close function takes flags as well, so it needs this one-argument form to serve
// as the closer of win::Unique.
void CloseAlgorithm(BCRYPT_ALG_HANDLE algorithm) {
    BCryptCloseAlgorithmProvider(algorithm, 0);
}
using Algorithm = win::Unique<BCRYPT_ALG_HANDLE, CloseAlgorithm>;

// A random first block, then AES in CBC mode.
class ProjectBodyCipher final : public Component<IProjectBodyCipher, ICipherTransform> {
public:
    // Only checks the mode and stores nothing; Prepare sets the chaining itself.
    STDMETHODIMP Configure(ULONG mode) override { return mode == kChainedBlocks ? S_OK : E_INVALIDARG; }

    STDMETHODIMP SetStage(IStageTransform* stage) override {
        stage_ = stage;
        return S_OK;
    }

    // Takes 128 bits only. The digest covers the UTF-16 bytes of the pass phrase without its
    // terminator, and a null BSTR counts as empty. A key already made stays in use until Prepare
    // runs again, so the order is SetKey, then Prepare, then Forward or Backward.
    STDMETHODIMP SetKey(BSTR passPhrase, ULONG keyBits) override {
        if (keyBits != 8 * kBlockSize) return E_INVALIDARG;
        Algorithm sha;
        // Declared after the provider, so it is destroyed before it.
        win::Unique<BCRYPT_HASH_HANDLE, BCryptDestroyHash> hash;
        hasSecret_ = BCryptOpenAlgorithmProvider(sha.Put(), BCRYPT_SHA256_ALGORITHM, nullptr, 0) >= 0 &&
                     BCryptCreateHash(sha.Get(), hash.Put(), nullptr, 0, nullptr, 0, 0) >= 0 &&
                     BCryptHashData(hash.Get(), reinterpret_cast<BYTE*>(passPhrase),
                                    SysStringByteLen(passPhrase), 0) >= 0 &&
                     BCryptFinishHash(hash.Get(), digest_, sizeof digest_, 0) >= 0;
        return hasSecret_ ? S_OK : E_FAIL;
    }

    STDMETHODIMP Prepare() override {
        // An array that can be written to, because BCryptSetProperty takes a pointer to non-const
        // bytes. Its sizeof counts the terminator too.
        wchar_t mode[] = BCRYPT_CHAIN_MODE_CBC;
        // The old key goes first, so after a failed Prepare there is none and Forward and Backward
        // answer E_UNEXPECTED. The mode is set before the key is made because the key takes it
        // over from the provider.
        key_.Reset();
        const bool ready =
            hasSecret_ && BCryptOpenAlgorithmProvider(aes_.Put(), BCRYPT_AES_ALGORITHM, nullptr, 0) >= 0 &&
            BCryptSetProperty(aes_.Get(), BCRYPT_CHAINING_MODE, reinterpret_cast<BYTE*>(mode), sizeof mode,
                              0) >= 0 &&
            BCryptGenerateSymmetricKey(aes_.Get(), key_.Put(), nullptr, 0, digest_, kBlockSize, 0) >= 0;
        return ready ? S_OK : E_FAIL;
    }

    STDMETHODIMP Forward(const BYTE* data, ULONG size, BYTE** result, ULONG* resultSize) override {
        if (!stage_ || !key_) return E_UNEXPECTED;
        TaskMemory staged;
        ULONG stagedSize = 0;
        if (const HRESULT status = stage_->Forward(data, size, staged.Put(), &stagedSize); FAILED(status))
            return status;

        // Padding adds 1 to 16 bytes, so one extra block is always enough. 20 staged bytes become
        // 32, and 32 become 48; BCryptEncrypt then puts the true size in sealedSize.
        ULONG sealedSize = stagedSize + kBlockSize;
        TaskMemory sealed = Allocate(kBlockSize + sealedSize);
        BYTE chain[kBlockSize];
        if (!sealed || BCryptGenRandom(nullptr, chain, kBlockSize, BCRYPT_USE_SYSTEM_PREFERRED_RNG) < 0)
            return E_FAIL;
        // Must be copied before the encryption, which overwrites `chain` as it goes. Backward
        // needs the original block.
        std::memcpy(sealed.Get(), chain, kBlockSize);
        if (BCryptEncrypt(key_.Get(), staged.Get(), stagedSize, nullptr, chain, kBlockSize,
                          sealed.Get() + kBlockSize, sealedSize, &sealedSize, BCRYPT_BLOCK_PADDING) < 0)
            return E_FAIL;
        return HandOver(std::move(sealed), kBlockSize + sealedSize, result, resultSize);
    }

    STDMETHODIMP Backward(const BYTE* data, ULONG size, BYTE** result, ULONG* resultSize) override {
        if (!stage_ || !key_) return E_UNEXPECTED;
        // The random block and at least one encrypted block, since padding makes even empty input
        // a full block.
        if (size < 2 * kBlockSize) return kDamaged;
        BYTE chain[kBlockSize];
        std::memcpy(chain, data, kBlockSize);
        // The encrypted length serves as the buffer's size; BCryptDecrypt lowers it to what
        // remains without padding. A 48-byte input holds 32 encrypted bytes, which may come out as
        // 20.
        ULONG stagedSize = size - kBlockSize;
        const TaskMemory staged = Allocate(stagedSize);
        if (!staged) return E_OUTOFMEMORY;
        if (BCryptDecrypt(key_.Get(), const_cast<BYTE*>(data) + kBlockSize, stagedSize, nullptr, chain,
                          kBlockSize, staged.Get(), stagedSize, &stagedSize, BCRYPT_BLOCK_PADDING) < 0)
            return kDamaged;
        return stage_->Backward(staged.Get(), stagedSize, result, resultSize);
    }

private:
    static constexpr ULONG kBlockSize = 16;  // and the key's

    win::ComPtr<IStageTransform> stage_;
    // The whole SHA-256 result; Prepare uses its first 16 bytes as the key.
    BYTE digest_[32] = {};
    bool hasSecret_ = false;
    // Stands before key_, so that the key is destroyed before its provider.
    Algorithm aes_;
    win::Unique<BCRYPT_KEY_HANDLE, BCryptDestroyKey> key_;
};

// The first call only measures. As the length is given, no terminator is counted or written.
std::string Narrow(BSTR text) {
    const int length = static_cast<int>(SysStringLen(text));
    std::string narrow(WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, length, narrow.data(), static_cast<int>(narrow.size()), nullptr,
                        nullptr);
    return narrow;
}

uint32_t Checksum(ByteSpan bytes) {
    return crc32(0, bytes.data(), static_cast<uInt>(bytes.size()));
}

// The length of the cipher's bytes, those bytes, and a checksum of the whole file up to there.
class ProjectBodyProcessor final : public Component<IProjectBodyProcessor> {
public:
    STDMETHODIMP SetCipher(ICipherTransform* cipher) override {
        cipher_ = cipher;
        return S_OK;
    }

    // `offset` is where the body's length word stands, which is the size the file had before
    // Encode. With a 100-byte header and 48 encrypted bytes, the length is at 100, the bytes at
    // 104 and the checksum, which covers the first 152 bytes, at 152.
    STDMETHODIMP Decode(BSTR path, ULONG offset, ULONG, ULONG, ULONG, ULONG* result, BYTE** buffer,
                        ULONG* size) override try {
        if (!cipher_) return E_UNEXPECTED;
        const auto file = win::ReadWholeFile(Narrow(path));
        if (!file) return STG_E_READFAULT;
        ByteReader reader(*file);
        reader.Skip(offset);
        const ByteSpan sealed = reader.Take(reader.U32());
        const uint32_t checksum = Checksum(ByteSpan(*file).first(reader.Position()));
        // Ok is asked after the last read, so that it covers that one too. The checksum is
        // compared before anything is decrypted.
        if (reader.U32() != checksum || !reader.Ok()) return kDamaged;
        *result = static_cast<ULONG>(sealed.size());
        return cipher_->Backward(sealed.data(), *result, buffer, size);
    } catch (const std::bad_alloc&) {
        // An exception must not leave a COM method, so running out of memory becomes a status.
        return E_OUTOFMEMORY;
    }

    STDMETHODIMP Encode(const BYTE* buffer, ULONG size, ULONG, ULONG, BSTR path, ULONG,
                        ULONG* result) override try {
        if (!cipher_) return E_UNEXPECTED;
        TaskMemory sealed;
        // Encrypting comes before the file is opened, so a failure here leaves the file as it was.
        if (const HRESULT status = cipher_->Forward(buffer, size, sealed.Put(), result); FAILED(status))
            return status;

        win::File file = win::File::OpenForUpdate(Narrow(path));
        media::Bytes head(static_cast<size_t>(file.Size()));
        if (!file || !file.ReadAt(0, head)) return STG_E_READFAULT;
        media::ByteWriter whole;
        // The present content is needed only for the checksum, which starts at the file's first
        // byte. A later change to the header would therefore make Decode refuse the file.
        whole.Write(head);
        whole.U32(*result);
        whole.Write({sealed.Get(), *result});
        whole.U32(Checksum(whole.View()));
        // Writes just the part after the old content. Close belongs to the test, so that an error
        // it reports also fails the call.
        const bool written =
            file.WriteAt(head.size(), whole.View().subspan(head.size())) && file.Flush() && file.Close();
        return written ? S_OK : STG_E_WRITEFAULT;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }

private:
    win::ComPtr<ICipherTransform> cipher_;
};

// Gives IClassFactory the kId that Component looks for, and adds no method.
struct IFactory : IClassFactory {
    static inline const GUID& kId = IID_IClassFactory;
};

template <class Made>
class Factory final : public Component<IFactory> {
public:
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID id, void** made) override {
        *made = nullptr;
        // Component counts its own references and has no outer object to pass them to.
        if (outer) return CLASS_E_NOAGGREGATION;
        const win::ComPtr<Made> object(new (std::nothrow) Made);
        // QueryInterface adds the caller's reference. The local pointer then drops its own, which
        // deletes the object if the interface was not found.
        return object ? object->QueryInterface(id, made) : E_OUTOFMEMORY;
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }
};

template <class Made>
DWORD Register(const GUID& classId) {
    const win::ComPtr<IClassFactory> factory(new Factory<Made>);
    DWORD registration = 0;
    // COM keeps its own reference to the factory until the class is revoked. On failure the number
    // stays 0, which the destructor of ProjectBodyComponents skips.
    CoRegisterClassObject(classId, factory.Get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &registration);
    return registration;
}

}  // namespace

ProjectBodyComponents::ProjectBodyComponents()
    : registrations_{Register<ProjectBodyProcessor>(kProcessorClass),
                     Register<ProjectBodyCipher>(kCipherClass),
                     Register<ProjectBodyCipherStage>(kStageClass)} {}

// Runs before the members are destroyed, so the classes are revoked while apartment_ still stands.
// Its place ahead of registrations_ likewise has it built before the first Register.
ProjectBodyComponents::~ProjectBodyComponents() {
    for (const DWORD registration : registrations_) {
        if (registration) CoRevokeClassObject(registration);
    }
}

}  // namespace corvel
