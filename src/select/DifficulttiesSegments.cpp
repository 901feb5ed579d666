/*
 * Slides the difficulty strip and publishes the chosen difficulty. Move positions the segments and
 * writes both shared difficulty values, while Refresh fits the buttons to the chosen song and
 * calls Move when the current difficulty is beyond what the song offers.
 */
#include "select/DifficulttiesSegments.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "select/ReadChartList.h"
#include "state/FreshRecords.h"
#include "state/ReplayWatch.h"
#include "state/StaticThings.h"

void DifficulttiesSegments::Start() {
    ds = this;
    // A difficulty held by ReplayWatch wins over the saved setting. Move comes first because
    // Refresh checks the shared difficulty that Move writes.
    Move(ReplayWatch::selectionDifficulty.value_or(ReadSettingsChart()));
    Refresh();
}

void DifficulttiesSegments::OnDestroy() {
    if (ds == this) ds = nullptr;
}

void DifficulttiesSegments::Move(int difInt) {
    for (std::size_t i = 0; i < Content.size(); ++i) {
        engine::GameObject* segment = Content[i];
        if (!segment) continue;
        // The chosen segment lands at x = 0: for difficulty 2, segment 0 goes to two steps and
        // segment 3 to minus one.
        const float x = kSegmentStep * static_cast<float>(difInt - static_cast<int>(i));
        // Segments are UI objects: their x is the rectangle's anchored position.
        if (auto* rect = segment->GetComponent<engine::RectTransform>()) {
            engine::Tweens::Kill(*rect);
            engine::Tweens::Value(
                *rect, [rect] { return rect->anchoredPosition().x; },
                [rect](float v) { rect->SetAnchoredPosition({v, rect->anchoredPosition().y}); }, x, kSlideSeconds)
                .SetEase(engine::Ease::OutCirc);
        } else {
            engine::Tweens::Kill(segment->transform());
            engine::Tweens::LocalMoveX(segment->transform(), x, kSlideSeconds).SetEase(engine::Ease::OutCirc);
        }
    }
    // Written at once, so readers see the new difficulty while the slide is still running.
    diffNum = difInt;
    StaticThings::difficulty = difInt;
}

void DifficulttiesSegments::Refresh() {
    const auto* song = ReadChartList::Song(StaticThings::chosenSongID);
    // Without a catalogue three buttons are shown; an id the catalogue does not know shows none.
    difCount = !ReadChartList::ListA ? 3 : song ? static_cast<int>(song->Diff.size()) : 0;
    for (std::size_t i = 0; i < ButtonList.size(); ++i)
        if (ButtonList[i]) ButtonList[i]->SetActive(static_cast<int>(i) < difCount);
    // A song without difficulties keeps EASY rather than moving to −1.
    if (StaticThings::difficulty > difCount - 1) Move(std::max(0, difCount - 1));
}

void DifficulttiesSegments::ResetStatics() {
    diffNum = 0;
    ds = nullptr;
}
