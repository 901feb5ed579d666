#pragma once
// The single-purpose scene changes, each bound to a button: a click loads the change's sound,
// plays it at (0, 0, -10), waits waitBeforeOut seconds, fires "Out" on the animator of the
// component's own object (the transition cover "Load"), waits waitAfterOut seconds and loads
// its scene by name. ToScore has no sound and also starts itself at the end of the music.
//
// | change                 | sound              | before "Out" | after | scene                 |
// |------------------------|--------------------|--------------|-------|-----------------------|
// | ToMain                 | "Sounds/Click"     | 0            | 1 s   | "Main"                |
// | ToChapter              | "Sounds/Pause"     | 0            | 1 s   | "Chapter"             |
// | ToPlots                | "Sounds/Pause"     | 0            | 1 s   | "Plots"               |
// | ToSettings             | "Sounds/Pause"     | 0            | 1 s   | "Settings"            |
// | ToSongSelect           | "Sounds/Pause"     | 0            | 1 s   | "SongChoose"          |
// | ToSetting_SongChoose   | "Sounds/Pause"     | 0            | 1 s   | "Settings_SongSelect" |
// | ToSetting_FirstTime    | "Sounds/Click2"    | 0            | 1 s   | "Setting_FirstTime"   |
// | ToPlaying              | "Sounds/StartPlay" | 2 s          | 0.5 s | "Playing"             |
// | ToScore                | none               | 4 s          | 1 s   | "Score"               |
//
// A missing clip leaves the change silent. A second activation while a change of the same
// cover runs is ignored (SceneTransition).

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "shell/SceneTransition.h"

/// Where one single-purpose change goes and how.
struct NamedRoute {
    const char* scene;
    const char* sound;  ///< packaged clip, or nullptr for none
    float waitBeforeOut;
    float waitAfterOut;
};

class NamedTransition : public SceneTransition {
public:
    /// The click sound, loaded by each click that starts a change.
    engine::ClipPtr FX;
    /// The animator of the component's own object, taken when the exit animation fires.
    engine::Handle<engine::Animator> Anim;

    /// Plays the sound and starts the change; ignored while a change of this cover runs.
    void OnClick();
    /// The timed change.
    engine::Coroutine ChooseSence();

    [[nodiscard]] const NamedRoute& route() const { return route_; }

protected:
    explicit NamedTransition(const NamedRoute& route) : route_(route) {}

private:
    NamedRoute route_;
};

class ToMain final : public NamedTransition {
public:
    static constexpr NamedRoute kRoute{"Main", "Sounds/Click", 0, 1};
    ToMain() : NamedTransition(kRoute) {}
};

class ToChapter final : public NamedTransition {
public:
    static constexpr NamedRoute kRoute{"Chapter", "Sounds/Pause", 0, 1};
    ToChapter() : NamedTransition(kRoute) {}
};

class ToPlots final : public NamedTransition {
public:
    static constexpr NamedRoute kRoute{"Plots", "Sounds/Pause", 0, 1};
    ToPlots() : NamedTransition(kRoute) {}
};

class ToSettings final : public NamedTransition {
public:
    static constexpr NamedRoute kRoute{"Settings", "Sounds/Pause", 0, 1};
    ToSettings() : NamedTransition(kRoute) {}
};

class ToSongSelect final : public NamedTransition {
public:
    static constexpr NamedRoute kRoute{"SongChoose", "Sounds/Pause", 0, 1};
    ToSongSelect() : NamedTransition(kRoute) {}
};

class ToSetting_SongChoose final : public NamedTransition {
public:
    static constexpr NamedRoute kRoute{"Settings_SongSelect", "Sounds/Pause", 0, 1};
    ToSetting_SongChoose() : NamedTransition(kRoute) {}
};

class ToSetting_FirstTime final : public NamedTransition {
public:
    static constexpr NamedRoute kRoute{"Setting_FirstTime", "Sounds/Click2", 0, 1};
    ToSetting_FirstTime() : NamedTransition(kRoute) {}
};

class ToPlaying final : public NamedTransition {
public:
    static constexpr NamedRoute kRoute{"Playing", "Sounds/StartPlay", 2, 0.5f};
    ToPlaying() : NamedTransition(kRoute) {}
};

/// The change from the play screen to the results: by click, or once, the first frame the
/// music's progress (ChartLoader::jindutiao) reaches the end of play (0.995).
class ToScore final : public NamedTransition {
public:
    static constexpr NamedRoute kRoute{"Score", nullptr, 4, 1};
    static constexpr float kEndProgress = 0.995f;
    ToScore() : NamedTransition(kRoute) {}

    void Update() override;

private:
    bool started_ = false;
};
