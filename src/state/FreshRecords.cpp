/*
 * Reads stored records afresh and writes profile changes back. Profile reads parse the preference
 * entry each time, while save reads go through a single remembered text and record, which
 * ReadFreshSave and RememberStoredSave fill and ForgetStoredSave empties. ChangeProfile builds on
 * ReadFreshProfile and replaces the shared profile before it stores it.
 */
#include "state/FreshRecords.h"

#include <cmath>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/DataPaths.h"
#include "engine/storage/JsonRecord.h"
#include "engine/storage/PreferenceStore.h"
#include "state/Settings.h"
#include "state/SettingsRanges.h"
#include "state/StoredWrites.h"
#include "state/StaticThings.h"

Profile ReadFreshProfile() {
    const std::string text = engine::PlayerPrefs::GetString("Profile");
    if (!text.empty()) {
        engine::Result<Profile> stored = engine::ParseRecord<Profile>(text, "Profile");
        if (stored) return std::move(*stored);
        engine::Log::Warning("the stored profile cannot be read (" + stored.error() + "); using the current one");
    }
    return StaticThings::profile;
}

namespace {

/// The save text last read or remembered, with the record it reads as.
struct KnownSave {
    // Empty text means that nothing is remembered.
    std::string text;
    Save record;
};
KnownSave& Known() {
    static KnownSave known;
    return known;
}

}  // namespace

Save ReadFreshSave() {
    std::string text = engine::PlayerPrefs::GetString("save");
    if (text.empty()) return Save{};
    // The record is returned as a copy, so a caller can change it without spoiling the remembered
    // one.
    if (KnownSave& known = Known(); !known.text.empty() && known.text == text) return known.record;
    engine::Result<Save> stored = engine::ParseRecord<Save>(text, "save");
    if (stored) {
        // The record is copied here before the next line moves it out to the caller.
        Known() = {std::move(text), *stored};
        return std::move(*stored);
    }
    engine::Log::Warning("the stored save record cannot be read (" + stored.error() + ")");
    return Save{};
}

void RememberStoredSave(std::string text, const Save& record) {
    // One infinite or NaN rank or acc drops what was remembered, so the next read parses the
    // stored text itself.
    for (const SongSave& song : record.Scores)
        for (const Score& s : song.scores)
            if (!std::isfinite(s.rank) || !std::isfinite(s.acc)) return ForgetStoredSave();
    // The stored document leaves Unlocked_Diff out, so a read gives it empty.
    Save read = record;
    read.Unlocked_Diff.clear();
    Known() = {std::move(text), std::move(read)};
}

void ForgetStoredSave() { Known() = {}; }

int ReadSettingsChart() {
    const std::string folder = engine::DataPaths::persistentDataPath();
    if (folder.empty()) return 0;
    const std::filesystem::path path = std::filesystem::path(folder) / "Settings.json";
    engine::Result<std::string> text = tovarin::CurrentSettingsDocument(path);
    if (!text) return 0;
    engine::Result<Settings> settings = engine::ParseRecord<Settings>(*text, "Settings.json");
    // Clamped because the file may hold a number outside the range of difficulties.
    return settings ? SettingsRanges::kChart.Clamp(settings->Chart) : 0;
}

// The callback works on the fresh copy, so StaticThings::profile still holds the old values while
// it runs.
void ChangeProfile(const std::function<void(Profile&)>& change) {
    Profile fresh = ReadFreshProfile();
    change(fresh);
    StaticThings::profile = std::move(fresh);
    if (!StaticThings::contentError.empty()) {
        engine::Log::Error("not storing the profile: the start-up load stopped (" + StaticThings::contentError + ")");
        return;
    }
    engine::PlayerPrefs::SetString("Profile", engine::ToJson(StaticThings::profile));
    tovarin::SaveStoredState();
}

int UnlockLevel(const Profile& profile, int id) {
    // The sign is tested before the cast, which would turn a negative id into a huge index.
    if (id < 0 || static_cast<std::size_t>(id) >= profile.Unlocked.size()) return 0;
    return profile.Unlocked[static_cast<std::size_t>(id)];
}

void SetUnlockLevel(Profile& profile, int id, int level) {
    if (id < 0) return;
    const auto index = static_cast<std::size_t>(id);
    // With two entries, setting id 4 to level 3 grows the list to five: ids 2 and 3 become 0 and
    // id 4 becomes 3. A list that is long enough keeps its size.
    if (profile.Unlocked.size() <= index) profile.Unlocked.resize(index + 1, 0);
    profile.Unlocked[index] = level;
}
