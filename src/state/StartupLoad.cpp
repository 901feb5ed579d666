// The start-up load of StaticThings: packaged catalogue and stored state into the shared state.

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/DataPaths.h"
#include "engine/storage/JsonRecord.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/SetAside.h"
#include "engine/storage/TextUtil.h"
#include "state/FreshRecords.h"
#include "state/PackagedTables.h"
#include "state/StaticThings.h"
#include "state/StoredRecords.h"
#include "state/StoredWrites.h"
#include "state/Toast.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kProfileKey = "Profile";
constexpr const char* kSaveKey = "save";
constexpr const char* kSettingsFile = "Settings.json";
constexpr float kRecoveryNoticeSeconds = 5;

// Shown once when a stored document could not be read and started over.
constexpr const char* kProfileNotice = "玩家资料无法读取，已保留备份并使用新的资料";
constexpr const char* kSaveNotice = "成绩存档无法读取，已保留备份并使用新的存档";
constexpr const char* kSettingsNotice = "设置文件无法读取，已保留备份并恢复默认设置";
constexpr const char* kPreferencesNotice = "存档文件无法读取，已保留备份，玩家资料与成绩重新开始";

// Caps the size at 2^30 so that the conversion to int cannot overflow.
int Count(std::size_t n) { return static_cast<int>(std::min<std::size_t>(n, 1u << 30)); }

/// A stored document read field by field.
template <class T>
struct StoredDocument {
    std::optional<T> record;          ///< none when the document cannot be read at all
    std::vector<std::string> fields;  ///< the fields that could not be read (at their first-run values)
    std::string problem;              ///< why the document, or those fields, could not be read
};

// Callers tell three outcomes apart: no record (nothing usable, `problem` says why), a record with
// `fields` filled (partly readable, so the original text is worth keeping), and a record with
// empty `fields` (used as it is).
template <class T>
StoredDocument<T> ReadStored(std::string_view text, std::string_view name, const T& firstRun) {
    StoredDocument<T> doc;
    // Checked before parsing, so an oversized document costs no parse and is reported like any
    // other unreadable one.
    if (text.size() > tovarin::kMaxStoredDocumentBytes) {
        doc.problem = std::to_string(text.size()) + " bytes, more than a stored document may hold (" +
                      std::to_string(tovarin::kMaxStoredDocumentBytes) + ")";
        return doc;
    }
    engine::Result<engine::Salvaged<T>> salvaged = engine::SalvageRecord<T>(text, name);
    if (!salvaged) {
        doc.problem = salvaged.error();
        return doc;
    }
    // Replaces the fields listed in `wholeFields` with their first-run values. This has to happen
    // before `value` is moved into the result below.
    engine::CopyFields(salvaged->value, firstRun, salvaged->wholeFields);
    doc.fields = std::move(salvaged->fields);
    constexpr std::size_t kShown = 5;  // the log names the first few; a broken list can hold thousands
    for (std::size_t i = 0; i < salvaged->skipped.size() && i < kShown; ++i)
        doc.problem += (i ? "; " : "") + salvaged->skipped[i];
    // With seven skipped entries the text lists five and ends in "; and 2 more".
    if (salvaged->skipped.size() > kShown) doc.problem += "; and " + std::to_string(salvaged->skipped.size() - kShown) + " more";
    doc.record = std::move(salvaged->value);
    return doc;
}

/// "设置文件中的 Speed、Offset 无法读取，已恢复默认值并保留备份": names at most three fields.
std::string FieldNotice(std::string_view document, const std::vector<std::string>& fields, std::string_view restored) {
    constexpr std::size_t kNamed = 3;
    std::string names;
    for (std::size_t i = 0; i < fields.size() && i < kNamed; ++i) names += (i ? "、" : "") + fields[i];
    // The number is the total, not the remainder: five fields give three names followed by " 等 5
    // 项".
    if (fields.size() > kNamed) names += " 等 " + std::to_string(fields.size()) + " 项";
    return std::string(document) + "中的 " + names + " 无法读取，" + std::string(restored) + "并保留备份";
}

}  // namespace

