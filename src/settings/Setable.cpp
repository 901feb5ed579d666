/*
 * Fills the settings screen's controls from one settings record when the screen opens, then lets
 * those controls drive the shared state. Start has to find the controls before it loads them,
 * because Load writes through the handles that FindControls fills. From then on Update copies the
 * controls into StaticThings every frame, so a value written to one of those fields elsewhere
 * lasts only until the next Update if its control exists. A control the scene lacks is skipped,
 * and its shared field keeps its value.
 */
#include "settings/Setable.h"

#include <charconv>
#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/DataPaths.h"
#include "engine/storage/JsonRecord.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/SetAside.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "state/StaticThings.h"
#include "state/StoredRecords.h"
#include "state/StoredWrites.h"

namespace {

constexpr const char* kSettingsFile = "Settings.json";

// A missing object and an object without a T end the same way: one warning and an empty handle,
// which is why every later use tests the handle first.
template <class T>
engine::Handle<T> Control(engine::Scene& scene, const char* name) {
    engine::GameObject* g = scene.FindIncludingInactive(name);
    T* c = g ? g->GetComponent<T>() : nullptr;
    if (!c) engine::Log::Warning(std::string("settings screen: no control \"") + name + "\"");
    return c;
}

// The cast drops the fraction toward zero: 12.9 gives 12 and -12.9 gives -12. Callers pass the
// field's present value as `keep`, so without a slider the field is assigned its own value.
int Truncated(const engine::Handle<engine::Slider>& s, int keep) { return s ? static_cast<int>(s->value()) : keep; }

}  // namespace

// JudgeText, ShowAccuracy and HitErrorBar are not assigned here, so they keep what a newly made
// Settings holds.
Settings Setable::Fallbacks() {
    Settings s;
    s.Offset = 0;
    s.ShowNotesOffset = 0;
    s.Speed = 100;
    s.BackGroundLight = 0.2f;
    s.TempoLineLight = 0.6f;
    s.Chart = 1;
    s.NoteDistance = 500;
    s.Auto = false;
    s.SE = true;
    s.ADNS = false;
    return s;
}

Settings Setable::SettingsToShow() {
    const std::string folder = engine::DataPaths::persistentDataPath();
    if (folder.empty()) return Fallbacks();
    const std::filesystem::path path = std::filesystem::path(folder) / kSettingsFile;
    // Settings a failed save left waiting are newer than the file.
    engine::Result<std::string> text = tovarin::CurrentSettingsDocument(path);
    // Both conditions matter: a file that exists but gave no text is a failed read, which must go
    // on to the warning below and not pass for a first run.
    if (!text && !engine::PathExists(path)) return Fallbacks();
    // A read error is carried into `parsed`, so failed reads and failed parses share the one path
    // below.
    engine::Result<Settings> parsed = text ? engine::ParseRecord<Settings>(*text, kSettingsFile) : engine::Error{text.error()};
    if (parsed) return *parsed;
    // The start-up load has already kept the unreadable file aside and told the player.
    engine::Log::Warning("settings screen: " + parsed.error() + "; showing the settings in use");
    return tovarin::SettingsFromState();
}

std::string Setable::FormatValue(float value) {
    // Negative zero compares equal to 0, so this assignment replaces it with positive zero.
    if (value == 0) value = 0;  // no "-0"
    char buffer[32];
    // Without a precision argument to_chars writes the shortest text that reads back as the same
    // float, so 0.2f gives "0.2" and 100 gives "100". It adds no terminating zero, hence the
    // string built from the range up to `end`.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc{} ? std::string(buffer, end) : std::string("?");
}

void Setable::FindControls() {
    engine::Scene& s = scene();
    OffSlider = Control<engine::Slider>(s, "OffSlider");
    MsText = Control<engine::Text>(s, "ms");
    SNOSlider = Control<engine::Slider>(s, "SNOSlider");
    SNOText = Control<engine::Text>(s, "SNOms");
    BackGround = Control<engine::Slider>(s, "LightSlider");
    TempoLine = Control<engine::Slider>(s, "TempoLineLightSlider");
    SpeedSlider = Control<engine::Slider>(s, "SpeedSlider");
    SpText = Control<engine::Text>(s, "sp");
    DisSlider = Control<engine::Slider>(s, "DisSlider");
    DisText = Control<engine::Text>(s, "ms2");
    Auto = Control<engine::Toggle>(s, "Auto");
    SE = Control<engine::Toggle>(s, "SE");
    ADNS = Control<engine::Toggle>(s, "AddNoteSpeed");
    JudgeText = Control<engine::Toggle>(s, "JudgeText");
    ShowAccuracy = Control<engine::Toggle>(s, "ShowAccuracy");
    HitErrorBar = Control<engine::Toggle>(s, "HitErrorBar");
}

void Setable::Load(const Settings& s) {
    auto set = [](const engine::Handle<engine::Slider>& slider, float v) {
        if (slider) slider->SetValue(v);
    };
    set(OffSlider, static_cast<float>(s.Offset));
    set(SNOSlider, static_cast<float>(s.ShowNotesOffset));
    set(BackGround, s.BackGroundLight);
    set(TempoLine, s.TempoLineLight);
    set(SpeedSlider, static_cast<float>(s.Speed));
    set(DisSlider, static_cast<float>(s.NoteDistance));
    // A setting that is off leaves the toggle as the scene has it.
    auto on = [](const engine::Handle<engine::Toggle>& toggle, bool v) {
        if (toggle && v) toggle->SetIsOn(true);
    };
    on(Auto, s.Auto);
    on(SE, s.SE);
    on(ADNS, s.ADNS);
    on(JudgeText, s.JudgeText);
    on(ShowAccuracy, s.ShowAccuracy);
    on(HitErrorBar, s.HitErrorBar);
}

void Setable::Start() {
    FindControls();
    Load(SettingsToShow());
}

// The labels show the slider's own value, while the four integer fields take it truncated. The
// fields are read back from the controls, so a stored number that a slider clamped reaches the
// shared state clamped.
void Setable::Update() {
    auto label = [](const engine::Handle<engine::Text>& text, const engine::Handle<engine::Slider>& slider,
                    const char* unit) {
        if (text && slider) text->SetText(FormatValue(slider->value()) + unit);
    };
    label(MsText, OffSlider, "ms");
    label(SNOText, SNOSlider, "ms");
    label(SpText, SpeedSlider, "m/s");
    label(DisText, DisSlider, "m");

    StaticThings::offset = Truncated(OffSlider, StaticThings::offset);
    StaticThings::shownotesoffset = Truncated(SNOSlider, StaticThings::shownotesoffset);
    StaticThings::speed = Truncated(SpeedSlider, StaticThings::speed);
    StaticThings::noteDistance = Truncated(DisSlider, StaticThings::noteDistance);
    if (BackGround) StaticThings::backgroundLight = BackGround->value();
    if (TempoLine) StaticThings::tempoLineLight = TempoLine->value();
    if (Auto) StaticThings::isAutoPlay = Auto->isOn();
    if (SE) StaticThings::isSE = SE->isOn();
    if (ADNS) StaticThings::isADNS = ADNS->isOn();
    if (JudgeText) StaticThings::showJudgeText = JudgeText->isOn();
    if (ShowAccuracy) StaticThings::showAccuracy = ShowAccuracy->isOn();
    if (HitErrorBar) StaticThings::showErrorBar = HitErrorBar->isOn();
}

bool Setable::ClearSave() {
    // The erase comes before the save so that the write carries the emptied store; the result
    // returned is that of the write.
    engine::PlayerPrefs::DeleteAll();
    return tovarin::SaveStoredState();
}
