#pragma once
// The game's scenes in build order.
//
// Code loads four screens by build index: 1 the play screen, 3 the dialogue player, 4 the song
// selection, 6 the story map. Index 0 is the first scene of the build, so it is the title
// screen, where every run starts. Index 5 is where the way back from the introduction chart's
// results leads: the main menu, the hub a returning player also starts from, so a new player
// who has just learnt to play lands where every later session begins. The other screens are
// loaded by name and take the free indices.

namespace engine {
class ContentStore;
class SceneManager;
}

namespace tovarin::scenes {

inline constexpr int kStartBuildIndex = 0;
inline constexpr int kPlayingBuildIndex = 1;
inline constexpr int kChapterBuildIndex = 2;
inline constexpr int kDialogueBuildIndex = 3;
// kSongChooseBuildIndex = 4 (scenes/SongChoose.h)
inline constexpr int kMainBuildIndex = 5;
inline constexpr int kPlotsBuildIndex = 6;
inline constexpr int kScoreBuildIndex = 7;
inline constexpr int kSettingsBuildIndex = 8;
inline constexpr int kSettingsSongSelectBuildIndex = 9;
inline constexpr int kSettingFirstTimeBuildIndex = 10;
/// A scene with no objects, for checking the engine itself ("tovarin --headless --scene Empty").
inline constexpr int kEmptyBuildIndex = 12;

/// Registers every scene of the game with its build index.
void RegisterAll(engine::SceneManager& scenes);

/// Registers the templates the scenes share ("Notes/Tips", ...) with the content store.
void RegisterTemplates(engine::ContentStore& content);

}  // namespace tovarin::scenes
