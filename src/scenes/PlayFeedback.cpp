/*
 * Turns judgments into on-screen feedback during play: a short caption near the judged note, a
 * fading tick on the error bar, a marker at the mean offset, and the running accuracy. JudgmentLog
 * calls back into the component, which only fills caption and tick slots and the recent offsets;
 * LateUpdate then ages those slots, animates them and hides the finished ones. AddPlayFeedback
 * builds the captions and ticks up front, hidden, so a judgment reuses an existing object instead
 * of making one. Age is the shared state: zero means just shown, and the full lifetime means free.
 */
#include "scenes/PlayFeedback.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "judge/Stats.h"
#include "judge/TimingAnalysis.h"
#include "scenes/Palette.h"
#include "scenes/ScreenKit.h"
#include "state/StaticThings.h"

namespace tovarin::scenes {
namespace {

using engine::GameObject;
using engine::Vector2;

/// The caption's box, at scale 1; the timing mark sits under the judgment.
constexpr Vector2 kCaptionBox{560, 124};
/// The judgment's row at the top of the caption's box.
constexpr float kCaptionLabelHeight = 84;
/// Canvas units kept clear between the texts of two captions.
constexpr float kCaptionGap = 6;
/// The caption's pop when it appears: this much larger, settling over kPopSeconds.
constexpr float kPop = 0.22f, kPopSeconds = 0.08f;

// Called each frame from LateUpdate, so it touches the object only on a real change. It compares
// the object's own flag, which stays meaningful under a hidden parent.
void SetActiveIfChanged(GameObject* g, bool active) {
    if (g && g->activeSelf() != active) g->SetActive(active);
}

// The string is built only when the text differs, and it copies the view, so callers may pass text
// held in a local buffer.
void SetTextIfChanged(engine::Text* t, std::string_view text) {
    if (t && t->text() != text) t->SetText(std::string(text));
}

}  // namespace

// There is no default case, so a compiler can warn when a new judgment is added; a value outside
// the cases takes the miss colour.
engine::Color JudgmentColor(Judgment judgment) {
    using namespace palette;
    switch (judgment) {
        case Judgment::PurePerfect: return kJudgePure;
        case Judgment::Perfect: return kJudgePerfect;
        case Judgment::Good: return kJudgeGood;
        case Judgment::Bad: return kJudgeBad;
        case Judgment::Miss: break;
    }
    return kJudgeMiss;
}

// Better judgments get larger captions. ShowCaption uses the factor both to keep the caption on
// the canvas and to measure its overlap with others.
float JudgmentCaptionScale(Judgment judgment) {
    switch (judgment) {
        case Judgment::PurePerfect: return 1.0f;
        case Judgment::Perfect: return 0.92f;
        case Judgment::Good: return 0.86f;
        case Judgment::Bad:
        case Judgment::Miss: break;
    }
    return 0.8f;
}

// An id of 0 means not registered, so enabling twice adds no second listener. The callbacks hold
// `this`, which is why OnDisable has to take them out again.
void PlayFeedback::OnEnable() {
    if (listener_ == 0) listener_ = JudgmentLog::AddListener([this](const JudgmentEntry& e) { Take(e); });
    if (headListener_ == 0)
        headListener_ = JudgmentLog::AddHoldHeadListener([this](const JudgmentEntry& e) { TakeHoldHead(e); });
}

void PlayFeedback::OnDisable() {
    // Going through pointers lets the loop reset the stored ids themselves; without the 0, the
    // next OnEnable would skip registering.
    for (JudgmentLog::ListenerId* id : {&listener_, &headListener_}) {
        if (*id != 0) JudgmentLog::RemoveListener(*id);
        *id = 0;
    }
}

void PlayFeedback::Take(const JudgmentEntry& entry) {
    // Lets ShowAccuracy start reading the Stats counters. TakeHoldHead leaves it alone, so a
    // hold's head by itself does not start the running figure.
    judged_ = true;
    const EntryFeedback shows = FeedbackOf(entry);
    if (shows.tick) {
        const float offset = HitOf(entry).offset;
        recent_.Add(offset);
        AddTick(offset);
    }
    if (shows.caption && StaticThings::showJudgeText) ShowCaption(entry);
}

// Unlike Take, this does not ask FeedbackOf: a head's offset is always ticked and counted in the
// mean, and its caption depends on the setting alone.
void PlayFeedback::TakeHoldHead(const JudgmentEntry& entry) {
    const float offset = HitOf(entry).offset;
    recent_.Add(offset);
    AddTick(offset);
    if (StaticThings::showJudgeText) ShowCaption(entry);
}

void PlayFeedback::ShowCaption(const JudgmentEntry& entry) {
    engine::RectTransform* area = captionArea.Get();
    engine::Camera* cam = engine::Camera::main(scene());
    if (!area || !cam) return;
    const engine::Rect box = area->rect();
    const float sw = static_cast<float>(engine::Screen::width()), sh = static_cast<float>(engine::Screen::height());
    if (sw <= 0 || sh <= 0 || box.width <= 0 || box.height <= 0) return;
    const engine::Vector3 p = cam->WorldToScreenPoint(entry.position);
    // Uses the peak of the pop, so the caption fits even at its largest: a Perfect gives 0.92 *
    // 1.22 = 1.1224, or about 314 units of half width.
    const float scale = JudgmentCaptionScale(entry.judgment) * (1 + kPop);
    // Whole on the canvas, at its largest and highest.
    const float halfW = kCaptionBox.x * scale / 2, halfH = kCaptionBox.y * scale / 2;
    // Converts screen pixels to canvas units measured from the centre: x = 1440 on a 1920 pixel
    // screen is 0.75 - 0.5 = 0.25, which is 320 on a canvas 1280 wide.
    Vector2 at{(p.x / sw - 0.5f) * box.width, (p.y / sh - 0.5f) * box.height + kCaptionLift};
    // The inner max keeps the upper bound from falling below the lower one on a canvas narrower
    // than the caption, since std::clamp requires ordered bounds.
    at.x = std::clamp(at.x, -box.width / 2 + halfW, std::max(-box.width / 2 + halfW, box.width / 2 - halfW));
    // The top bound also leaves out kCaptionRise, because LateUpdate drifts the caption up by that
    // much over its life.
    at.y = std::clamp(at.y, -box.height / 2 + halfH,
                      std::max(-box.height / 2 + halfH, box.height / 2 - halfH - kCaptionRise));

    // The oldest caption shows the new judgment; those its texts overlap give way to it.
    Caption* slot = &captions[0];
    // Finished captions all rest at the same highest age, so a free slot wins before one still
    // showing; among equals the lowest index is kept.
    for (Caption& c : captions)
        if (c.age > slot->age) slot = &c;
    const HitCaption caption = CaptionOf(entry);
    slot->age = 0;
    slot->scale = JudgmentCaptionScale(entry.judgment);
    slot->at = at;
    engine::Text* label = slot->label.Get();
    engine::Text* mark = slot->mark.Get();
    // Both texts must be set before their preferred widths are read below, or the overlap box
    // would be measured from the slot's previous judgment.
    SetTextIfChanged(label, caption.text);
    if (label) label->color = JudgmentColor(entry.judgment);
    if (mark) {
        SetTextIfChanged(mark, TimingMark(caption.timing));
        mark->color = caption.timing == HitTiming::Early ? palette::kEarly : palette::kLate;
    }
    // The label fills the box's upper kCaptionLabelHeight, the mark its lower rest.
    const float textWidth =
        std::max(label ? label->preferredWidth() : 0.0f, mark && !mark->text().empty() ? mark->preferredWidth() : 0.0f);
    // Without a mark the box ends under the label, at 62 - 84 = -22; with one it reaches the
    // bottom of the caption, at -62.
    const float bottom = mark && !mark->text().empty() ? -kCaptionBox.y / 2 : kCaptionBox.y / 2 - kCaptionLabelHeight;
    // Relative to the caption's position and at its settled scale: a Good label 200 wide without a
    // mark gives x -86, y -18.92, width 172 and height 72.24.
    slot->box = {-textWidth / 2 * slot->scale, bottom * slot->scale, textWidth * slot->scale,
                 (kCaptionBox.y / 2 - bottom) * slot->scale};
    if (engine::RectTransform* r = slot->rect.Get()) r->SetAnchoredPosition(at);

    const engine::Rect mine = DrawnRect(*slot);
    for (Caption& c : captions) {
        if (&c == slot || !Showing(c)) continue;
        const engine::Rect other = DrawnRect(c);
        // A gap on one side is enough to be apart; captions collide only when they come closer
        // than kCaptionGap both across and up.
        const bool apart = other.xMin() >= mine.xMax() + kCaptionGap || mine.xMin() >= other.xMax() + kCaptionGap ||
                           other.yMin() >= mine.yMax() + kCaptionGap || mine.yMin() >= other.yMax() + kCaptionGap;
        if (apart) continue;
        // Hiding the object alone would not last, as LateUpdate shows any caption whose age is
        // below the limit. The full age also frees the slot for reuse.
        c.age = kCaptionSeconds;
        SetActiveIfChanged(c.root.Get(), false);
    }
}

// Repeats the rise that LateUpdate applies, so an older caption is compared where it has drifted
// to; the two formulas must stay the same.
engine::Rect PlayFeedback::DrawnRect(const Caption& c) {
    const float y = c.at.y + kCaptionRise * std::min(c.age / kCaptionSeconds, 1.0f);
    return {c.at.x + c.box.x, y + c.box.y, c.box.width, c.box.height};
}

void PlayFeedback::AddTick(float offset) {
    Tick& t = ticks[nextTick_];
    // The slots are used in a ring and all ticks live equally long, so the one overwritten when
    // all are busy is the oldest.
    nextTick_ = (nextTick_ + 1) % ticks.size();
    t.age = 0;
    if (engine::RectTransform* r = t.rect.Get()) {
        const float x = ErrorBarPosition(offset);
        r->SetAnchors({x, 0}, {x, 1});
    }
    if (engine::Image* image = t.image.Get()) {
        image->color = JudgmentColor(ErrorBarJudgment(offset));
        // Ticks are switched on here because LateUpdate only ever hides them, whereas captions are
        // switched on there.
        SetActiveIfChanged(&image->gameObject(), true);
    }
}

void PlayFeedback::ShowAccuracy() {
    // The counters still hold the previous play's figures until this play's chart is loaded;
    // before this play's first judgment nothing has been missed yet.
    const int hundredths =
        judged_ ? RunningAccuracyHundredths(Stats::perfect, Stats::good, Stats::bad, Stats::miss) : RunningAccuracyHundredths(0, 0, 0, 0);
    // Runs every frame while accuracy is shown, so the text is formatted only when the figure
    // moves.
    if (hundredths == shownAccuracy_) return;
    shownAccuracy_ = hundredths;
    char buffer[16];
    SetTextIfChanged(accuracy.Get(), AccuracyText(hundredths, buffer));
}

void PlayFeedback::LateUpdate() {
    // A zero step during a pause freezes captions and ticks where they are, while changed settings
    // still take effect.
    const float dt = Stats::isOnPause ? 0.0f : engine::Time::deltaTime();

    for (Caption& c : captions) {
        // Ages run on even with captions turned off, so turning them on again does not bring back
        // an old judgment.
        c.age = std::min(c.age + dt, kCaptionSeconds);
        const bool shown = StaticThings::showJudgeText && c.age < kCaptionSeconds;
        SetActiveIfChanged(c.root.Get(), shown);
        if (!shown) continue;
        const float k = c.age / kCaptionSeconds;
        // Shrinks linearly from 1.22 at age 0 through 1.11 at 0.04 s to 1 from 0.08 s on.
        const float pop = 1 + kPop * (1 - std::min(c.age / kPopSeconds, 1.0f));
        if (engine::RectTransform* r = c.rect.Get()) {
            r->SetAnchoredPosition({c.at.x, c.at.y + kCaptionRise * k});
            const float s = pop * c.scale;
            r->gameObject().transform().SetLocalScale({s, s, 1});
        }
        // The square keeps the text readable for most of its life: still 0.75 opaque at the
        // halfway point, then falling quickly to 0.
        const float alpha = 1 - k * k;
        for (engine::Text* t : {c.label.Get(), c.mark.Get()})
            if (t) t->color.a = alpha;
    }

    SetActiveIfChanged(accuracyObject.Get(), StaticThings::showAccuracy);
    if (StaticThings::showAccuracy) ShowAccuracy();

    SetActiveIfChanged(errorBar.Get(), StaticThings::showErrorBar);
    for (Tick& t : ticks) {
        if (t.age >= kTickSeconds) continue;
        t.age = std::min(t.age + dt, kTickSeconds);
        engine::Image* image = t.image.Get();
        if (!image) continue;
        // Hidden once on reaching the limit, after which the check above skips the tick until
        // AddTick resets its age.
        if (t.age >= kTickSeconds) SetActiveIfChanged(&image->gameObject(), false);
        else image->color.a = 0.9f * (1 - t.age / kTickSeconds);
    }
    if (engine::RectTransform* m = meanMarker.Get()) {
        SetActiveIfChanged(&m->gameObject(), recent_.count() > 0);
        const float x = ErrorBarPosition(recent_.mean());
        // With no offsets yet the position means nothing, so it is not applied. Both anchors share
        // one x, so comparing the minimum is enough to skip needless updates.
        if (recent_.count() > 0 && std::fabs(m->anchorMin().x - x) > 1e-5f) m->SetAnchors({x, 1}, {x, 1});
    }
}

// The component sits on its own area rather than on the bar or the accuracy object, since its
// LateUpdate is what shows and hides those two.
PlayFeedback& AddPlayFeedback(engine::Scene& s, engine::Transform& canvas, GameObject& accuracyObject, GameObject& bar) {
    using namespace palette;
    using engine::TextAnchor;
    // The captions over the play field, under the HUD's own objects made after them.
    GameObject& area = UIObject(s, "HitFeedback", canvas, Fill());
    auto& feedback = area.AddComponent<PlayFeedback>();
    feedback.captionArea = engine::FindRectTransform(area);
    for (std::size_t i = 0; i < PlayFeedback::kCaptions; ++i) {
        PlayFeedback::Caption& c = feedback.captions[i];
        GameObject& root = UIObject(s, "Caption" + std::to_string(i), area.transform(), At({}, kCaptionBox));
        auto& label = Label(UIObject(s, "Judgment", root.transform(), Row(1, kCaptionLabelHeight).WithPivot(Anchor::Top)), "MISS",
                            kCaptionFont, TextAnchor::MiddleCenter, kJudgeMiss);
        label.bold = true;
        auto& mark = Label(UIObject(s, "Timing", root.transform(), Row(0, kCaptionBox.y - kCaptionLabelHeight).WithPivot(Anchor::Bottom)), "",
                           kTimingMarkFont, TextAnchor::MiddleCenter, kLate);
        mark.bold = true;
        c.root = &root;
        c.rect = engine::FindRectTransform(root);
        c.label = &label;
        c.mark = &mark;
        root.SetActive(false);
    }

    auto& accuracy = Label(accuracyObject, "100.00%", kAccuracyFont, TextAnchor::UpperRight, kDim);
    accuracy.bold = true;
    feedback.accuracyObject = &accuracyObject;
    feedback.accuracy = &accuracy;

    // The bar: the windows as bands across its upper part, "EARLY" and "LATE" under its ends.
    engine::Transform& b = bar.transform();
    GameObject& track = UIObject(s, "Track", b, Span({0, 0.4f}, {1, 0.8f}));
    Picture(track, nullptr, kInk.WithAlpha(0.7f));
    // Bands and ticks are both placed by ErrorBarPosition, so a tick lands on the band its offset
    // belongs to. The bands fill only the track's middle, letting the full-height ticks stand out.
    for (const ErrorBand& band : ErrorBarBands()) {
        GameObject& g = UIObject(s, std::string(JudgmentName(band.judgment)), track.transform(),
                                 Span({ErrorBarPosition(band.from), 0.3f}, {ErrorBarPosition(band.to), 0.7f}));
        Picture(g, nullptr, JudgmentColor(band.judgment).WithAlpha(0.55f));
    }
    const float centre = ErrorBarPosition(0);
    Picture(UIObject(s, "Centre", track.transform(), Span({centre, 0}, {centre, 1}).Grown({2, 0})), nullptr, kText);
    for (std::size_t i = 0; i < PlayFeedback::kTicks; ++i) {
        // Both anchors share one x, so the width comes from Grown alone; AddTick later moves the
        // anchors to the offset's place.
        GameObject& g = UIObject(s, "Tick" + std::to_string(i), track.transform(), Span({0, 0}, {0, 1}).Grown({3, 0}));
        PlayFeedback::Tick& t = feedback.ticks[i];
        t.image = &Picture(g, nullptr, kText.WithAlpha(0));
        t.rect = engine::FindRectTransform(g);
        g.SetActive(false);
    }
    GameObject& mean = UIObject(s, "Mean", track.transform(), Span({0.5f, 1}, {0.5f, 1}).Grown({10, 10}).Moved({0, 6}));
    Picture(mean, nullptr, kText);
    feedback.meanMarker = engine::FindRectTransform(mean);
    mean.SetActive(false);
    Label(UIObject(s, "Early", b, Span({0, 0}, {0.5f, 0.36f})), "EARLY", 18, TextAnchor::MiddleLeft, kEarly);
    Label(UIObject(s, "Late", b, Span({0.5f, 0}, {1, 0.36f})), "LATE", 18, TextAnchor::MiddleRight, kLate);
    feedback.errorBar = &bar;
    // Starts hidden; the first LateUpdate shows it if the setting asks for it.
    bar.SetActive(false);
    return feedback;
}

}  // namespace tovarin::scenes
