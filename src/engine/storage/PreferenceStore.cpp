/*
 * Keeps string preferences in a sorted map that is read once during construction and written back
 * as a whole by Flush. Each real change to the map bumps a generation counter, and Flush compares
 * it with the generation last saved to decide whether there is anything to write. A load that
 * fails leaves the map empty and either moves the bad file away or blocks later saves. Flush takes
 * flushMutex_ before mutex_, and that order must be kept. The PlayerPrefs calls forward to
 * whichever store is installed in one process-wide atomic pointer.
 */
#include "engine/storage/PreferenceStore.h"

#include <atomic>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/JsonRecord.h"
#include "engine/storage/SetAside.h"
#include "engine/storage/TextUtil.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

// The function-local static is created on first use, so code running during static initialization
// can reach it too.
std::atomic<PreferenceStore*>& CurrentStore() {
    static std::atomic<PreferenceStore*> store{nullptr};
    return store;
}

// Why `document` is not an object of strings, or nullopt when it is one.
std::optional<std::string> ShapeProblem(const nlohmann::json& document) {
    if (!document.is_object()) return "expected a JSON object of strings, found " + records::Describe(document);
    // Stops at the first entry that is not a string. An empty object passes and gives an empty
    // store.
    for (const auto& [key, value] : document.items()) {
        if (!value.is_string()) {
            return "entry " + Quoted(key) + " is not a string: " + records::Describe(value);
        }
    }
    return std::nullopt;
}

}  // namespace

// Load runs without taking mutex_, because no other thread can know the object while it is being
// constructed.
PreferenceStore::PreferenceStore(fs::path dataFolder) : file_(std::move(dataFolder) / kFileName) { Load(); }

PreferenceStore::~PreferenceStore() {
    PreferenceStore* self = this;
    // Clears the pointer only if it still refers to this store; a different store installed in the
    // meantime stays installed.
    CurrentStore().compare_exchange_strong(self, nullptr);
    if (HasUnsavedChanges()) {
        const Status status = Flush();
        if (!status) Log::Error("preferences were not saved at shutdown: " + status.error());
    }
}

void PreferenceStore::Load() {
    RemoveStrayTempFiles(file_);
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is missing counts as an
    // existing file and not as a first run.
    const fs::file_status status = fs::symlink_status(file_, ec);
    // With any error other than a missing file, it is unknown whether saved data exists. Setting
    // refuseToSave_ blocks saving for the rest of this store's life, since nothing resets it.
    if (ec && ec != std::errc::no_such_file_or_directory) {
        refuseToSave_ = "cannot inspect " + Quoted(file_.string()) + ": " + ec.message();
        Log::Error("preferences: " + *refuseToSave_ + "; will not overwrite it");
        loadFailureNotice_ = true;
        return;
    }
    if (!fs::exists(status)) return;  // first run: nothing saved yet

    Result<std::string> text = ReadFile(file_);
    if (!text) {
        SetAside(text.error());
        return;
    }
    Result<nlohmann::json> document = ParseJsonText(*text, kFileName);
    if (!document) {
        SetAside(document.error());
        return;
    }
    if (auto problem = ShapeProblem(*document)) {
        SetAside(*problem);
        return;
    }
    // Fills the map without touching generation_, so both counters stay 0 and a freshly loaded
    // store has nothing to save.
    for (auto& [key, value] : document->items()) entries_.emplace(key, value.get<std::string>());
}

// Called from Load only, which is why it writes the guarded fields without a lock. After a
// successful rename the original name is free and Flush may create a new file there; after a
// failed one refuseToSave_ keeps Flush away from it.
void PreferenceStore::SetAside(std::string_view problem) {
    loadFailureNotice_ = true;
    const fs::path aside = FreeSetAsidePath(file_.parent_path(), file_.filename().string());
    std::error_code ec;
    fs::rename(file_, aside, ec);
    if (ec) {
        refuseToSave_ = "preferences file " + Quoted(file_.string()) + " could not be loaded (" + std::string(problem) +
                        ") nor moved aside (" + ec.message() + ")";
        Log::Error(*refuseToSave_ + "; starting with empty preferences and not overwriting the file");
        return;
    }
    Log::Error("preferences file " + Quoted(file_.string()) + " could not be loaded (" + std::string(problem) +
               "); kept it as " + Quoted(aside.string()) + " and started with empty preferences");
}

