#pragma once
// The shared state: process-wide values through which the screens talk to each other, and the
// component that refreshes them from storage when a scene that carries it is created.
//
// Every static starts at its process-start value (zero, empty or false; −1 for the two "none"
// values ToScene and SongToUnlock; true for the feedback switches showJudgeText and showAccuracy) and ResetStatics() puts it back there, so that tests can run
// many plays in one process.
//
// The start-up load runs in Awake, so on the object named "GameController" of every scene that
// carries the component (scenes add it with AddGameController, scenes/GameController.h). In
// order: the toast template, the language list, the song catalogue, CheckSave, the profile, the
// story catalogue, the profile's arrays resized and stored, the settings file, the save record.
//
// Stored documents ("Settings.json", the preference entries "Profile" and "save") are read field
// by field: a field that cannot be read takes its first-run value and the others are kept. A
// document that cannot be read at all (not JSON, not an object, over 16 MB) starts over from its
// first-run record. Either way the stored text is never lost while it is the only copy: it is
// kept as "<name>.corrupt-<YYYYMMDD-HHMMSS>" in the data folder, and a toast tells the player
// once, naming the fields. Stored settings are brought into their ranges (SettingsRanges.h) in
// the shared state; the file keeps its values until the next SaveSettings.
//
// Before loading, the load writes again whatever an earlier save could not write
// (state/StoredWrites.h) and then reads those unsaved values, not the older ones on disk.
//
// Packaged tables that are missing or malformed ("Languages", "ChapterList", the story
// catalogue) are fatal: the load sets `contentError` to a message naming the table, logs it
// and stops, leaving the stored documents untouched; the storing operations then refuse to
// write. The app checks `contentError` after every scene load and frame, shows the message and
// stops starting (app/Game.cpp). Nothing is thrown.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "state/CommandTarget.h"
#include "state/LanguageRecords.h"
#include "state/PlotRoot.h"
#include "state/Profile.h"
#include "state/Save.h"
#include "state/Settings.h"
#include "state/Songlist.h"

namespace engine {
class Object;
}

class StaticThings : public engine::Component, public CommandTarget {
public:
    // Values in declaration order. Difficulty indices: 0 EASY, 1 NORMAL, 2 ULTRA, 3 EXTREME, 4 NEO.
    inline static std::vector<int> ChosenMemory;   ///< wheel position per song chapter
    inline static std::vector<int> ChosenPlotMemo; ///< per branch of the remembered story chapter
    inline static int ChosenChapterMemo = 0;        ///< story chapter last shown
    inline static int CharaSkin = 0;                ///< skin of the selected character
    inline static std::string chartDisplayName;     ///< song title on the play and results screens
    inline static std::string choosedChart;         ///< chart folder under "Charts/"
    inline static std::string displayName;          ///< one-shot difficulty label; empty = none
    inline static int difficulty = 0;
    inline static int speed = 0;                    ///< note speed; 0 becomes 100 when play starts
    inline static bool isAutoPlay = false;
    inline static bool isSE = false;                ///< hit sounds on
    inline static bool isADNS = false;              ///< accelerating note approach
    inline static int offset = 0;                   ///< audio timing offset, ms
    inline static int shownotesoffset = 0;          ///< display offset, ms
    inline static float backgroundLight = 0;
    inline static float tempoLineLight = 0;
    inline static int chosenChapterID = 0;
    inline static int chosenSongID = 0;
    inline static float songLevel = 0;
    inline static int noteDistance = 0;             ///< visible lane length
    inline static int SceneNum = 0;                 ///< build index the back control returns to
    inline static bool isPlotMode = false;
    inline static int ToScene = -1;                 ///< one-shot redirection; −1 = none
    inline static int SongToUnlock = -1;            ///< song the next high score unlocks; −1 = none
    // Hit feedback during play (scenes/PlayFeedback.h); the first two start on.
    inline static bool showJudgeText = true;        ///< judgment text with early/late at the note
    inline static bool showAccuracy = true;         ///< running accuracy beside the score
    inline static bool showErrorBar = false;        ///< hit-error bar under the play field

