/*
 * Plays one story thread: Init loads and checks it and creates the character pictures,
 * ContinueCurtain sets up a curtain, and ContinueDialog steps through that curtain's events.
 * CanContinue is the gate they share: it is closed while a line types, a timed event runs, a
 * choice is open or the curtain changes, and a press of Space counts only while it is open.
 * DialogList is a working copy of the current curtain's events, so a choice can splice further
 * events into it without changing PlotThread. After the last event of the last curtain, GotoPlay
 * hands over to the play scene.
 */
#include "story/PlotManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/storage/ContentStore.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Utf8.h"
#include "engine/video/VideoPlayer.h"
#include "shell/ToScene.h"
#include "state/StaticThings.h"
#include "story/StoryData.h"
#include "story/ThreadFile.h"
#include "story/UiPosition.h"

using Tovarin::Dialogue::Event;
using Tovarin::Dialogue::Option;

namespace {

using tovarin::story::FindComponent;
using tovarin::story::InRange;

// Pictures are hidden by parking them far along the local y axis, not by deactivating them. An
// event's imgMove brings one back, because it sets a start position before it tweens.
constexpr engine::Vector2 kOffScreenAtLoad{0, 10000};
constexpr engine::Vector2 kOffScreenPerCurtain{0, 100000};
constexpr engine::Vector3 kSoundPoint{0, 0, -10};

engine::Animator* AnimatorOf(engine::Scene& s, const char* name) {
    engine::GameObject* g = s.FindIncludingInactive(name);
    return g ? g->GetComponent<engine::Animator>() : nullptr;
}

/// Whether the event waits for a choice. An empty option list offers nothing to choose, so it
/// does not hold the dialogue.
bool OffersChoice(const Event& e) { return e.Options && !e.Options->empty(); }

/// Logs a thread problem once per message.
void Invalid(const std::string& what) { engine::Log::WarningOnce("PlotManager." + what, "dialogue: " + what); }

}  // namespace

void PlotManager::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Space)) ContinueDialog();
}

// A non-empty problem_ switches ContinueDialog to its short path, where the next press goes
// straight to the chart. CanContinue is opened here because no line is typed that would open it.
void PlotManager::ShowProblem(std::string why) {
    problem_ = std::move(why);
    engine::Log::Error("dialogue not played: " + problem_);
    if (Name) Name->SetText("");
    if (Content) Content->SetText(kThreadProblemLine);
    CanContinue = true;
}

