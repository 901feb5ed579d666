// The start-up load of StaticThings: packaged catalogue and stored state into the shared state.

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/DataPaths.h"
#include "engine/storage/JsonRecord.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/SetAside.h"
#include "engine/storage/TextUtil.h"
#include "state/PackagedTables.h"
#include "state/StaticThings.h"
#include "state/StoredRecords.h"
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

// Caps a container size at 1073741824 (2 to the power 30) before narrowing, so the result fits an
// int and cannot turn negative.
int Count(std::size_t n) { return static_cast<int>(std::min<std::size_t>(n, 1u << 30)); }

}  // namespace

// The order is a chain of dependencies. The toast template comes first because later steps may
// show a notice, and the song catalogue precedes everything sized by its song or chapter count.
// Clearing contentError at the start matters too: a message left from an earlier load would make
// SaveProfile refuse to write.
void StaticThings::Awake() {
    contentError.clear();
    Tips = LoadTipsTemplate();                 // 1
    if (!LoadPackagedTables()) return;         // 2, 3
    CheckSave();                               // 4
    // A preference file the store could not read was set aside by it: profile and save start over.
    if (auto* store = engine::PreferenceStore::Current(); store != nullptr && store->TakeLoadFailureNotice()) {
        SendMessage(kPreferencesNotice, kRecoveryNoticeSeconds);
    }
    LoadProfile();                             // 5, 6
    // Needs the language that LoadProfile has just set and the song count of the catalogue loaded
    // before it.
    auto plots = tovarin::LoadPlotCatalogue(profile.Language, Count(ChapterList.SongInfos.size()));  // 7
    if (!plots) return FailContent(plots.error());
    PlotList = std::move(*plots);
    // Has to wait for the story catalogue, since the profile's Plots array is sized by its node
    // count. The corrected profile is then stored by the next step.
    tovarin::NormaliseProfile(profile, Count(ChapterList.SongInfos.size()), Count(PlotList.Plots.size()));  // 8, 9
    SaveProfile();                             // 10
    // Runs after both catalogues are in place, because ApplySettings sizes the wheel positions by
    // song chapters and the plot positions by the branches of a story chapter.
    LoadSettingsFile();                        // 11, 12
    LoadSaveRecord();                          // 13, 14
}

// Setting contentError does more than report: from here on StoringRefused makes SaveProfile and
// SaveSettings return without writing.
void StaticThings::FailContent(std::string message) {
    contentError = std::move(message);
    engine::Log::Error("the game cannot start: " + contentError);
}

// Each shared record is replaced only after its own table has loaded, so a failing song catalogue
// leaves ChapterList as it was, while the language list is already the new one.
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

// Must run before the caller stores a replacement under the same name, because the text passed in
// may be the last copy. It tries a file in the data folder first and falls back to a preference
// entry when there is no folder or the write fails. Both routes end in the same toast.
void StaticThings::KeepUnreadable(std::string_view name, std::string_view text, std::string_view problem,
                                  std::string_view notice) {
    const std::string folder = engine::DataPaths::persistentDataPath();
    engine::Result<fs::path> copy = folder.empty() ? engine::Result<fs::path>(engine::Error{"no data folder"})
                                                   : engine::WriteAsideCopy(folder, name, text);
    if (copy) {
        engine::Log::Error("stored " + engine::Quoted(name) + " cannot be read (" + std::string(problem) +
                           "); kept it as " + engine::Quoted(copy->string()) + " and started over");
    } else {
        // No file: keep the copy in the preference store instead, beside the entry.
        const std::string key = std::string(name) + ".corrupt-" + engine::FileTimestamp();
        // For the profile the key is "Profile.corrupt-" followed by the timestamp, so the copy
        // does not collide with the live entry.
        engine::PlayerPrefs::SetString(key, text);
        engine::Log::Error("stored " + engine::Quoted(name) + " cannot be read (" + std::string(problem) +
                           "); the copy could not be written (" + copy.error() + "), kept it as preference entry " +
                           engine::Quoted(key) + " and started over");
    }
    SendMessage(std::string(notice), kRecoveryNoticeSeconds);
}

