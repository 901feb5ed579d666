/*
 * Writes the name of the chosen difficulty once, at start; a number outside 0 to 4 leaves the text
 * as it was.
 */
#include "select/DifficultyScreen.h"

#include <array>

#include "engine/ui/Text.h"
#include "state/StaticThings.h"

void DifficultyScreen::Start() {
    static constexpr std::array<const char*, 5> kNames{"Easy", "Normal", "Ultra", "Extreme", "Neo"};
    auto* text = GetComponent<engine::Text>();
    const int d = StaticThings::difficulty;
    if (text && d >= 0 && d < static_cast<int>(kNames.size())) text->SetText(kNames[static_cast<std::size_t>(d)]);
}
