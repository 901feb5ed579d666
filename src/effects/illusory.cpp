/*
 * Start fixes both times once; Update weighs them against the chosen song each frame and calls
 * SetActive only on a change.
 */
#include "effects/illusory.h"

#include <ctime>

#include "engine/core/GameObject.h"
#include "state/StaticThings.h"

illusory::TimePoint illusory::April4thOf(TimePoint t) {
    const std::time_t raw = std::chrono::system_clock::to_time_t(t);
    std::tm local{};
    localtime_r(&raw, &local);
    std::tm day{};
    day.tm_year = local.tm_year;
    // tm_mon counts from 0, so 3 is April.
    day.tm_mon = 3;
    day.tm_mday = 4;
    // A negative value makes mktime work out daylight saving itself.
    day.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&day));
}

void illusory::Start() {
    now = clock();
    april4th = April4thOf(now);
}

void illusory::Update() {
    if (!Berry) return;
    const bool shown = StaticThings::chosenSongID == 9 && now < april4th;
    if (Berry->activeSelf() != shown) Berry->SetActive(shown);
}