void StaticThings::LoadProfile() {
    const int songs = Count(ChapterList.SongInfos.size());
    const std::string text = engine::PlayerPrefs::GetString(kProfileKey);
    // An empty entry becomes an error without a message. It then shares the first-run branch with
    // unreadable text, and the text.empty() test there keeps it from being backed up or announced.
    engine::Result<Profile> stored = text.empty() ? engine::Result<Profile>(engine::Error{})
                                                  : engine::ParseRecord<Profile>(text, kProfileKey);
    if (stored) {
        profile = std::move(*stored);
    } else {
        // The backup has to precede the SetString below, which replaces the unreadable entry.
        if (!text.empty()) KeepUnreadable(kProfileKey, text, stored.error(), kProfileNotice);
        profile = tovarin::FirstRunProfile(songs);
        engine::PlayerPrefs::SetString(kProfileKey, engine::ToJson(profile));
    }
    // Overrides whatever language was stored, before Awake uses the field to choose the story
    // catalogue.
    profile.Language = "zh_hans";
}

void StaticThings::LoadSettingsFile() {
    // The refusal is a static that outlives the component, so each load clears it and decides
    // afresh whether the file may be replaced.
    settingsWriteRefusal_.clear();
    const std::string folder = engine::DataPaths::persistentDataPath();
    const int chapters = Count(ChapterList.Chapters.size());
    const fs::path path = fs::path(folder) / kSettingsFile;
    std::optional<Settings> settings;
    if (!folder.empty()) engine::RemoveStrayTempFiles(path);  // left by a writer killed mid-write
    if (!folder.empty() && engine::PathExists(path)) {
        engine::Result<std::string> text = engine::ReadFile(path);
        // A failed read is passed on as a failed parse, so one branch below handles both. In that
        // branch text may itself hold an error, which is why it is tested again before use.
        engine::Result<Settings> parsed =
            text ? engine::ParseRecord<Settings>(*text, kSettingsFile) : engine::Error{text.error()};
        if (parsed) {
            SettingsText = std::move(*text);
            settings = std::move(*parsed);
        } else {
            engine::Result<fs::path> aside = engine::MoveAside(path);
            // If the file cannot be moved but was read, a copy of its text is enough to let the
            // original be replaced. If it could not be read either, there is no text to copy and
            // moving was the only chance.
            if (!aside && text) aside = engine::WriteAsideCopy(folder, kSettingsFile, *text);
            if (aside) {
                engine::Log::Error(std::string(kSettingsFile) + " cannot be read (" + parsed.error() + "); kept it as " +
                                   engine::Quoted(aside->string()) + " and started from the default settings");
            } else {
                // CreateJsonFile compares its target with this path, so the default settings below
                // are used in memory but not written over the file. Later SaveSettings calls are
                // held back the same way.
                settingsWriteRefusal_ = path.string();
                engine::Log::Error(std::string(kSettingsFile) + " cannot be read (" + parsed.error() +
                                   ") nor kept aside (" + aside.error() +
                                   "); using the default settings without replacing the file");
            }
            SendMessage(kSettingsNotice, kRecoveryNoticeSeconds);
        }
    }
    // Reached with no settings when there is no data folder, no file, or an unreadable one. The
    // defaults apply in all three cases, but are only written when a folder exists.
    if (!settings) {
        settings = tovarin::FirstRunSettings(chapters);
        SettingsText = engine::ToJson(*settings);
        // The trailing slash is required, since CreateJsonFile appends the file name to this text
        // as it stands.
        if (!folder.empty()) CreateJsonFile(*settings, folder + "/");
    }
    tovarin::ApplySettings(*settings, ChapterList, PlotList);
}

// Replaces the record CheckSave left in save, whichever branch is taken: the preference entry is
// the source of the results, not save.json.
void StaticThings::LoadSaveRecord() {
    const int songs = Count(ChapterList.SongInfos.size());
    const std::string text = engine::PlayerPrefs::GetString(kSaveKey);
    engine::Result<Save> stored =
        text.empty() ? engine::Result<Save>(engine::Error{}) : engine::ParseRecord<Save>(text, kSaveKey);
    if (stored) {
        save = std::move(*stored);
        // A stored record may cover fewer songs than the catalogue now has; this adds the absent
        // entries and keeps the existing scores.
        tovarin::NormaliseSave(save, songs);
    } else {
        if (!text.empty()) KeepUnreadable(kSaveKey, text, stored.error(), kSaveNotice);
        save = tovarin::FirstRunSave(songs);
    }
    // Writes back the padded or fresh record, so an unreadable entry must already have been kept
    // by KeepUnreadable above.
    engine::PlayerPrefs::SetString(kSaveKey, engine::ToJson(save));
}
