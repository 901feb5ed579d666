/*
 * Turns the static profile and settings into JSON and hands them to the stored-writes functions,
 * which own the retrying; a failure comes back as a notice that Update polls and shows as a toast.
 * SaveProfile and SaveSettings first ask StoringRefused, so neither stores anything after a
 * stopped start-up load. CheckSave stands apart: it reads or creates its file directly and only
 * logs trouble. RunCommands reaches the same methods by name, through the table filled in the
 * constructor.
 */
#include "state/StaticThings.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/DataPaths.h"
#include "engine/storage/JsonRecord.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/SetAside.h"
#include "engine/storage/TextUtil.h"
#include "state/FreshRecords.h"
#include "state/StoredRecords.h"
#include "state/StoredWrites.h"
#include "state/Toast.h"

namespace {
constexpr float kSaveFailureNoticeSeconds = 5;
}  // namespace

StaticThings::StaticThings() {
    // The lambdas capture this object's address, so the table must not be run after the component
    // is gone.
    commands_.Add("SaveProfile", [this] { SaveProfile(); });
    commands_.Add("SaveSettings", [this] { SaveSettings(); });
    commands_.Add("CheckSave", [this] { CheckSave(); });
}

// Taking the notice clears it. Several failures between two frames give one toast, with the latest
// reason.
void StaticThings::Update() {
    // A save that failed anywhere (this scene's controls, the results screen) is told here.
    if (std::string notice = tovarin::TakeSaveFailureNotice(); !notice.empty()) SendMessage(notice, kSaveFailureNoticeSeconds);
}

void StaticThings::SendMessage(std::string str, float time) { StartCoroutine(MSGStopTime(std::move(str), time)); }

engine::Coroutine StaticThings::MSGStopTime(std::string str, float time) {
    return ShowToast(scene(), Tips, std::move(str), time);
}

// After a stopped load the statics may still hold their process-start values, and storing those
// would replace the player's real documents.
bool StaticThings::StoringRefused(std::string_view what) {
    if (contentError.empty()) return false;
    engine::Log::Error("not storing " + std::string(what) + ": the start-up load stopped (" + contentError + ")");
    return true;
}

void StaticThings::SaveProfile() {
    if (StoringRefused("the profile")) return;
    // SetString must come before the flush, or the flush would write the previous profile. The
    // same call also retries a settings document still waiting.
    engine::PlayerPrefs::SetString("Profile", engine::ToJson(profile));
    tovarin::SaveStoredState();
}

void StaticThings::SaveSettings() {
    if (StoringRefused("the settings")) return;
    const std::string folder = engine::DataPaths::persistentDataPath();
    if (folder.empty()) return;  // no data folder (already logged)
    // CreateJsonFile joins by plain concatenation, so the slash is needed: "/data" without it
    // would give "/dataSettings.json".
    CreateJsonFile(tovarin::SettingsFromState(), folder + "/");
}

void StaticThings::CreateJsonFile(const Settings& set, std::string_view path) {
    const std::filesystem::path target = std::string(path) + "Settings.json";
    // The refusal holds a path and blocks only that file. Comparing as paths rather than strings
    // makes "/data//Settings.json" equal "/data/Settings.json".
    if (!settingsWriteRefusal_.empty() && std::filesystem::path(settingsWriteRefusal_) == target) {
        engine::Log::Error("not replacing " + engine::Quoted(target.string()) +
                           ": it is an unreadable settings file that could not be kept aside");
        return;
    }
    tovarin::WriteSettingsDocument(target, engine::ToJson(set));
}

void StaticThings::CheckSave() {
    // Emptied first, so that every early return below leaves an empty record and not the one of an
    // earlier load.
    save = Save{};
    const std::string folder = engine::DataPaths::persistentDataPath();
    if (folder.empty()) return;
    const std::filesystem::path path = std::filesystem::path(folder) / "save.json";
    if (!engine::PathExists(path)) {
        // A failed creation is not queued for a retry; the file is still missing at the next call,
        // which tries again.
        if (engine::Status status = engine::WriteFileAtomically(path, engine::ToJson(save)); !status) {
            engine::Log::Error(status.error());
        }
        return;
    }
    engine::Result<std::string> text = tovarin::ReadStoredDocument(path);
    // A read error is carried into the same result as a parse error, so both end in the one
    // warning below.
    engine::Result<Save> stored = text ? engine::ParseRecord<Save>(*text, "save.json") : engine::Error{text.error()};
    if (stored) {
        save = std::move(*stored);
    } else {
        // The file only ever holds an empty record; the save record comes from "save".
        engine::Log::Warning("save.json is ignored: " + stored.error());
    }
}

void StaticThings::AddTag(std::string_view tag) {
    if (std::find(profile.Tags.begin(), profile.Tags.end(), tag) == profile.Tags.end()) {
        profile.Tags.emplace_back(tag);
    }
    // Stores even when the tag was already there, so a repeated call still flushes.
    SaveProfile();
}

void StaticThings::RunCommands(std::string_view cmd, engine::Object* type) {
    // The cast gives null both for a null object and for one that is no CommandTarget, so one test
    // covers both.
    const auto* target = dynamic_cast<const CommandTarget*>(type);
    if (target == nullptr) return;
    // Without a space, find gives npos and the whole text is the name. "SaveProfile now" runs
    // "SaveProfile"; a leading space gives an empty name.
    target->Commands().Run(cmd.substr(0, cmd.find(' ')));
}

// A static added to the class needs a line here too, or its value leaks into the next play of the
// same process.
void StaticThings::ResetStatics() {
    ForgetStoredSave();
    ChosenMemory.clear();
    ChosenPlotMemo.clear();
    ChosenChapterMemo = 0;
    CharaSkin = 0;
    chartDisplayName.clear();
    choosedChart.clear();
    displayName.clear();
    difficulty = 0;
    speed = 0;
    isAutoPlay = false;
    isSE = false;
    isADNS = false;
    showJudgeText = true;
    showAccuracy = true;
    showErrorBar = false;
    offset = 0;
    shownotesoffset = 0;
    backgroundLight = 0;
    tempoLineLight = 0;
    chosenChapterID = 0;
    chosenSongID = 0;
    songLevel = 0;
    noteDistance = 0;
    SceneNum = 0;
    isPlotMode = false;
    ToScene = -1;
    SongToUnlock = -1;
    profile = Profile{};
    language = Tovarin::Language::LanguageJson{};
    ChapterList = Tovarin::SongList::Songlist{};
    PlotList = Tovarin::PlotClass::PlotRoot{};
    save = Save{};
    PlotToPlay.reset();
    PlotToUnlock.reset();
    contentError.clear();
    settingsWriteRefusal_.clear();
    // Unsaved writes live outside this class; a document left waiting would be read by the next
    // play in place of its file.
    tovarin::ResetStoredWrites();
}
