#pragma once
// Writing the stored state so that a failed write loses nothing.
//
// The preference store keeps entries it could not write in memory, unsaved; a settings document
// that could not be written is kept here. Both are written again at the next save and at every
// start-up load (so at every scene change), and until one succeeds the player is told why: each
// failed attempt leaves one notice for the shared state's component to show as a toast.
// A scene loaded meanwhile reads the unsaved values, never the older ones on disk.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/storage/Result.h"

namespace tovarin {

/// Flushes the preference store and writes a settings document still waiting. False (logged,
/// notice left) when something stays unsaved.
bool SaveStoredState();

/// Writes the settings document `text` to `path` atomically, and the preference store too when
/// its last flush failed.
/// A document that cannot be written is kept for the next attempt. False when something stays
/// unsaved.
bool WriteSettingsDocument(const std::filesystem::path& path, std::string text);

/// Writes again whatever an earlier attempt left unsaved (the start-up load does, first). False
/// when something stays unsaved.
bool RetryUnsaved();

/// The settings document waiting to be written to `path`, if any.
[[nodiscard]] std::optional<std::string> UnsavedSettings(const std::filesystem::path& path);

/// The settings document as it stands: the one waiting to be written to `path`, else the text of
/// the file (ReadStoredDocument, with its size limit). An error when neither is there or readable.
[[nodiscard]] engine::Result<std::string> CurrentSettingsDocument(const std::filesystem::path& path);

/// The player's notice for the last failed attempt ("进度无法保存（…）…"), once; empty when no
/// attempt failed since the last call.
[[nodiscard]] std::string TakeSaveFailureNotice();

/// Forgets the waiting document and the notice (process start).
void ResetStoredWrites();

}  // namespace tovarin