    // Records, filled by the start-up load.
    inline static Profile profile;                              ///< the player profile
    inline static Tovarin::Language::LanguageJson language;      ///< the packaged language list
    inline static Tovarin::SongList::Songlist ChapterList;       ///< the song catalogue
    inline static Tovarin::PlotClass::PlotRoot PlotList;         ///< the story catalogue
    inline static Save save;                                     ///< best results per song and difficulty
    inline static std::optional<Tovarin::PlotClass::Plot> PlotToPlay;  ///< story node being played; none at start
    inline static std::optional<std::vector<int>> PlotToUnlock;         ///< its reward list; none at start

    /// Empty while the packaged tables load; otherwise why the start-up load stopped, naming
    /// the table (see the top of this file).
    inline static std::string contentError;

    // Instance values.
    std::string SettingsText;                 ///< the settings document read or written at start-up
    std::shared_ptr<engine::Template> Tips;   ///< the toast template "Notes/Tips"

    StaticThings();

    /// The start-up load (see the top of this file).
    void Awake() override;
    /// Shows the notice of a save that failed (state/StoredWrites.h).
    void Update() override;

    /// Resizes a stored per-item array to `list` items: the stored values are kept when they
    /// fit, an array longer than `list` is reset to zeros, an absent one gives zeros.
    static std::vector<int> UpdateSongs(const std::vector<int>* ori, int list);

    void DetectPlotMode(bool targetMode) { isPlotMode = targetMode; }
    void SetScene(int to) { ToScene = to; }

    /// Shows a toast message with `str` for `time` seconds (MSGStopTime on this component).
    void SendMessage(std::string str, float time);
    /// The toast routine (see state/Toast.h), with the template `Tips`.
    engine::Coroutine MSGStopTime(std::string str, float time);

    /// Writes `profile` under the preference entry "Profile" and flushes the store.
    void SaveProfile();
    /// Writes the settings of the shared state to "Settings.json" in the data folder.
    void SaveSettings();
    /// Writes the document of `set` to path + "Settings.json", atomically (a crash mid-write
    /// leaves the old or the new file). Refused while the file is an unreadable document that
    /// could not be moved aside, so the player's only copy is never replaced.
    void CreateJsonFile(const Settings& set, std::string_view path);
    /// `save` = an empty record, or the one in "save.json" of the data folder, which is
    /// created (empty) when missing.
    void CheckSave();
    /// Adds `tag` to the profile's tags unless present, then SaveProfile().
    void AddTag(std::string_view tag);

    /// Runs the operation named by the first space-separated word of `cmd` from the commands
    /// `type` offers (CommandTarget); anything else (no such command, an object that offers
    /// none, no object) does nothing. Further words are ignored.
    static void RunCommands(std::string_view cmd, engine::Object* type);

    /// SaveProfile, SaveSettings and CheckSave.
    [[nodiscard]] const CommandTable& Commands() const override { return commands_; }

    /// Restores every static above to its process-start value.
    static void ResetStatics();

private:
    // Start-up load steps (StartupLoad.cpp); false stops the load on a content error.
    bool LoadPackagedTables();
    void LoadProfile();
    void LoadSettingsFile();
    void LoadSaveRecord();
    void FailContent(std::string message);
    // Keeps the unreadable text of a stored document, logs `outcome` (what the load did instead)
    // and tells the player.
    void KeepUnreadable(std::string_view name, std::string_view text, std::string_view problem,
                        std::string_view outcome, std::string_view notice);
    [[nodiscard]] static bool StoringRefused(std::string_view what);

    /// Why "Settings.json" must not be overwritten (unreadable and not movable); empty if it may.
    inline static std::string settingsWriteRefusal_;

    CommandTable commands_;
};
