#pragma once
// The dialogue player of the dialogue scene (build index 3): plays the thread of
// StaticThings::PlotToPlay curtain by curtain and event by event, then a last tap leads to the
// play screen (build index 1), where the plot's chart is played.
//
// Each line is typed one character per 0.02 s and taps are ignored until it is typed out; an
// event with LastFor advances by itself after that many seconds, one with Options waits for a
// choice. The backlog (Replay) only grows: "\n" + narration, "\n<b>" + name + "</b>   " + a
// spoken line, "\n" + a title, "\n<color=#00FF7F> >>> " + option + "</color>" for a choice.
// Each curtain sets the background, the video and the music (restarted from its start even
// when unchanged); its first event shows only its texts, speaker highlight and WhiteScreen.
//
// Sound, picture and ease indices are not checked when the thread loads: an event that names
// one outside its table applies its actions up to that one and skips the rest of that step,
// logged once. A thread that is missing, does not parse or has no events shows one line on
// screen instead (ThreadProblem), and the next tap goes to the plot's chart as if the plot
// had no dialogue.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/render/Texture.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "story/Thread.h"

class PlotManager : public engine::Component {
public:
    /// Seconds per typed character.
    static constexpr float kTypeInterval = 0.02f;
    /// Seconds of the curtain change before the next curtain starts.
    static constexpr float kCurtainSeconds = 1;
    static constexpr int kPlayingIndex = 1;
    static constexpr const char* kDefaultBackground = "UI/Sattle an account/Background";
    static constexpr const char* kChoiceColour = "#00FF7F";
    /// Shown in place of the dialogue when the thread cannot be played.
    static constexpr const char* kThreadProblemLine = "这段剧情暂时无法播放。轻触屏幕，直接进入本段的曲目。";

    bool CanContinue = false;
    std::string Language;
    std::string ChapterID;
    std::string PlotID;
    std::string PlotJson;
    /// The character pictures; entry i belongs to the thread's character i.
    std::vector<engine::Handle<engine::GameObject>> InsCharas;
    engine::Handle<engine::GameObject> CharaPool;
    std::shared_ptr<const engine::Template> PresetChara;
    engine::Handle<engine::GameObject> video;
    std::vector<std::vector<std::shared_ptr<engine::Texture>>> Characters;
    std::vector<engine::Tween> twX, twY, twSc, twAlpha;
    Tovarin::Dialogue::Thread PlotThread;
    engine::Handle<engine::Text> Name;
    engine::Handle<engine::Text> Content;
    engine::Handle<engine::Text> TitleTMP;
    engine::Handle<engine::Text> Replay;
    std::vector<Tovarin::Dialogue::Event> DialogList;
    int DialogIndex = 0;
    int CurtainIndex = -1;
    std::vector<engine::ClipPtr> AudioList;
    std::shared_ptr<const engine::Template> OptionPrefab;
    engine::Handle<engine::GameObject> OptionGroup;
    engine::Handle<engine::GameObject> Load;
    engine::Handle<engine::CanvasGroup> WhiteScreen;
    engine::Handle<engine::Animator> TitleAnim;
    std::array<engine::Ease, 4> Eases{engine::Ease::Linear, engine::Ease::InCirc, engine::Ease::OutCirc,
                                      engine::Ease::InOutCirc};

    void Start() override { Init(); }
    void Update() override;

    void Init();
    void ContinueDialog();
    void UpdateDialog();
    void ShowOptions();
    void ContinueCurtain();

    engine::Coroutine Title(std::string text, engine::Handle<engine::Text> label);
    engine::Coroutine WaitForEvent(float t);
    engine::Coroutine CurtainAnim();

    /// Why the thread is not played; empty while it plays.
    [[nodiscard]] const std::string& ThreadProblem() const { return problem_; }

private:
    void Choose(const Tovarin::Dialogue::Option& option);
    void ApplyEventActions(const Tovarin::Dialogue::Event& e);
    /// The event's sound, picture and tweens; a bad index stops the rest of these (logged once).
    void ApplyEventEffects(const Tovarin::Dialogue::Event& e);
    void AppendBacklog(const std::string& line);
    void GotoPlay();
    void ShowProblem(std::string why);
    [[nodiscard]] const Tovarin::Dialogue::Event& Current() const { return DialogList[static_cast<std::size_t>(DialogIndex)]; }

    std::string problem_;
};
