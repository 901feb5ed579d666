/*
 * Ties each screen's build index and scene name to the function that fills the scene, so the scene
 * manager can open a screen by number or by name, and hands the shared templates to the content
 * store.
 */
#include "scenes/SceneList.h"

#include "engine/core/SceneManager.h"
#include "scenes/Chapter.h"
#include "scenes/Dialogue.h"
#include "scenes/Main.h"
#include "scenes/Playing.h"
#include "scenes/Plots.h"
#include "scenes/Score.h"
#include "scenes/Settings.h"
#include "scenes/SongChoose.h"
#include "scenes/Start.h"
#include "scenes/TipsTemplate.h"

namespace tovarin::scenes {

void RegisterAll(engine::SceneManager& scenes) {
    // The index is passed with the call, so the numbering does not come from the order of these
    // lines: Score (7) stands before Plots (6).
    scenes.Register(kStartBuildIndex, kStartScene, BuildStart);
    scenes.Register(kPlayingBuildIndex, "Playing", BuildPlaying);
    scenes.Register(kChapterBuildIndex, kChapterScene, BuildChapter);
    scenes.Register(kDialogueBuildIndex, kDialogueScene, BuildDialogue);
    scenes.Register(kSongChooseBuildIndex, kSongChooseScene, BuildSongChoose);
    scenes.Register(kMainBuildIndex, kMainScene, BuildMain);
    scenes.Register(kScoreBuildIndex, kScoreScene, BuildScore);
    scenes.Register(kPlotsBuildIndex, kPlotsScene, BuildPlots);
    scenes.Register(kSettingsBuildIndex, kSettingsScene, BuildSettings);
    scenes.Register(kSettingsSongSelectBuildIndex, kSettingsSongSelectScene, BuildSettingsSongSelect);
    scenes.Register(kSettingFirstTimeBuildIndex, kSettingFirstTimeScene, BuildSettingFirstTime);
    // The builder adds no objects. Index 11 has no entry here, so the numbers are not contiguous.
    scenes.Register(kEmptyBuildIndex, "Empty", [](engine::Scene&) {});
}

void RegisterTemplates(engine::ContentStore& content) { RegisterTipsTemplate(content); }

}  // namespace tovarin::scenes
