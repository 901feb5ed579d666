#pragma once
// The rules that turn stored documents into the shared state and back: first-run records, the
// resizing of stored arrays to the catalogues, the normalisation of the save record, and the
// settings document built from the shared state. Pure functions of their inputs and of
// StaticThings' statics, so the start-up load and the fuzzers share them.

#include <cstddef>
#include <filesystem>
#include <string>

#include "engine/storage/Result.h"
#include "state/PlotRoot.h"
#include "state/Profile.h"
#include "state/Save.h"
#include "state/Settings.h"
#include "state/Songlist.h"

namespace tovarin {

/// Song entries the save record always holds at least (more when the catalogue is larger).
inline constexpr int kMinSavedSongs = 216;
/// Score slots of a song entry the normalisation adds; entries read from storage get at least 3.
inline constexpr int kNewSongScoreSlots = 4;
inline constexpr int kStoredSongMinScoreSlots = 3;
/// Text of the first-run self-introduction.
inline constexpr const char* kFirstRunIntroduction = "这个人刚苏醒，还没来得及写点什么。";

/// Stored documents larger than this are unreadable: no player's settings, profile or scores come
/// near it, and reading a runaway file at every scene change would stall the game.
inline constexpr std::size_t kMaxStoredDocumentBytes = std::size_t{16} << 20;

/// The text of a stored file, or an error for a missing or unreadable file or one larger than
/// kMaxStoredDocumentBytes (which is not read).
engine::Result<std::string> ReadStoredDocument(const std::filesystem::path& path);

/// The first-run profile for a catalogue of `songCount` songs (all locked, no tags).
Profile FirstRunProfile(int songCount);

/// The first-run settings for a song catalogue of `chapterCount` chapters; the chosen chart and
/// the offset come from the shared state.
Settings FirstRunSettings(int chapterCount);

/// A save record of max(216, songCount) song entries of 4 empty scores each.
Save FirstRunSave(int songCount);

/// Brings a stored save record up to max(216, songCount) song entries (new ones with 4 empty
/// scores) and every entry to at least 3 scores; longer lists are kept.
void NormaliseSave(Save& save, int songCount);

/// The per-load changes to the profile: the language is "zh_hans", `Unlocked` is resized to
/// the song catalogue and `Plots` to the story catalogue with plot 0 open.
void NormaliseProfile(Profile& profile, int songCount, int plotCount);

/// Copies a settings document into the shared state, resizing its arrays to the catalogues and
/// bringing each player setting into its range (SettingsRanges.h). A remembered story chapter
/// outside the story catalogue falls back to chapter 0.
void ApplySettings(const Settings& settings, const Tovarin::SongList::Songlist& songs,
                   const Tovarin::PlotClass::PlotRoot& plots);

/// The settings document of the shared state; `Chart` is the chosen difficulty, at most 2.
Settings SettingsFromState();

}  // namespace tovarin