bool PreferenceStore::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    // The map's std::less<> comparator lets find take the string_view directly, with no temporary
    // string.
    return entries_.find(key) != entries_.end();
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(key);
    // Returns a copy made under the lock, so the result stays valid when another thread changes or
    // deletes the entry.
    return it == entries_.end() ? std::string(defaultValue) : it->second;
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
    // Checked on entry because AppendJsonString later copies the bytes unchanged. Only the
    // arguments are read here, so the lock is not needed yet.
    if (!IsValidUtf8(key)) {
        Log::Error("preferences: key " + Quoted(key) + " is not valid UTF-8; not stored");
        return false;
    }
    if (!IsValidUtf8(value)) {
        Log::Error("preferences: value for key " + Quoted(key) + " is not valid UTF-8; not stored");
        return false;
    }
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(key);
    if (it == entries_.end()) {
        entries_.emplace(std::string(key), std::string(value));
    } else if (it->second != value) {
        it->second.assign(value);
    } else {
        // Storing the value already present is a success but not a change, so it causes no save.
        return true;
    }
    ++generation_;
    return true;
}

bool PreferenceStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(key);
    if (it == entries_.end()) return false;
    entries_.erase(it);
    ++generation_;
    return true;
}

void PreferenceStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    // Clearing an empty store must not bump the generation, or the next Flush would write for
    // nothing.
    if (entries_.empty()) return;
    entries_.clear();
    ++generation_;
}

std::vector<std::string> PreferenceStore::Keys() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> keys;
    keys.reserve(entries_.size());
    for (const auto& entry : entries_) keys.push_back(entry.first);
    return keys;
}

bool PreferenceStore::TakeLoadFailureNotice() {
    std::lock_guard lock(mutex_);
    // Reads and clears the flag under one lock, so only one of several concurrent callers gets
    // true.
    return std::exchange(loadFailureNotice_, false);
}

bool PreferenceStore::HasUnsavedChanges() const {
    std::lock_guard lock(mutex_);
    return generation_ != savedGeneration_;
}

Status PreferenceStore::Flush() {
    std::lock_guard flushLock(flushMutex_);
    std::string text;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        // Comes before the refuseToSave_ test, so a store that may not save still reports success
        // while nothing has changed.
        if (generation_ == savedGeneration_) return {};
        if (refuseToSave_) return Error{"not saving preferences: " + *refuseToSave_};
        // One entry per line. Keys and values were checked to be UTF-8 when they were stored.
        std::size_t size = 4;
        // The 10 bytes per entry are a separator of up to 4, four quotes and the 2 of ": "; the
        // initial 4 are the braces and two newlines. Escapes need more, hence the extra sixteenth
        // below; if that is too little, the string simply grows.
        for (const auto& [key, value] : entries_) size += key.size() + value.size() + 10;
        text.reserve(size + size / 16);
        text += "{";
        const char* separator = "\n  ";
        for (const auto& [key, value] : entries_) {
            text += separator;
            separator = ",\n  ";
            AppendJsonString(text, key);
            text += ": ";
            AppendJsonString(text, value);
        }
        text += entries_.empty() ? "}\n" : "\n}\n";
        // Taken under the same lock as the text. If the text holds generation 5 and a SetString
        // makes it 6 during the write, 5 is recorded as saved and the store still counts as
        // changed.
        generation = generation_;
    }
    // mutex_ is released here so reads and changes need not wait for the disk. flushMutex_ is
    // still held, so an older snapshot cannot replace a newer one.
    Status status = WriteFileAtomically(file_, text);
    if (!status) return Error{"cannot save preferences: " + status.error()};
    std::lock_guard lock(mutex_);
    savedGeneration_ = generation;
    return {};
}

// Stores a plain pointer and takes no ownership.
void PreferenceStore::SetCurrent(PreferenceStore* store) { CurrentStore().store(store); }

PreferenceStore* PreferenceStore::Current() { return CurrentStore().load(); }

namespace {

// Callers keep the returned pointer in a local, so the null test and the call that follows use the
// same store even if SetCurrent runs in between.
PreferenceStore* FacadeStore() {
    PreferenceStore* store = PreferenceStore::Current();
    if (store == nullptr) {
        Log::WarningOnce("storage.prefs.none", "PlayerPrefs was used with no preference store installed; nothing is stored");
    }
    return store;
}

}  // namespace

bool PlayerPrefs::HasKey(std::string_view key) {
    PreferenceStore* store = FacadeStore();
    return store != nullptr && store->HasKey(key);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    PreferenceStore* store = FacadeStore();
    return store != nullptr ? store->GetString(key, defaultValue) : std::string(defaultValue);
}

bool PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    PreferenceStore* store = FacadeStore();
    return store != nullptr && store->SetString(key, value);
}

bool PlayerPrefs::DeleteKey(std::string_view key) {
    PreferenceStore* store = FacadeStore();
    return store != nullptr && store->DeleteKey(key);
}

void PlayerPrefs::DeleteAll() {
    if (PreferenceStore* store = FacadeStore()) store->DeleteAll();
}

Status PlayerPrefs::Save() {
    PreferenceStore* store = FacadeStore();
    // Reported as an error and not as a silent success, so the caller learns that nothing was
    // saved.
    if (store == nullptr) return Error{"PlayerPrefs.Save: no preference store installed"};
    return store->Flush();
}

}  // namespace engine
