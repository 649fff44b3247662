/*
 * Reads and changes settings files through a cache of parsed texts that the whole process shares
 * under one lock. A single read looks in the cached text as long as the file's size and times
 * still match; a write applies its changes to a copy, replaces the whole file and then renews the
 * cache. Between BeginBatch and EndBatch an object works on a private snapshot and queues its
 * changes, which are replayed on the file's current text at the end. Release must come last, as it
 * finishes an open batch and destroys the object.
 */
#include "callback/include/ini.h"

#include <algorithm>
#include <map>

#include "libs/media/ini_text.h"
#include "libs/media/path.h"
#include "libs/media/text.h"
#include "libs/win/file.h"
#include "libs/win/module.h"
#include "libs/win/sync.h"

namespace {

constexpr size_t kLargestFile = size_t{16} << 20;

// Makes each read-change-write of a settings file one step for the whole process.
win::Lock fileLock;

// Each settings file as it was last read or written here, with its size and times then: many single reads
// in a row parse it once. Guarded by fileLock.
struct KnownText {
    WIN32_FILE_ATTRIBUTE_DATA stamp;
    media::IniText text;
};
// Keyed by the path as given, so two spellings of one file have separate entries, each checked by
// its own stamp.
std::map<std::string, KnownText> knownTexts;

std::optional<WIN32_FILE_ATTRIBUTE_DATA> StampOf(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA stamp;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &stamp)) return std::nullopt;
    return stamp;
}

// Access time and attributes are left out, since they can change while the contents stay the same.
bool IsSameFile(const WIN32_FILE_ATTRIBUTE_DATA& a, const WIN32_FILE_ATTRIBUTE_DATA& b) {
    return a.nFileSizeLow == b.nFileSizeLow && a.nFileSizeHigh == b.nFileSizeHigh &&
           CompareFileTime(&a.ftLastWriteTime, &b.ftLastWriteTime) == 0 &&
           CompareFileTime(&a.ftCreationTime, &b.ftCreationTime) == 0;
}

// The module C:\App\Prog.exe and the login "guest" give C:\App\Prog_guest.ini.
std::string LoginFilePath(std::string_view login) {
    return std::string(media::WithoutExtension(win::ModulePath())).append("_").append(login).append(".ini");
}

class IniFile final : public CVexilIni {
public:
    explicit IniFile(std::string path) : path_(std::move(path)) {
        IsFirstRun();  // settles the answer before anything is written
    }

    // The batch ends first because its write may be what sets written_.
    void Release() override {
        EndBatch();
        // Single writes skip the wait for the disk; it is made up for here, once. Under the lock, since the
        // handle shares no writing, and a read or write of another thread would fail while it is open.
        if (written_) {
            const win::Guard guard(fileLock);
            std::ignore = win::File::OpenForUpdate(path_).Flush();
        }
        delete this;
    }

    const char* Path() const override { return path_.c_str(); }

    const char* GetString(const char* section, const char* key, const char* fallback) override {
        // The fallback is copied before lastText_ changes, so it may be the pointer that an
        // earlier call returned.
        lastText_ = Get(section, key).value_or(std::string(media::TextOrEmpty(fallback)));
        return lastText_.c_str();
    }

    bool GetBool(const char* section, const char* key, bool fallback) override {
        return GetInt(section, key, fallback, INT_MIN, INT_MAX) != 0;
    }

    float GetFloat(const char* section, const char* key, float fallback, float min, float max) override {
        // The limits apply while the value is still a double: with the default bounds a stored
        // 1e300 becomes FLT_MAX before the cast.
        return static_cast<float>(GetDouble(section, key, fallback, min, max));
    }

    double GetDouble(const char* section, const char* key, double fallback, double min, double max) override {
        return Bounded(media::ParseDouble(Get(section, key).value_or("")), fallback, min, max);
    }

    int GetInt(const char* section, const char* key, int fallback, int min, int max) override {
        return Bounded(media::ParseInteger(Get(section, key).value_or("")), fallback, min, max);
    }

    unsigned GetUInt(const char* section, const char* key, unsigned fallback, unsigned min,
                     unsigned max) override {
        return Bounded(media::ParseInteger(Get(section, key).value_or("")), fallback, min, max);
    }

    // In a batch, true only means that the change was taken; whether it reached the file is
    // answered by EndBatch. Later reads of this object see it at once.
    bool SetString(const char* section, const char* key, const char* value) override {
        Change change{section, key, value ? std::optional<std::string>(value) : std::nullopt};
        if (!batch_) return Write({&change, 1});
        if (change.ApplyTo(*batch_)) batchChanges_.push_back(std::move(change));
        return true;
    }

    bool SetBool(const char* section, const char* key, bool value) override {
        return SetInt(section, key, value);
    }

    bool SetFloat(const char* section, const char* key, float value) override {
        // Nine significant digits bring back the same float, as 17 do for a double: 0.1f is stored
        // as 0.100000001.
        return SetString(section, key, media::Format("%.9g", value).c_str());
    }

