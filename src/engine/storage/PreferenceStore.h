#pragma once
// Player preferences: string entries kept in memory and saved as one JSON object of strings
// in <data folder>/prefs.json.
//
// Saving replaces the file atomically (see AtomicFile.h), so a crash mid-save leaves the
// previous file. A prefs.json that cannot be read or is not an object of strings is never
// overwritten: it is renamed to "prefs.json.corrupt-<YYYYMMDD-HHMMSS>" beside itself, an
// error naming both files is logged, and the store starts empty. If even the rename fails,
// the store refuses to save rather than destroy the player's only copy.
//
// All members may be called from any thread.

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/Result.h"

namespace engine {

class PreferenceStore {
public:
    /// File name of the store inside the data folder.
    static constexpr std::string_view kFileName = "prefs.json";

    /// Opens the store of `dataFolder`, loading prefs.json when it exists (see above for a bad
    /// file). The folder need not exist yet; it must exist by the time of Flush.
    explicit PreferenceStore(std::filesystem::path dataFolder);
    /// Saves unsaved changes (a failure is logged) and uninstalls the store if it is current.
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    /// True when an entry named `key` exists.
    [[nodiscard]] bool HasKey(std::string_view key) const;
    /// The value of `key`, or `defaultValue` when there is no such entry.
    [[nodiscard]] std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    /// Creates or replaces the entry `key`. Key and value must be valid UTF-8 (JSON text can
    /// hold nothing else); otherwise nothing changes, an error naming the key is logged and
    /// false is returned.
    bool SetString(std::string_view key, std::string_view value);
    /// Removes the entry `key`; returns whether it existed.
    bool DeleteKey(std::string_view key);
    /// Removes every entry.
    void DeleteAll();
    /// All keys, sorted by byte value.
    [[nodiscard]] std::vector<std::string> Keys() const;

    /// Writes the entries to prefs.json atomically if anything changed since the last save.
    /// On failure the entries stay in memory, still unsaved, and the error names the file.
    Status Flush();
    /// Flush under the name used at shutdown; the store stays usable.
    Status Close() { return Flush(); }
    /// True when entries changed since they were last loaded or saved.
    [[nodiscard]] bool HasUnsavedChanges() const;
    /// <data folder>/prefs.json.
    [[nodiscard]] const std::filesystem::path& FilePath() const { return file_; }
    /// True when prefs.json could not be loaded when the store opened (it was set aside, or is
    /// being kept), so the entries started empty. Returns true only once, for the one notice
    /// the game shows the player.
    bool TakeLoadFailureNotice();

    /// Installs the store PlayerPrefs uses (nullptr for none). The store must outlive its
    /// installation; its destructor uninstalls it.
    static void SetCurrent(PreferenceStore* store);
    /// The installed store, or nullptr.
    [[nodiscard]] static PreferenceStore* Current();

private:
    void Load();
    void SetAside(std::string_view problem);

    std::filesystem::path file_;
    mutable std::mutex mutex_;  // guards the fields below
    std::map<std::string, std::string, std::less<>> entries_;
    std::uint64_t generation_ = 0;       // bumped on every change
    std::uint64_t savedGeneration_ = 0;  // generation that is on disk
    std::optional<std::string> refuseToSave_;  // why prefs.json must not be overwritten
    bool loadFailureNotice_ = false;           // prefs.json could not be loaded; not yet taken
    std::mutex flushMutex_;                    // orders concurrent saves
};

/// The preference calls game code makes, forwarded to PreferenceStore::Current(). Without an
/// installed store they log a warning (once), return the default / false, and store nothing.
class PlayerPrefs {
public:
    /// PreferenceStore::HasKey of the current store.
    [[nodiscard]] static bool HasKey(std::string_view key);
    /// PreferenceStore::GetString of the current store.
    [[nodiscard]] static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    /// PreferenceStore::SetString of the current store.
    static bool SetString(std::string_view key, std::string_view value);
    /// PreferenceStore::DeleteKey of the current store.
    static bool DeleteKey(std::string_view key);
    /// PreferenceStore::DeleteAll of the current store.
    static void DeleteAll();
    /// PreferenceStore::Flush of the current store.
    static Status Save();
};

}  // namespace engine
