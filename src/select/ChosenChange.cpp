/*
 * Moves the wheel's focus and tells everyone who depends on it in a fixed order: the static
 * position first, then the wheel's memory and the preview, and last the event, whose listeners
 * read the new position.
 */
#include "select/ChosenChange.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "select/Chosen.h"
#include "select/ChosenTriangle.h"
#include "select/ReadChartList.h"

void ChosenChange::ChangeChosenNumber() {
    const int s = transform().localScale().x < 0 ? -1 : 1;
    // A scale of 1 gives a step of -1, a scale of -1 a step of +1.
    Step(scene(), -s);
}

void ChosenChange::Step(engine::Scene& scene, int steps) {
    auto* wheel = scene.FindObjectOfType<ReadChartList>();
    const int last = ReadChartList::ChoosenSongNumber - 1;
    // At either end the focus stays where it is. An empty wheel has last = -1, which the inner max
    // turns into 0.
    Chosen::chosenNumber = std::clamp(Chosen::chosenNumber + steps, 0, std::max(0, last));
    if (wheel) {
        wheel->OriginNum = Chosen::chosenNumber;
        if (const auto* entry = wheel->EntryAt(Chosen::chosenNumber); entry && Chosen::chosen) {
            Chosen::SongSelected = Chosen::LoadPreview(entry->FilePath);
            Chosen::chosen->ChangePlayingMusic();
        }
    }
    ChosenTriangle::OnTriangleChanged.Raise(0);
}