    bool SetDouble(const char* section, const char* key, double value) override {
        return SetString(section, key, media::Format("%.17g", value).c_str());
    }

    bool SetInt(const char* section, const char* key, int value) override {
        return SetString(section, key, std::to_string(value).c_str());
    }

    bool SetUInt(const char* section, const char* key, unsigned value) override {
        return SetString(section, key, std::to_string(value).c_str());
    }

    void BeginBatch() override {
        // A second call keeps the snapshot, and calls are not counted: one EndBatch ends them all.
        // The lock is not held during the batch.
        if (!batch_) batch_ = ReadLocked();
    }

    bool EndBatch() override {
        batch_.reset();
        // Replaying the changes, not storing the snapshot, keeps what others wrote to different
        // keys meanwhile. The queue is emptied even if the write fails, so nothing is retried.
        return batchChanges_.empty() || Write(std::exchange(batchChanges_, {}));
    }

private:
    // Owns its strings, since a queued change outlives the caller's pointers.
    struct Change {
        bool ApplyTo(media::IniText& text) const { return text.Set(section, key, value); }

        std::string section;
        std::string key;
        std::optional<std::string> value;
    };

    template <typename Stored, typename Number>
    static Number Bounded(std::optional<Stored> value, Number fallback, Number min, Number max) {
        // With bounds 0 and 255 a stored 300 gives 255. The fallback is not bounded, and if the
        // bounds cross, min wins.
        return value ? static_cast<Number>(std::max<Stored>(min, std::min<Stored>(*value, max))) : fallback;
    }

    // Under fileLock; valid until it is released. Null when the file is there but can't be read: writing
    // then would wipe its other settings.
    const media::IniText* Read() const {
        static const media::IniText kNoFile;
        // Taken before the bytes are read: if the file changes in between, the older stamp won't
        // match next time and the file is read again.
        const auto stamp = StampOf(path_);
        const auto known = knownTexts.find(path_);
        if (stamp && known != knownTexts.end() && IsSameFile(known->second.stamp, *stamp))
            return &known->second.text;
        const auto bytes = win::ReadWholeFile(path_, kLargestFile);
        // A file that doesn't exist counts as an empty one, so the first write can create it.
        if (!bytes) return win::FileExists(path_) ? nullptr : &kNoFile;
        // Without its times the text is kept all the same, but never found again.
        return &(knownTexts[path_] = {stamp.value_or(WIN32_FILE_ATTRIBUTE_DATA{}),
                                      media::IniText(media::AsText(*bytes))})
                    .text;
    }

    media::IniText ReadLocked() const {
        const win::Guard guard(fileLock);
        const media::IniText* text = Read();
        // Copied because the pointer is good only under the lock. An unreadable file gives an
        // empty snapshot, but EndBatch still refuses to write while it stays unreadable.
        return text ? *text : media::IniText();
    }

    std::optional<std::string> Get(const char* section, const char* key) const {
        // The snapshot belongs to this object alone and needs no lock.
        if (batch_) return std::optional<std::string>(batch_->Get(section, key));
        const win::Guard guard(fileLock);
        const media::IniText* text = Read();
        return text ? std::optional<std::string>(text->Get(section, key)) : std::nullopt;
    }

    bool Write(std::span<const Change> changes) {
        const win::Guard guard(fileLock);
        const media::IniText* known = Read();
        if (!known) return false;
        // Changing a copy keeps the cached text true to the file if the replacement fails.
        media::IniText text = *known;
        bool changed = false;
        // No short-circuit here: each change must be applied, even after one has already altered
        // the text.
        for (const Change& change : changes) changed |= change.ApplyTo(text);
        written_ |= changed;
        if (!changed) return true;
        if (!win::ReplaceFileContents(path_, media::AsBytes(text.Text()), win::Durability::Cached)) {
            // After a failure the next read must go back to the file.
            knownTexts.erase(path_);
            return false;
        }
        if (const auto stamp = StampOf(path_)) knownTexts[path_] = {*stamp, std::move(text)};
        return true;
    }

    const std::string path_;
    std::string lastText_;
    std::optional<media::IniText> batch_;
    // In the order of the calls, so the last change to a key wins.
    std::vector<Change> batchChanges_;
    bool written_ = false;
};

}  // namespace

CVexilIni* CreateVexilIni(const char* name, const char* extension) {
    if (!name) return CreateVexilIniLoginName(nullptr);
    // No separator is added, so ModuleFolder has to end in one.
    return new IniFile(extension ? win::ModuleFolder() + name + '.' + extension : name);
}

CVexilIni* CreateVexilIniLoginName(const char* login) {
    // The login becomes part of a path, where a backslash would lead to another folder.
    const bool usable = login && media::IsPlainFileName(login);
    return new IniFile(LoginFilePath(usable ? login : win::UserName()));
}

bool IsFirstRun() {
    // Evaluated once, so the answer stays the same after the file has been created.
    static const bool firstRun = !win::FileExists(LoginFilePath(win::UserName()));
    return firstRun;
}
