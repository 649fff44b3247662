#include "libs/win/file.h"

#include <winternl.h>

#include "libs/media/text.h"

extern "C" {
NTSTATUS NTAPI NtReadFile(HANDLE file, HANDLE event, PIO_APC_ROUTINE routine, PVOID context,
                          PIO_STATUS_BLOCK status, PVOID buffer, ULONG length, PLARGE_INTEGER offset,
                          PULONG key);
NTSTATUS NTAPI NtWriteFile(HANDLE file, HANDLE event, PIO_APC_ROUTINE routine, PVOID context,
                           PIO_STATUS_BLOCK status, PVOID buffer, ULONG length, PLARGE_INTEGER offset,
                           PULONG key);
}

namespace win {
namespace {

// Very large single transfers fail on network drives.
constexpr size_t kLargestTransfer = size_t{16} << 20;

// Calls `transfer` (ReadOnceAt or WriteOnceAt) until all of `bytes` has gone through.
template <typename Span, typename Transfer>
bool TransferAll(HANDLE file, uint64_t position, Span bytes, Transfer transfer) {
    while (!bytes.empty()) {
        const size_t done = transfer(file, position, bytes.data(), std::min(bytes.size(), kLargestTransfer));
        if (done == 0) return false;
        position += done;
        bytes = bytes.subspan(done);
    }
    return true;
}

template <typename Transfer, typename Data>
size_t TransferOnceAt(Transfer transfer, HANDLE file, uint64_t position, Data* data, size_t size) {
    LARGE_INTEGER where;
    where.QuadPart = static_cast<LONGLONG>(position);
    IO_STATUS_BLOCK status{};
    const auto length = static_cast<ULONG>(std::min<size_t>(size, ULONG{1} << 30));
    if (!NT_SUCCESS(transfer(file, nullptr, nullptr, nullptr, &status,
                             const_cast<void*>(static_cast<const void*>(data)), length, &where, nullptr))) {
        return 0;
    }
    return status.Information;
}

// Only while nobody else has the file open, so that it is gone when this returns.
bool DeleteUnshared(const std::string& path) {
    const Handle file(
        CreateFileA(path.c_str(), DELETE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    FILE_DISPOSITION_INFO disposition{.DeleteFile = TRUE};
    return file &&
           SetFileInformationByHandle(file.Get(), FileDispositionInfo, &disposition, sizeof disposition);
}

}  // namespace

// ReadFile and WriteFile at a place in an OVERLAPPED also post a completion, which costs a round trip to
// Wine's server each time: twice the time of a 1 MB transfer. Given no completion context, the system call
// transfers at the place alone, and leaves the file pointer where it was.
size_t ReadOnceAt(HANDLE file, uint64_t position, void* target, size_t size) {
    return TransferOnceAt(NtReadFile, file, position, target, size);
}

size_t WriteOnceAt(HANDLE file, uint64_t position, const void* bytes, size_t size) {
    return TransferOnceAt(NtWriteFile, file, position, bytes, size);
}

File::File(const std::string& path, DWORD access, DWORD sharing, DWORD disposition)
    : handle_(
          CreateFileA(path.c_str(), access, sharing, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr)) {}

File File::OpenForReading(const std::string& path) {
    return {path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING};
}

File File::OpenForUpdate(const std::string& path) {
    return {path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING};
}

// Wine empties every file that it opens to be emptied, a new one too, and Linux then writes an emptied file
// back to the disk as it is closed, which the close waits for: a tenth of a second or more for a film. A file
// made new is written back later, in the background. One that others hold open is emptied as before.
File File::Create(const std::string& path) {
    constexpr DWORD kAccess = GENERIC_READ | GENERIC_WRITE;
    if (File made{path, kAccess, FILE_SHARE_READ, CREATE_NEW}; made || GetLastError() != ERROR_FILE_EXISTS) {
        return made;
    }
    if (DeleteUnshared(path)) {
        if (File made{path, kAccess, FILE_SHARE_READ, CREATE_NEW}) return made;
    }
    return {path, kAccess, FILE_SHARE_READ, CREATE_ALWAYS};
}

uint64_t File::Size() const {
    LARGE_INTEGER size;
    return GetFileSizeEx(Get(), &size) ? size.QuadPart : 0;
}

FILETIME File::LastWriteTime() const {
    FILETIME time{};
    GetFileTime(Get(), nullptr, nullptr, &time);
    return time;
}

bool File::ReadAt(uint64_t position, media::MutableByteSpan target) const {
    return TransferAll(Get(), position, target, ReadOnceAt);
}

bool File::WriteAt(uint64_t position, media::ByteSpan bytes) {
    if (!TransferAll(Get(), position, bytes, WriteOnceAt)) {
        return false;
    }
    end_ = std::max(end_, position + bytes.size());
    return true;
}

bool File::Truncate(uint64_t size) {
    LARGE_INTEGER position;
    position.QuadPart = static_cast<LONGLONG>(size);
    if (!SetFilePointerEx(Get(), position, nullptr, FILE_BEGIN) || !SetEndOfFile(Get())) return false;
    end_ = size;
    return true;
}

bool File::Flush() {
    return FlushFileBuffers(Get());
}

bool File::Close() {
    return handle_ && CloseHandle(handle_.Release());
}

std::optional<media::Bytes> ReadWholeFile(const std::string& path, size_t sizeLimit) {
    const File file = File::OpenForReading(path);
    const uint64_t size = file.Size();
    if (!file || size > sizeLimit) return std::nullopt;
    media::Bytes bytes(static_cast<size_t>(size));
    if (!file.ReadAt(0, bytes)) return std::nullopt;
    return bytes;
}

bool WriteWholeFile(const std::string& path, media::ByteSpan bytes) {
    File file = File::Create(path);
    return file && file.Append(bytes) && file.Close();
}

bool ReplaceFileContents(const std::string& path, media::ByteSpan bytes, Durability durability) {
    const std::string temporary = path + kWrittenBesideSuffix;
    const bool flush = durability == Durability::Flushed;
    const auto writeBeside = [&] {
        File file = File::Create(temporary);
        return file && file.Append(bytes) && (!flush || file.Flush()) && file.Close();
    };
    const DWORD how = MOVEFILE_REPLACE_EXISTING | (flush ? MOVEFILE_WRITE_THROUGH : 0);
    if (writeBeside() && MoveFileExA(temporary.c_str(), path.c_str(), how)) return true;
    DeleteFileA(temporary.c_str());
    return false;
}

bool FileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::string> ListFiles(const std::string& pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    const FindHandle search(FindFirstFileA(pattern.c_str(), &found));
    for (bool more = static_cast<bool>(search); more; more = FindNextFileA(search.Get(), &found)) {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(found.cFileName);
    }
    std::ranges::sort(names, [](const auto& a, const auto& b) { return media::CompareNoCase(a, b) < 0; });
    return names;
}

std::string TempFolder() {
    char path[MAX_PATH + 1];
    return {path, GetTempPathA(sizeof path, path)};
}

}  // namespace win