// Runs once, from Start: it appends to Characters, AudioList and InsCharas and expects them empty.
// Each failed check leaves through ShowProblem before the first curtain is set up.
void PlotManager::Init() {
    Language = "zh_hans";
    ChapterID = "Main_1";
    PlotID = "page_1";
    engine::Scene& s = scene();
    video = engine::Handle<engine::GameObject>(s.FindIncludingInactive("Video"));
    TitleAnim = engine::Handle<engine::Animator>(AnimatorOf(s, "TextPanel"));
    WhiteScreen = FindComponent<engine::CanvasGroup>(s, "TextContent");

    // Entered without a plot (a scene opened directly): the first plot that has a dialogue,
    // with its chart, so that the scene shows something and leads on as usual.
    if (!StaticThings::PlotToPlay)
        if (auto first = tovarin::story::FirstPlotWithDialogue(tovarin::story::LoadStoryCatalogue()))
            tovarin::story::SetPlotChart(*first);
    if (!StaticThings::PlotToPlay || !StaticThings::PlotToPlay->FilePath)
        return ShowProblem("no plot with a dialogue to play");

    const std::string path = "Languages/" + Language + "/" + *StaticThings::PlotToPlay->FilePath;
    std::optional<std::string> text = engine::Resources::LoadText(path);
    if (!text) return ShowProblem("no thread file \"" + path + "\"");
    PlotJson = std::move(*text);
    auto parsed = Tovarin::Dialogue::ParseThread(PlotJson, path);
    if (!parsed) return ShowProblem(parsed.error());
    PlotThread = std::move(*parsed);
    // ContinueCurtain reads curtain 0 and the first event of a curtain without checking, so a
    // thread with no curtain, or with an empty one anywhere, is refused here as a whole.
    if (PlotThread.Curtains.empty()) return ShowProblem(path + ": no curtain");
    for (std::size_t c = 0; c < PlotThread.Curtains.size(); ++c)
        if (PlotThread.Curtains[c].Events.empty())
            return ShowProblem(path + ": Curtains[" + std::to_string(c) + "] has no event");

    const auto characters = PlotThread.Characters.value_or(std::vector<Tovarin::Dialogue::Character>{});
    for (const auto& character : characters) {
        std::vector<std::shared_ptr<engine::Texture>> pictures;
        for (const auto& picture : character.Emotions) pictures.push_back(engine::Resources::Load<engine::Texture>(picture));
        Characters.push_back(std::move(pictures));
    }
    // A clip is stored even when it is null, so that an event's Sound index keeps pointing at the
    // same entry; ApplyEventEffects tests for null before it plays one.
    for (const auto& sound : PlotThread.Sounds.value_or(std::vector<std::string>{}))
        AudioList.push_back(engine::Resources::Load<engine::AudioClip>("Sounds/" + sound));
    for (std::size_t i = 0; i < Characters.size(); ++i) {
        // Without the template or the pool, InsCharas stays empty. The lines still play, the
        // highlight loop has nothing to do, and events with tweens are refused by the range check.
        if (!PresetChara || !CharaPool) break;
        engine::GameObject& picture = s.Instantiate(*PresetChara, &CharaPool->transform());
        picture.name = "Character [" + std::to_string(i) + "]";
        if (auto* image = picture.GetComponent<engine::RawImage>()) {
            const bool hasPicture = !Characters[i].empty() && Characters[i][0];
            // A missing picture would draw a white box: the character is then not drawn.
            image->SetEnabled(hasPicture);
            if (hasPicture) {
                image->texture = Characters[i][0];
                // The size delta takes the texture's own size, so a 300 by 500 texture gives {300,
                // 500}.
                if (auto* rect = picture.GetComponent<engine::RectTransform>())
                    rect->SetSizeDelta({static_cast<float>(Characters[i][0]->width()), static_cast<float>(Characters[i][0]->height())});
            }
        }
        tovarin::story::SetLocalPosition(picture, kOffScreenAtLoad);
        // Entry i must stay character i. Use this list and not the pool's child order, which
        // UpdateDialog changes when it brings a speaker to the front.
        InsCharas.emplace_back(&picture);
    }
    // One tween slot per character. Characters is at least as long as InsCharas, so an index that
    // passes the InsCharas check is valid in these four lists too.
    twX.resize(Characters.size());
    twY.resize(Characters.size());
    twSc.resize(Characters.size());
    twAlpha.resize(Characters.size());
    // ContinueCurtain increments before it reads, so -1 makes curtain 0 the first one.
    CurtainIndex = -1;
    ContinueCurtain();
}

// Needs a further curtain to exist, since the index is not checked here: Init guarantees the first
// one, and ContinueDialog starts CurtainAnim only when the current curtain is not the last.
void PlotManager::ContinueCurtain() {
    DialogIndex = 0;
    ++CurtainIndex;
    for (auto& picture : InsCharas)
        if (picture) tovarin::story::SetLocalPosition(*picture, kOffScreenPerCurtain);
    const auto& curtain = PlotThread.Curtains[static_cast<std::size_t>(CurtainIndex)];
    DialogList = curtain.Events;

    if (auto* source = gameObject().GetComponent<engine::AudioSource>()) {
        const std::string music = curtain.Music.value_or("");
        // A curtain without music gets a null clip and ends in Stop, so the previous curtain's
        // track does not play on.
        engine::ClipPtr clip = music.empty() ? nullptr : engine::Resources::Load<engine::AudioClip>(music);
        if (clip != source->clip()) source->SetClip(clip);
        if (clip) source->Play();
        else source->Stop();
    }
    if (auto background = FindComponent<engine::RawImage>(scene(), "BackGround")) {
        // A background that cannot be loaded shows the default one rather than nothing.
        const std::string path = curtain.Background.value_or("");
        std::shared_ptr<engine::Texture> picture = path.empty() ? nullptr : engine::Resources::Load<engine::Texture>(path);
        background->texture = picture ? picture : engine::Resources::Load<engine::Texture>(kDefaultBackground);
    }
    const std::string clip = curtain.Video.value_or("");
    if (auto player = FindComponent<engine::VideoPlayer>(scene(), "Video Player")) {
        player->isLooping = curtain.VideoLoop;
        if (!clip.empty()) player->SetUrl(clip);
        else player->Stop();  // nothing shows it: no decoding behind a curtain without video
    }
    if (video) video->SetActive(!clip.empty());

    if (DialogList.front().WhiteScreen && WhiteScreen) WhiteScreen->alpha = 0;
    UpdateDialog();
}