// The order of the steps matters. The song catalogue comes first because its size shapes the
// profile and the save record. The profile comes before the plots because its language selects the
// plot catalogue, and the plots come before the settings because ApplySettings takes them. When
// packaged content fails to load, contentError is set and the remaining steps are skipped.
void StaticThings::Awake() {
    contentError.clear();
    tovarin::RetryUnsaved();                   // what an earlier save could not write
    Tips = LoadTipsTemplate();                 // 1
    // Returning here leaves the stored profile, settings and scores unread; LoadPackagedTables has
    // already recorded the error.
    if (!LoadPackagedTables()) return;         // 2, 3
    CheckSave();                               // 4
    // A preference file the store could not read was set aside by it: profile and save start over.
    if (auto* store = engine::PreferenceStore::Current(); store != nullptr && store->TakeLoadFailureNotice()) {
        SendMessage(kPreferencesNotice, kRecoveryNoticeSeconds);
    }
    LoadProfile();                             // 5, 6
    auto plots = tovarin::LoadPlotCatalogue(profile.Language, Count(ChapterList.SongInfos.size()));  // 7
    if (!plots) return FailContent(plots.error());
    PlotList = std::move(*plots);
    // Can run only now: it needs the song count and the plot count, and the plots were loaded with
    // the profile's own language.
    tovarin::NormaliseProfile(profile, Count(ChapterList.SongInfos.size()), Count(PlotList.Plots.size()));  // 8, 9
    SaveProfile();                             // 10
    LoadSettingsFile();                        // 11, 12
    LoadSaveRecord();                          // 13, 14
}

// Only records and logs the message. It stops nothing by itself, so the caller must return after
// it.
void StaticThings::FailContent(std::string message) {
    contentError = std::move(message);
    engine::Log::Error("the game cannot start: " + contentError);
}

// Each table is moved into the shared state as soon as it loads, so the language list stays
// replaced even when the song catalogue then fails.
bool StaticThings::LoadPackagedTables() {
    auto languages = tovarin::LoadLanguageList();
    if (!languages) {
        FailContent(languages.error());
        return false;
    }
    language = std::move(*languages);
    auto songs = tovarin::LoadSongCatalogue();
    if (!songs) {
        FailContent(songs.error());
        return false;
    }
    ChapterList = std::move(*songs);
    return true;
}

// Saves the original text of a profile or save entry that was not fully readable, then logs and
// tells the player. Callers run it before they overwrite the entry, so the old text has been
// handed on before its replacement is stored.
void StaticThings::KeepUnreadable(std::string_view name, std::string_view text, std::string_view problem,
                                  std::string_view outcome, std::string_view notice) {
    const std::string folder = engine::DataPaths::persistentDataPath();
    // A missing data folder is turned into an error result so that it takes the same fallback as a
    // failed write.
    engine::Result<fs::path> copy = folder.empty() ? engine::Result<fs::path>(engine::Error{"no data folder"})
                                                   : engine::WriteAsideCopy(folder, name, text);
    const std::string cannot = "stored " + engine::Quoted(name) + " cannot be read (" + std::string(problem) + "); ";
    if (copy) {
        engine::Log::Error(cannot + "kept it as " + engine::Quoted(copy->string()) + " and " + std::string(outcome));
    } else {
        // No file: keep the copy in the preference store instead, beside the entry.
        const std::string key = std::string(name) + ".corrupt-" + engine::FileTimestamp();
        engine::PlayerPrefs::SetString(key, text);
        engine::Log::Error(cannot + "the copy could not be written (" + copy.error() + "), kept it as preference entry " +
                           engine::Quoted(key) + " and " + std::string(outcome));
    }
    SendMessage(std::string(notice), kRecoveryNoticeSeconds);
}

void StaticThings::LoadProfile() {
    const int songs = Count(ChapterList.SongInfos.size());
    const std::string text = engine::PlayerPrefs::GetString(kProfileKey);
    StoredDocument<Profile> stored;
    // An empty entry counts as a first run: `stored` stays without a record, and the branch below
    // starts a new profile with no notice and no copy.
    if (!text.empty()) stored = ReadStored<Profile>(text, kProfileKey, tovarin::FirstRunProfile(songs));
    if (stored.record) {
        profile = std::move(*stored.record);
        if (!stored.fields.empty()) {
            KeepUnreadable(kProfileKey, text, stored.problem, "kept the readable fields",
                           FieldNotice("玩家资料", stored.fields, "已恢复初始值"));
            // Writes the repaired profile back over the damaged entry, whose original text
            // KeepUnreadable has just dealt with.
            engine::PlayerPrefs::SetString(kProfileKey, engine::ToJson(profile));
        }
    } else {
        if (!text.empty()) KeepUnreadable(kProfileKey, text, stored.problem, "started over", kProfileNotice);
        profile = tovarin::FirstRunProfile(songs);
        engine::PlayerPrefs::SetString(kProfileKey, engine::ToJson(profile));
    }
    // Overrides the stored value on both paths. Awake builds the plot catalogue from this field
    // next and then calls SaveProfile.
    profile.Language = "zh_hans";
}

