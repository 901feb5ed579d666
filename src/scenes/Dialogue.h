#pragma once
// The dialogue scene "Dialogue" (build index 3): the dialogue player of the plot started on the
// story map. Background, video and character pictures, the dialogue box with the speaker's
// name, the title card, choices, the backlog, the curtain between curtains; a tap anywhere on
// the dialogue (or Space) advances, and after the last line a tap starts the plot's chart.
//
// Objects found by name: "GameController", "Main Camera" (its animator's "tar" pushes the
// picture in), "Canvas" with "Stage" ("BackGround", "Video", "CharaPool" holding the pictures
// "Character [i]"), "TapArea" (the tap that advances), "TextPanel" (the title card, "IsOn"
// shows it; "TitleTMP"), "TextContent" (the dialogue box: "Name", "Content"), "OptionGroup"
// (the choices "Option [i]"), "BacklogButton", "Backlog" ("Replay", "BacklogClose"),
// "Curtain" ("IsOn" closes and reopens it), "Video Player", "PlotManager" and "Load" (the
// transition cover with ToScene).

#include "scenes/ScreenKit.h"

namespace engine {
class Scene;
}

namespace tovarin::scenes {

inline constexpr const char* kDialogueScene = "Dialogue";
/// The dialogue's canvas reference when wide: the size its pictures and moves are made for.
inline constexpr engine::Vector2 kDialogueReference{1920, 1080};
/// One choice bar, and the gap between two bars in the column of choices.
inline constexpr engine::Vector2 kDialogueOptionSize{820, 80};
inline constexpr float kDialogueOptionSpacing = 16;

/// Where the dialogue's parts sit on a canvas of one shape.
///
/// The story's figures stand with their centres a little below the stage's centre and their
/// heads in the upper part of the picture, so the choices sit in the band between the heads
/// and the dialogue box, centred there and growing both ways with their number.
struct DialoguePlan {
    UIBox box, name, content, title, options, backlogButton, backlogHeading, backlogView, backlogClose;
    /// Scale of the character layer: tall screens show the pictures smaller, so that the
    /// moves made for a wide screen stay on it.
    float characterScale;
};
[[nodiscard]] DialoguePlan PlanDialogue(ScreenShape shape);

void BuildDialogue(engine::Scene& scene);

}  // namespace tovarin::scenes
