#pragma once
// The settings screen's controls. When the screen opens (Start) it finds its sliders, toggles
// and labels by object name and loads them from the settings a failed save left waiting, else
// from "Settings.json" (or from the screen's own fallbacks when there is no such file, writing
// nothing); every frame it copies the controls
// into the shared state, where the play screen and the two calibration panels read them.
//
// It never writes the file: leaving the screen stores through StaticThings::SaveSettings.
// The sliders clamp (and round) what they are given, so a stored value outside a range shows
// at the range's end, and is stored so only when the player leaves.
//
// | field        | object                 | control | shared state, every frame   | label  |
// |--------------|------------------------|---------|-----------------------------|--------|
// | OffSlider    | "OffSlider"            | slider  | offset (truncated)          | "ms"    value + "ms"  |
// | SNOSlider    | "SNOSlider"            | slider  | shownotesoffset (truncated) | "SNOms" value + "ms"  |
// | BackGround   | "LightSlider"          | slider  | backgroundLight             |        |
// | TempoLine    | "TempoLineLightSlider" | slider  | tempoLineLight              |        |
// | SpeedSlider  | "SpeedSlider"          | slider  | speed (truncated)           | "sp"    value + "m/s" |
// | DisSlider    | "DisSlider"            | slider  | noteDistance (truncated)    | "ms2"   value + "m"   |
// | Auto         | "Auto"                 | toggle  | isAutoPlay                  |        |
// | SE           | "SE"                   | toggle  | isSE                        |        |
// | ADNS         | "AddNoteSpeed"         | toggle  | isADNS                      |        |
// | JudgeText    | "JudgeText"            | toggle  | showJudgeText               |        |
// | ShowAccuracy | "ShowAccuracy"         | toggle  | showAccuracy                |        |
// | HitErrorBar  | "HitErrorBar"          | toggle  | showErrorBar                |        |

#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "state/Settings.h"

namespace engine {
class Slider;
class Text;
class Toggle;
}  // namespace engine

class Setable : public engine::Component {
public:
    engine::Handle<engine::Slider> OffSlider;
    engine::Handle<engine::Text> MsText;
    engine::Handle<engine::Slider> SNOSlider;
    engine::Handle<engine::Text> SNOText;
    engine::Handle<engine::Slider> BackGround;
    engine::Handle<engine::Slider> TempoLine;
    engine::Handle<engine::Slider> SpeedSlider;
    engine::Handle<engine::Text> SpText;
    engine::Handle<engine::Slider> DisSlider;
    engine::Handle<engine::Text> DisText;
    engine::Handle<engine::Toggle> Auto;
    engine::Handle<engine::Toggle> SE;
    engine::Handle<engine::Toggle> ADNS;
    engine::Handle<engine::Toggle> JudgeText;
    engine::Handle<engine::Toggle> ShowAccuracy;
    engine::Handle<engine::Toggle> HitErrorBar;

    /// Finds the controls and loads them.
    void Start() override;
    /// Labels from the sliders, then the controls into the shared state.
    void Update() override;

    /// Deletes every entry of the preference store ("Profile" and "save" among them) and
    /// writes the store. The data folder's files and the shared state stay as they are; the
    /// next start-up load brings back the first-run profile and save. False when the store could
    /// not be written: the erase stays in memory, is written again at the next save or scene
    /// change, and the player is told.
    bool ClearSave();

    /// What the screen shows without "Settings.json".
    [[nodiscard]] static Settings Fallbacks();
    /// The record the screen loads: the settings a failed save left waiting, else "Settings.json"
    /// of the data folder; the fallbacks when there is neither; the shared state (what the
    /// start-up load made of it) when the file cannot be read.
    [[nodiscard]] static Settings SettingsToShow();
    /// A slider value as its label shows it: the shortest decimal form, no decimals for a
    /// whole number.
    [[nodiscard]] static std::string FormatValue(float value);

private:
    void FindControls();
    void Load(const Settings& s);
};
