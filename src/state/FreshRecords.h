#pragma once
// Stored records read afresh for the selection screen, and the one way it changes the unlock
// levels: read a fresh profile from the preference entry "Profile", change it, make it the
// shared state's current profile, write it back and flush the store.
//
// Unreadable stored documents are never repaired here (the start-up load does that): a
// profile that cannot be read is replaced by a copy of the current one, a save record by an
// empty one, the settings' difficulty by 0.

#include <functional>

#include "state/Profile.h"
#include "state/Save.h"

/// The profile stored under "Profile", or a copy of StaticThings::profile when none is readable.
[[nodiscard]] Profile ReadFreshProfile();

/// The save record stored under "save" (not the shared state's copy); empty when unreadable.
[[nodiscard]] Save ReadFreshSave();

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