void PlotManager::AppendBacklog(const std::string& line) {
    if (Replay) Replay->SetText(Replay->text() + line);
}

// Shows the event at DialogIndex, which must be in range because Current does not check it. Typing
// starts here but finishes later in the Title coroutine, while the backlog receives the whole line
// at once.
void PlotManager::UpdateDialog() {
    const Event& e = Current();
    const std::string speaker = e.CharacterName.value_or("");
    if (Name) Name->SetText(speaker);
    if (e.Title) {
        // The trigger fires only for the first of consecutive titles: with titles at events 3 and
        // 4, it fires at 3. Testing for index 0 first also keeps the look back from reading entry
        // -1.
        if (TitleAnim && (DialogIndex == 0 || !DialogList[static_cast<std::size_t>(DialogIndex - 1)].Title))
            TitleAnim->SetTrigger("IsOn");
        StartCoroutine(Title(*e.Title, TitleTMP));
        AppendBacklog("\n" + *e.Title);
        if (Content) Content->SetText("");
    } else {
        const std::string line = e.Content.value_or("");
        StartCoroutine(Title(line, Content));
        AppendBacklog(speaker.empty() ? "\n" + line : "\n<b>" + speaker + "</b>   " + line);
        // A trigger that no transition has used stays set, so it is cleared here to keep a title's
        // trigger from firing during a spoken line.
        if (TitleAnim) TitleAnim->ResetTrigger("IsOn");
    }
    const int count = static_cast<int>(InsCharas.size());
    for (int i = 0; i < count; ++i) {
        engine::GameObject* picture = InsCharas[static_cast<std::size_t>(i)].Get();
        auto* image = picture ? picture->GetComponent<engine::RawImage>() : nullptr;
        if (!image) continue;
        // The current alpha is carried over because imgAlpha tweens may be changing it; only the
        // brightness belongs to the highlight.
        const float a = image->color.a;
        // An index that matches no picture, such as -1, leaves them all dimmed. A matching picture
        // moves to the front even when ShowCharacter is false and it stays at half brightness.
        if (i == e.CharacterTexture) {
            const float b = e.ShowCharacter ? 1.0f : 0.5f;
            image->color = engine::Color{b, b, b, a};
            picture->transform().SetSiblingIndex(count - 1);
        } else {
            image->color = engine::Color{0.5f, 0.5f, 0.5f, a};
        }
    }
}

// Takes the text by value, because the coroutine outlives its caller and a choice can reallocate
// the event list the text came from. At 0.02 s each, ten ordinary characters take about 0.2 s.
engine::Coroutine PlotManager::Title(std::string text, engine::Handle<engine::Text> label) {
    CanContinue = false;
    std::string typed;
    for (std::size_t pos = 0; pos < text.size();) {
        // Next moves pos past one whole character, which is what advances the loop. The label
        // therefore never shows a partly typed multi-byte character.
        const char32_t cp = engine::utf8::Next(text, pos);
        engine::utf8::Append(typed, cp);
        if (label) label->SetText(typed);
        // A character outside the basic plane is two 16-bit units: it takes two steps.
        co_await engine::WaitForSeconds{cp > 0xFFFF ? 2 * kTypeInterval : kTypeInterval};
    }
    if (problem_.empty() && InRange(DialogIndex, DialogList)) {
        const Event& now = Current();
        // The gate stays closed for the two kinds of event that open it elsewhere: WaitForEvent
        // does so for a timed one (LastFor other than -1), Choose for one with options.
        if (now.LastFor == -1 && !OffersChoice(now)) CanContinue = true;
    }
}

