// Files of any size, with every write checked.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "libs/media/bytes.h"
#include "libs/win/handle.h"

namespace win {

class File final : public media::ByteSource, public media::ByteSink {
public:
    File() = default;

    // Each gives a closed File on failure; GetLastError() then says why.
    static File OpenForReading(const std::string& path);
    static File OpenForUpdate(const std::string& path);
    // Empties a file that exists.
    static File Create(const std::string& path);

    explicit operator bool() const { return static_cast<bool>(handle_); }
    HANDLE Get() const { return handle_.Get(); }

    uint64_t Size() const override;
    FILETIME LastWriteTime() const;
    bool ReadAt(uint64_t position, media::MutableByteSpan target) const override;
    bool WriteAt(uint64_t position, media::ByteSpan bytes) override;
    // Writes behind the furthest byte that this object has written.
    [[nodiscard]] bool Append(media::ByteSpan bytes) { return WriteAt(end_, bytes); }
    [[nodiscard]] bool Truncate(uint64_t size);
    // Returns once the bytes are on the disk.
    [[nodiscard]] bool Flush();
    [[nodiscard]] bool Close();

private:
    File(const std::string& path, DWORD access, DWORD sharing, DWORD disposition);

    Handle handle_;
    uint64_t end_ = 0;
};

// One transfer at a place, which neither moves nor minds the file pointer, so that threads may share the
// file. The bytes moved: fewer at the end of a file, 0 on failure.
size_t ReadOnceAt(HANDLE file, uint64_t position, void* target, size_t size);
size_t WriteOnceAt(HANDLE file, uint64_t position, const void* bytes, size_t size);

// Nothing when the file can't be read or is larger than `sizeLimit`.
std::optional<media::Bytes> ReadWholeFile(const std::string& path, size_t sizeLimit = size_t{1} << 30);

// Writes the file in place. For what can be made again; a user's work goes through ReplaceFileContents.
[[nodiscard]] bool WriteWholeFile(const std::string& path, media::ByteSpan bytes);

// Whether a replaced file must also survive a power cut, which costs a wait for the disk.
enum class Durability { Flushed, Cached };

// Writes beside `path`, flushes, and takes its place in one step. Whatever fails, and whenever the
// process dies, `path` holds either all of the old bytes or all of the new.
inline constexpr char kWrittenBesideSuffix[] = ".~new";  // the file beside is `path` with this added
// The longest path that can be replaced so: the file beside must have a path of at most MAX_PATH - 1.
inline constexpr size_t kLongestReplacedPath = MAX_PATH - 1 - (sizeof kWrittenBesideSuffix - 1);
[[nodiscard]] bool ReplaceFileContents(const std::string& path, media::ByteSpan bytes,
                                       Durability durability = Durability::Flushed);

bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);

// The names, without folder, of the files that match a pattern such as "C:\clips\*.avi", sorted.
std::vector<std::string> ListFiles(const std::string& pattern);

// The user's folder for temporary files, ending with a backslash.
std::string TempFolder();

}  // namespace win
