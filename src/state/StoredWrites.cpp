/*
 * Keeps one settings document and one flag for the preference store as the memory of what is not
 * yet on disk. The public functions combine two flush helpers, which clear that memory on success
 * and, on failure, go through Failed to log and leave a notice. A settings document is always put
 * in the waiting slot first and written from there, so a first attempt and a retry take the same
 * path.
 */
#include "state/StoredWrites.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/PreferenceStore.h"
#include "state/StoredRecords.h"

namespace tovarin {
namespace {

// Carries its target along, so that a retry needs nothing from the caller.
struct Waiting {
    std::filesystem::path path;
    std::string text;
};

// A single slot: a newer document replaces an older one still waiting, even one for another path.
std::optional<Waiting> waitingSettings;
bool preferencesUnsaved = false;  // the last flush of the preference store failed
std::string notice;

/// Why a write failed, in the player's words.
std::string Reason(std::string_view error) {
    // Matches parts of the error text, case-sensitively; text that fits neither test gets the
    // general reason at the end.
    if (error.find("No space left") != std::string_view::npos || error.find("quota") != std::string_view::npos)
        return "存储空间已满";
    if (error.find("Read-only") != std::string_view::npos || error.find("Permission denied") != std::string_view::npos)
        return "存档文件夹不可写入";
    return "写入存档文件失败";
}

void Failed(std::string_view error) {
    engine::Log::Error("progress not saved, kept in memory and tried again later: " + std::string(error));
    // Replaces a notice not yet taken, so the last failure wins.
    notice = "进度无法保存（" + Reason(error) + "），将自动重试，请勿退出游戏";
}

bool FlushWaitingSettings() {
    // Nothing waiting counts as success.
    if (!waitingSettings) return true;
    if (engine::Status status = engine::WriteFileAtomically(waitingSettings->path, waitingSettings->text); !status) {
        Failed(status.error());
        return false;
    }
    // Cleared only after the write succeeded; the failure return above leaves the document
    // waiting.
    waitingSettings.reset();
    return true;
}

bool FlushPreferences() {
    if (engine::Status status = engine::PlayerPrefs::Save(); !status) {
        Failed(status.error());
        preferencesUnsaved = true;
        return false;
    }
    preferencesUnsaved = false;
    return true;
}

}  // namespace

bool SaveStoredState() {
    // Flushed without looking at the flag, since the caller may just have changed an entry. The
    // result is held in a variable because a direct && would skip the settings after a failed
    // flush.
    const bool preferences = FlushPreferences();
    return FlushWaitingSettings() && preferences;
}

bool WriteSettingsDocument(const std::filesystem::path& path, std::string text) {
    waitingSettings = Waiting{path, std::move(text)};
    const bool settings = FlushWaitingSettings();
    // The flush stands left of `&& settings`, so it is tried even when the settings write failed.
    return (!preferencesUnsaved || FlushPreferences()) && settings;
}

bool RetryUnsaved() {
    const bool preferences = !preferencesUnsaved || FlushPreferences();
    return FlushWaitingSettings() && preferences;
}

std::optional<std::string> UnsavedSettings(const std::filesystem::path& path) {
    // Paths are compared as written, without consulting the disk, so callers must form the path
    // the same way as the writer did.
    if (!waitingSettings || waitingSettings->path != path) return std::nullopt;
    return waitingSettings->text;
}

engine::Result<std::string> CurrentSettingsDocument(const std::filesystem::path& path) {
    // Moves out of a copy; the waiting document itself stays in its slot for the next attempt.
    if (std::optional<std::string> unsaved = UnsavedSettings(path)) return std::move(*unsaved);
    return ReadStoredDocument(path);
}

std::string TakeSaveFailureNotice() { return std::exchange(notice, std::string()); }

void ResetStoredWrites() {
    waitingSettings.reset();
    preferencesUnsaved = false;
    notice.clear();
}

}  // namespace tovarin