// The gate closes first, so further presses cannot start the transition again.
void PlotManager::GotoPlay() {
    CanContinue = false;
    auto* transition = Load ? Load->GetComponent<ToScene>() : nullptr;
    if (!transition) {
        engine::Log::Error("dialogue: no \"Load\" with a ToScene; the chart does not start");
        return;
    }
    transition->Goto(kPlayingIndex);
}

// Called by a key press, by WaitForEvent and by Choose; the last two open the gate just before.
// With three events, calls at index 0 and 1 move on to 1 and 2, and the call at index 2 leaves the
// curtain.
void PlotManager::ContinueDialog() {
    if (!problem_.empty()) {
        if (CanContinue) GotoPlay();
        return;
    }
    const int n = static_cast<int>(DialogList.size());
    if (!CanContinue) return;
    if (DialogIndex < n - 1) {
        ++DialogIndex;
        const Event e = Current();
        if (OffersChoice(e)) ShowOptions();
        UpdateDialog();
        if (WhiteScreen) WhiteScreen->alpha = e.WhiteScreen ? 0.0f : 1.0f;
        ApplyEventActions(e);
    } else if (DialogIndex == n - 1) {
        // Closed for the whole curtain change, or a second press during the wait would start
        // another CurtainAnim and skip a curtain.
        CanContinue = false;
        if (CurtainIndex == static_cast<int>(PlotThread.Curtains.size()) - 1) GotoPlay();
        else StartCoroutine(CurtainAnim());
    }
}

void PlotManager::ApplyEventActions(const Event& e) {
    ApplyEventEffects(e);
    // The timed advance runs even when an effect above was refused, so a bad index in a timed
    // event never leaves the dialogue waiting for a tap it ignores.
    if (e.LastFor != -1) StartCoroutine(WaitForEvent(static_cast<float>(e.LastFor)));
}

// Works in the order sound, move, alpha, scale and returns at the first bad value. If imgMove is
// valid but imgAlpha names ease 7, the picture moves but neither fades nor scales.
void PlotManager::ApplyEventEffects(const Event& e) {
    if (e.Sound != -1) {
        if (!InRange(e.Sound, AudioList)) return Invalid("sound " + std::to_string(e.Sound) + " is not in the thread's Sounds");
        if (AudioList[static_cast<std::size_t>(e.Sound)])
            engine::AudioSource::PlayClipAtPoint(AudioList[static_cast<std::size_t>(e.Sound)], kSoundPoint);
    }
    // The picture index is checked only when a tween needs it, so an event without tweens may name
    // no picture.
    const bool anyTween = e.imgMove || e.imgAlpha || e.imgScale;
    if (anyTween && !InRange(e.CharacterTexture, InsCharas))
        return Invalid("character picture " + std::to_string(e.CharacterTexture) + " is not in the thread's Characters");
    // Writes the curve only on success: index 2 gives OutCirc, while 4 is logged and refused.
    auto ease = [this](int index, engine::Ease& out) {
        if (index < 0 || index >= static_cast<int>(Eases.size())) {
            Invalid("ease " + std::to_string(index) + " is not one of 0 to 3");
            return false;
        }
        out = Eases[static_cast<std::size_t>(index)];
        return true;
    };
    const auto slot = static_cast<std::size_t>(e.CharacterTexture);
    engine::GameObject* picture = anyTween ? InsCharas[slot].Get() : nullptr;
    if (anyTween && !picture) return;
    engine::Ease curve = engine::Ease::Linear;
    if (e.imgMove) {
        // The numbers are start x, start y, end x, end y, seconds and ease. {-200, 0, 100, 0, 2,
        // 1} jumps to (-200, 0) and slides to x = 100 in 2 seconds with InCirc. Each axis has its
        // own tween.
        const auto& m = *e.imgMove;
        if (m.size() < 6) return Invalid("imgMove needs 6 numbers");
        if (!ease(m[5], curve)) return;
        tovarin::story::SetLocalPosition(*picture, {static_cast<float>(m[0]), static_cast<float>(m[1])});
        const auto seconds = static_cast<float>(m[4]);
        twX[slot] = tovarin::story::MoveLocal(*picture, 0, static_cast<float>(m[2]), seconds).SetEase(curve);
        twY[slot] = tovarin::story::MoveLocal(*picture, 1, static_cast<float>(m[3]), seconds).SetEase(curve);
    }
    if (e.imgAlpha) {
        // Start alpha, end alpha, seconds and ease: {0, 1, 2, 0} fades in linearly over 2 seconds.
        const auto& a = *e.imgAlpha;
        if (a.size() < 4) return Invalid("imgAlpha needs 4 numbers");
        if (!ease(a[3], curve)) return;
        if (auto* image = picture->GetComponent<engine::RawImage>()) {
            image->color.a = static_cast<float>(a[0]);
            twAlpha[slot] = engine::Tweens::Fade(*image, &image->color, static_cast<float>(a[1]), static_cast<float>(a[2])).SetEase(curve);
        }
    }
    if (e.imgScale) {
        // Start scale, end scale, seconds and ease: {1, 2, 3, 0} doubles the size over 3 seconds.
        // Both axes scale alike and z stays 1.
        const auto& sc = *e.imgScale;
        if (sc.size() < 4) return Invalid("imgScale needs 4 numbers");
        if (!ease(sc[3], curve)) return;
        auto& t = picture->transform();
        const auto s0 = static_cast<float>(sc[0]), s1 = static_cast<float>(sc[1]);
        t.SetLocalScale({s0, s0, 1});
        twSc[slot] = engine::Tweens::LocalScale(t, engine::Vector3{s1, s1, 1}, static_cast<float>(sc[2])).SetEase(curve);
    }
}

