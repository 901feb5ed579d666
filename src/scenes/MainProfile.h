#pragma once
// The main menu's player area, its companion, the player board and the character chooser.
//
// The player area ("PlayerInfo"): the name field "Username" (a tap edits it, Return or a tap
// elsewhere stores it), "Coins/Amount", "RankingScore" and the last-played line on its plate
// "LastPlay"; a tap anywhere else on the card ("Open") opens the player board. The companion
// ("Companion/Character") shows the selected character in its skin.
//
// The board ("PlayerBoard", made when it opens): "Picture" (the blurred capture of the
// screen, over everything below), "Close", and the card "Card" with the player's details and
// "Characters", which opens the chooser.
//
// The chooser ("CharacterPanel"): "Back", the character "Stage/Character" with
// "Character_Name_Text", the speech bubble "Bubble" ("talking-contain" the speaker's name,
// "talking-containing" the line), "ChangeSkin" with its "Count", and one "CharacterButton [i]"
// per character of the list. Leaving it stores the settings (the skin) and shows the new
// choice on the main menu's companion.

#include "scenes/ScreenKit.h"

namespace engine {
class Camera;
}

namespace tovarin::scenes {

struct MainArt;
struct SongChooseArt;

/// Where the player board's parts sit on a canvas of one shape.
struct BoardPlan {
    UIBox card, close;
};
[[nodiscard]] BoardPlan PlanBoard(ScreenShape shape);

/// Where the chooser's parts sit on a canvas of one shape; the character buttons stand in a
/// grid of `columns` in `buttons`.
struct ChooserPlan {
    UIBox back, title, stage, name, bubble, skin, buttons;
    engine::Vector2 buttonSize;
    int columns;
};
[[nodiscard]] ChooserPlan PlanChooser(ScreenShape shape);

/// Fills the player card `info` and wires it to the board and the chooser; `companion` is the
/// main menu's companion, refreshed when the chooser is left.
void BuildPlayerArea(engine::Scene& s, engine::GameObject& info, engine::GameObject& companion,
                     const SongChooseArt& shared, const MainArt& own);

/// A square of the menu's backdrop picture far behind the floating shapes, sized by
/// FitScreenQuad to fill `camera`'s view: the main camera's own picture (the one the player
/// board blurs) then shows the backdrop too.
void AddCaptureBackdrop(engine::Scene& s, engine::Camera& camera, const SongChooseArt& shared);

/// The companion "Companion": a stage whose child "Character" shows the selected character.
engine::GameObject& BuildCompanion(engine::Scene& s, engine::Transform& parent);

}  // namespace tovarin::scenes
