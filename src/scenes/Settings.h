#pragma once
// The three settings scenes, one layout: "Settings" (from the main menu, back to it),
// "Settings_SongSelect" (from the song selection, back to the same song) and
// "Setting_FirstTime" (from the title screen before the first run, back to it).
//
// Objects: "GameController" (the shared state; its start-up load has run before the controls
// load), "Main Camera" with the menu backdrop, "Canvas" with "Back", the cards "TimingCard" and
// "DisplayCard" holding the sliders "OffSlider", "SNOSlider", "LightSlider",
// "TempoLineLightSlider", "SpeedSlider", "DisSlider" (each in a row "<slider>Row" with its step
// buttons "MinusBig", "MinusSmall", "PlusSmall", "PlusBig") and their labels "ms", "SNOms",
// "sp", "ms2"; the switches "Auto", "SE", "AddNoteSpeed"; the controls "OpenCheck",
// "OpenGuide" and "ClearSave"; the panels "CheckPanel" (the offset check, "CloseCheck"),
// "GuidePanel" (the calibration: "GuideStart", "GuideTap", "Progress", "Shower",
// "GuideResult", "CloseGuide"), "ClearSaveDialog" ("ClearSaveConfirm", "ClearSaveCancel") and
// "FeedbackPanel" (opened by "OpenFeedback": the switches "JudgeText", "ShowAccuracy",
// "HitErrorBar", "CloseFeedback").
// "CheckStage" and "CheckCamera" draw the check into the panel's picture. "Settings" carries
// Setable; "Load" is the transition cover.
//
// Steps: offsets ±1 and ±10 ms, speed ±1 and ±10, lane length ±10 and ±100, brightness ±0.05.
//
// Leaving ("Back", or Escape with no panel open) stores the settings through SaveSettings and
// goes back where the player came from; Escape closes an open panel first.

#include "scenes/ScreenKit.h"

namespace engine {
class Scene;
}

namespace tovarin::scenes {

inline constexpr const char* kSettingsScene = "Settings";
inline constexpr const char* kSettingsSongSelectScene = "Settings_SongSelect";
inline constexpr const char* kSettingFirstTimeScene = "Setting_FirstTime";

/// Where the settings screen's parts sit on a canvas of one shape.
struct SettingsPlan {
    UIBox back, heading;
    UIBox timing, display;           ///< the two cards of sliders
    UIBox autoPlay, hitSounds, accelerate, clearSave;
    UIBox openFeedback;              ///< opens the hit-feedback panel
    UIBox dialog;                    ///< the card of the check and the calibration
    UIBox confirm;                   ///< the card of the question before the records are erased
    UIBox feedback;                  ///< the card of the hit-feedback switches
    UIBox checkView;                 ///< the check's picture inside the dialog card
};
[[nodiscard]] SettingsPlan PlanSettings(ScreenShape shape);

void BuildSettings(engine::Scene& s);
void BuildSettingsSongSelect(engine::Scene& s);
void BuildSettingFirstTime(engine::Scene& s);

}  // namespace tovarin::scenes
