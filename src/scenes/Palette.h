#pragma once
// The colours of the game's screens, by what they are for. Screens and their pictures take
// their colours from here, so one dim text or one gold looks the same everywhere; a screen
// that needs a lighter or fainter shade says so with WithAlpha.

#include "engine/core/Color.h"

namespace tovarin::scenes::palette {

using engine::Color;

/// The dark ground of the menu screens, behind their backdrops.
inline constexpr Color kInk{0.03f, 0.04f, 0.09f, 1};
/// The shade laid over a backdrop picture to dim it (with the alpha of the dimming).
inline constexpr Color kShade{0.01f, 0.015f, 0.04f, 1};
/// The title screen's ground: the same dark with the violet of its picture.
inline constexpr Color kVioletInk{0.03f, 0.02f, 0.09f, 1};
/// Glass cards over a moving backdrop (menu controls, chapter cards).
inline constexpr Color kGlass{0.05f, 0.07f, 0.15f, 0.84f};
/// Information cards and panels (results, selection).
inline constexpr Color kCard{0.05f, 0.07f, 0.14f, 0.84f};
/// The title screen's dialogs.
inline constexpr Color kVioletCard{0.07f, 0.06f, 0.16f, 0.96f};
/// Body text on dark.
inline constexpr Color kText{0.93f, 0.94f, 1.0f, 1};
/// Secondary text: subtitles, captions, hints.
inline constexpr Color kDim{0.72f, 0.78f, 0.9f, 1};
/// Light plates that carry dark text.
inline constexpr Color kPlate{0.86f, 0.9f, 0.97f, 0.92f};

// Accents.
/// The game's blue: the main controls, the chosen item, lines under titles.
inline constexpr Color kBlue{0.16f, 0.52f, 0.96f, 1};
inline constexpr Color kViolet{0.62f, 0.42f, 0.98f, 1};
inline constexpr Color kTeal{0.25f, 0.78f, 0.78f, 1};
inline constexpr Color kCyan{0.45f, 0.86f, 1.0f, 1};
/// The title screen's picture's magenta and cyan.
inline constexpr Color kMagenta{0.96f, 0.29f, 0.58f, 1};
inline constexpr Color kTitleCyan{0.36f, 0.78f, 0.95f, 1};
/// The glowing cyan of the drawn pictures (rank rings, the selection's marks).
inline constexpr Color kGlowCyan{0.35f, 0.85f, 1.0f, 1};
/// The dark inside of the drawn badges.
inline constexpr Color kBadgeInk{0.04f, 0.05f, 0.10f, 0.88f};
/// Misses.
inline constexpr Color kRose{1, 0.45f, 0.5f, 1};
/// Pale blue-white: a count that is not a judgment (the highest combo).
inline constexpr Color kPale{0.85f, 0.9f, 1, 1};
/// Pale gold: the pure perfects under the perfects.
inline constexpr Color kPaleGold{1, 0.95f, 0.72f, 1};
/// Best results, coins, perfect judgments, the confirming control.
inline constexpr Color kGold{1.0f, 0.80f, 0.32f, 1};
/// Coin amounts; the play screen's difficulty line until it takes the difficulty's colour.
inline constexpr Color kLightGold{1.0f, 0.85f, 0.45f, 1};
/// What went wrong, on a dark panel.
inline constexpr Color kErrorText{1.0f, 0.8f, 0.75f, 1};
/// A control or caption shown at rest over the play field.
inline constexpr Color kFaintWhite{1, 1, 1, 0.7f};

/// Judgments during play (their captions and error-bar bands): pure perfect, perfect, good,
/// bad, miss; and the early and late marks under a caption.
inline constexpr Color kJudgePure{1.0f, 0.84f, 0.36f, 1};
inline constexpr Color kJudgePerfect{0.52f, 0.84f, 1.0f, 1};
inline constexpr Color kJudgeGood{0.48f, 0.9f, 0.52f, 1};
inline constexpr Color kJudgeBad{1.0f, 0.56f, 0.3f, 1};
inline constexpr Color kJudgeMiss{0.66f, 0.68f, 0.76f, 1};
inline constexpr Color kEarly{0.7f, 0.62f, 1.0f, 1};
inline constexpr Color kLate{1.0f, 0.48f, 0.55f, 1};

}  // namespace tovarin::scenes::palette