// Finds the settings in this order: text an earlier save could not write, then the file, then
// first-run values. SettingsText ends up holding the JSON of the settings in use, either the text
// as read or a fresh serialisation, and ApplySettings runs last whichever source was used.
void StaticThings::LoadSettingsFile() {
    settingsWriteRefusal_.clear();
    const std::string folder = engine::DataPaths::persistentDataPath();
    const int chapters = Count(ChapterList.Chapters.size());
    const fs::path path = fs::path(folder) / kSettingsFile;
    std::optional<Settings> settings;
    bool rewrite = false;  // the file is replaced only when it was missing or partly unreadable
    if (!folder.empty()) {
        // Left by writers killed mid-write.
        engine::RemoveStrayTempFiles(path);
        engine::RemoveStrayTempFiles(fs::path(folder) / "LastMark.json");
    }
    if (std::optional<std::string> unsaved = tovarin::UnsavedSettings(path)) {
        // An earlier save could not write these settings: they are newer than the file.
        if (auto parsed = engine::ParseRecord<Settings>(*unsaved, kSettingsFile)) {
            SettingsText = std::move(*unsaved);
            settings = std::move(*parsed);
        }
    } else if (!folder.empty() && engine::PathExists(path)) {
        engine::Result<std::string> text = tovarin::ReadStoredDocument(path);
        StoredDocument<Settings> stored;
        if (text) {
            stored = ReadStored<Settings>(*text, kSettingsFile, tovarin::FirstRunSettings(chapters));
        } else {
            stored.problem = text.error();
        }
        // A fully readable file is taken as it is: its own text is kept and `rewrite` stays false,
        // so loading does not touch the file.
        if (stored.record && stored.fields.empty()) {
            SettingsText = std::move(*text);
            settings = std::move(stored.record);
        } else {
            engine::Result<fs::path> aside = engine::MoveAside(path);
            // When the file cannot be moved, a copy of its text serves as well, but only if the
            // text could be read at all.
            if (!aside && text) aside = engine::WriteAsideCopy(folder, kSettingsFile, *text);
            const std::string outcome = stored.record ? "kept the readable settings" : "started from the default settings";
            if (aside) {
                engine::Log::Error(std::string(kSettingsFile) + " cannot be read (" + stored.problem + "); kept it as " +
                                   engine::Quoted(aside->string()) + " and " + outcome);
            } else {
                // Reached when neither a move nor a copy worked, so the file on disk is the sole
                // original. `rewrite` may still become true below and CreateJsonFile is then
                // called as usual; this path is the only mark left here that the file must not be
                // replaced.
                settingsWriteRefusal_ = path.string();
                engine::Log::Error(std::string(kSettingsFile) + " cannot be read (" + stored.problem +
                                   ") nor kept aside (" + aside.error() + "); using the " +
                                   (stored.record ? "readable" : "default") + " settings without replacing the file");
            }
            SendMessage(stored.record ? FieldNotice("设置文件", stored.fields, "已恢复默认值") : kSettingsNotice,
                        kRecoveryNoticeSeconds);
            // The record is moved only after the outcome, log and notice above have tested it. If
            // there was none, `settings` stays empty and the first-run branch below fills it.
            settings = std::move(stored.record);
            rewrite = settings.has_value();
        }
    }
    if (!settings) {
        settings = tovarin::FirstRunSettings(chapters);
        rewrite = true;
    }
    if (rewrite) {
        // The text is refreshed even without a data folder, so that SettingsText matches the
        // settings in memory; only the file is then left out.
        SettingsText = engine::ToJson(*settings);
        if (!folder.empty()) CreateJsonFile(*settings, folder + "/");
    }
    tovarin::ApplySettings(*settings, ChapterList, PlotList);
}

// Follows the same pattern as LoadProfile, but stores the entry again on every path, because
// normalising may have changed even a fully readable record.
void StaticThings::LoadSaveRecord() {
    const int songs = Count(ChapterList.SongInfos.size());
    const std::string text = engine::PlayerPrefs::GetString(kSaveKey);
    StoredDocument<Save> stored;
    if (!text.empty()) stored = ReadStored<Save>(text, kSaveKey, tovarin::FirstRunSave(songs));
    if (stored.record) {
        save = std::move(*stored.record);
        if (!stored.fields.empty()) {
            KeepUnreadable(kSaveKey, text, stored.problem, "kept the readable scores",
                           FieldNotice("成绩存档", stored.fields, "已恢复初始值"));
        }
        // Fits the stored record to the current catalogue. The other branch has no need of it, as
        // its record is built for `songs` from the start.
        tovarin::NormaliseSave(save, songs);
    } else {
        if (!text.empty()) KeepUnreadable(kSaveKey, text, stored.problem, "started over", kSaveNotice);
        save = tovarin::FirstRunSave(songs);
    }
    std::string written = engine::ToJson(save);
    // Must come before the next statement, which moves `written` away. Using one string for both
    // keeps the remembered text identical to the stored entry.
    engine::PlayerPrefs::SetString(kSaveKey, written);
    // The selection screen and the player area read this very text again at once.
    RememberStoredSave(std::move(written), save);
}
