#pragma once
// Stored records read afresh for the selection screen, and the one way it changes the unlock
// levels: read a fresh profile from the preference entry "Profile", change it, make it the
// shared state's current profile, write it back and flush the store.
//
// Unreadable stored documents are never repaired here (the start-up load does that): a
// profile that cannot be read is replaced by a copy of the current one, a save record by an
// empty one, the settings' difficulty by 0.

#include <functional>
#include <string>

#include "state/Profile.h"
#include "state/Save.h"

/// The profile stored under "Profile", or a copy of StaticThings::profile when none is readable.
[[nodiscard]] Profile ReadFreshProfile();

/// The save record stored under "save" (not the shared state's copy); empty when unreadable.
/// The stored text is compared with the one last read or remembered: the same text gives its
/// record without parsing it again (a large catalogue's save takes milliseconds to parse).
[[nodiscard]] Save ReadFreshSave();

/// Remembers that `text` reads as `record`, as the start-up load knows right after it stored
/// the save record; a record whose text would not read back as itself (a score that is not a
/// finite number) is not remembered.
void RememberStoredSave(std::string text, const Save& record);
/// Forgets the remembered save text and record.
void ForgetStoredSave();

/// `Chart` of "Settings.json" in the private data folder: the remembered difficulty.
[[nodiscard]] int ReadSettingsChart();

/// The read-modify-write of the profile (see above). Nothing is written while the start-up
/// load has stopped on a content error (logged); the change still becomes current.
void ChangeProfile(const std::function<void(Profile&)>& change);

/// The unlock level of song `id`; 0 for an id the profile has no entry for.
[[nodiscard]] int UnlockLevel(const Profile& profile, int id);

/// Sets song `id` to `level`, growing `Unlocked` with zeros when it is too short; a negative
/// id changes nothing.
void SetUnlockLevel(Profile& profile, int id, int level);
