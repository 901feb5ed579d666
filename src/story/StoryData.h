#pragma once
// What the story screens read from storage and the packaged data, and the chart choice a plot
// makes.
//
// Each story screen loads its own copy of the story catalogue in the language of the stored
// profile (preference entry "Profile"). When the stored profile or that catalogue cannot be
// read, the copy the start-up load keeps (StaticThings::PlotList) stands in, so a screen never
// works on an empty catalogue.

#include <cstddef>
#include <optional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "state/PlotRoot.h"
#include "state/Profile.h"
#include "state/Save.h"

namespace tovarin::story {

/// Whether `index` names an entry of `v`: the story data's indices are checked before use.
template <class T>
[[nodiscard]] bool InRange(int index, const std::vector<T>& v) {
    return index >= 0 && static_cast<std::size_t>(index) < v.size();
}

/// The component T of the scene object `name` (active or not); empty when either is missing.
template <class T>
[[nodiscard]] engine::Handle<T> FindComponent(const engine::Scene& s, const char* name) {
    engine::GameObject* g = s.FindIncludingInactive(name);
    return engine::Handle<T>(g ? g->GetComponent<T>() : nullptr);
}

/// The preference entry "Profile" parsed; none when absent or unreadable.
std::optional<Profile> ReadStoredProfile();
/// The preference entry "save" parsed; none when absent or unreadable.
std::optional<Save> ReadStoredSave();
/// The story catalogue in the stored profile's language (see above).
Tovarin::PlotClass::PlotRoot LoadStoryCatalogue();

/// Puts the plot's chart into the shared state as the chart to play: its song's title and
/// folder, the song id, the level of the currently chosen difficulty (the song's hardest
/// chart when it has none at that difficulty), the song that the next high score unlocks, and
/// the plot itself as StaticThings::PlotToPlay. A song id outside the catalogue changes only
/// PlotToPlay (logged).
void SetPlotChart(const Tovarin::PlotClass::Plot& plot);

/// The first plot of `root` that has a dialogue, in plot order; none when no plot has one.
std::optional<Tovarin::PlotClass::Plot> FirstPlotWithDialogue(const Tovarin::PlotClass::PlotRoot& root);

}  // namespace tovarin::story