// The time counts from the start of the event, not from the end of its typing. The gate has to be
// open before ContinueDialog is called, which otherwise returns at once.
engine::Coroutine PlotManager::WaitForEvent(float t) {
    CanContinue = false;
    co_await engine::WaitForSeconds{t};
    CanContinue = true;
    ContinueDialog();
}

// The current event must have options, because e.Options is dereferenced unchecked; ContinueDialog
// asks OffersChoice first.
void PlotManager::ShowOptions() {
    CanContinue = false;
    if (!OptionPrefab || !OptionGroup) return Invalid("the scene has no choice template or group; no choice is offered");
    const Event& e = Current();
    const auto& options = *e.Options;
    for (std::size_t i = 0; i < options.size(); ++i) {
        engine::GameObject& button = scene().Instantiate(*OptionPrefab, &OptionGroup->transform());
        button.name = "Option [" + std::to_string(i) + "]";
        if (auto* label = button.GetComponentInChildren<engine::Text>()) label->SetText(options[i].Name);
        if (auto* control = button.GetComponent<engine::Button>()) {
            // The listener keeps its own copy. Choose inserts into DialogList, which can
            // reallocate and would leave a reference into the event dangling.
            const Option option = options[i];
            control->onClick.AddListener(*this, [this, option] { Choose(option); });
        }
    }
}

void PlotManager::Choose(const Option& option) {
    AppendBacklog(std::string("\n<color=") + kChoiceColour + "> >>> " + option.Name + "</color>");
    // The option's events go right after the current one: at index 2, two new events become 3 and
    // 4 and the old 3 becomes 5. Without TargetEvent the dialogue simply goes on to the next
    // event.
    if (option.TargetEvent)
        DialogList.insert(DialogList.begin() + DialogIndex + 1, option.TargetEvent->begin(), option.TargetEvent->end());
    // The buttons go only after the last use of option, which refers to the copy in a button's
    // listener. The child list is copied because destroying children may change it, and every
    // child of the group is removed.
    if (OptionGroup)
        for (engine::Transform* child : std::vector<engine::Transform*>(OptionGroup->transform().children()))
            scene().Destroy(child->gameObject());
    CanContinue = true;
    ContinueDialog();
}

engine::Coroutine PlotManager::CurtainAnim() {
    engine::Animator* camera = AnimatorOf(scene(), "Main Camera");
    engine::Animator* curtain = AnimatorOf(scene(), "Curtain");
    if (camera) camera->SetTrigger("tar");
    if (curtain) curtain->SetTrigger("IsOn");
    co_await engine::WaitForSeconds{kCurtainSeconds};
    ContinueCurtain();
    // The animators are looked up again, since raw pointers taken before the wait may no longer be
    // valid after it.
    if (engine::Animator* c = AnimatorOf(scene(), "Main Camera")) c->ResetTrigger("tar");
    if (engine::Animator* c = AnimatorOf(scene(), "Curtain")) c->ResetTrigger("IsOn");
}
