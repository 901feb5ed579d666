/*
 * Shows how early or late the hits of the last play were and lets the player turn the average into
 * a new audio offset. AddTimingAnalysis builds the page hidden on its own canvas, gives TimingPage
 * handles to the parts that change, and adds the button that opens it. Opening fills the page once
 * from PlayData; a suggestion found there goes through Ask and Confirm before it reaches
 * StaticThings::offset. Positions come from PlanTimingPanel, one plan for wide and one for tall
 * screens, and the canvas's layout switches between them. FollowPanel ties controls to the results
 * panel and serves the replay control too.
 */
#include "scenes/ScoreTiming.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "judge/JudgmentWindows.h"
#include "judge/PlayData.h"
#include "judge/TimingAnalysis.h"
#include "scenes/SongChooseArt.h"
#include "state/StaticThings.h"

namespace tovarin::scenes {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Scene;
using engine::TextAnchor;
using engine::Transform;
using engine::Vector2;
using namespace palette;

/// The colour of a judgment's window, as the results panel's columns show it.
Color WindowColor(Judgment j) {
    // A miss leaves the switch and takes the colour after it, as would a value outside the
    // enumeration.
    switch (j) {
        case Judgment::PurePerfect: return kPaleGold;
        case Judgment::Perfect: return kGold;
        case Judgment::Good: return kCyan;
        case Judgment::Bad: return kViolet;
        case Judgment::Miss: break;
    }
    return kRose;
}

/// "+23 ms", "-8 ms", "0 ms".
std::string SignedMs(int ms) { return (ms > 0 ? "+" : "") + std::to_string(ms) + " ms"; }

/// `ms` with one decimal and its sign: "+23.4", "-0.5", "0.0".
std::string OneDecimal(double ms, bool sign) {
    char text[32];
    // Values that would round to zero are set to exactly zero, so -0.04 does not come out as
    // "-0.0".
    std::snprintf(text, sizeof text, sign ? "%+.1f" : "%.1f", std::abs(ms) < 0.05 ? 0.0 : ms);
    return text;
}

/// "m:ss" of a time in ms.
std::string Clock(float ms) {
    // Negative times count as zero and fractions of a second are dropped: 125999 ms gives "2:05".
    const int s = static_cast<int>(std::max(0.0f, ms) / 1000);
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", s / 60, s % 60);
    return text;
}

/// The horizontal place of an offset in the histogram, 0 at its earliest end, 1 at its latest.
float HistogramX(float offset) { return (offset - kHistogramEarliest) / (kHistogramLatest - kHistogramEarliest); }

// Builds a labelled button and returns it without a listener; the caller connects it. The face
// takes the pointer hits, and the label fills the whole box.
engine::Button& Control(Scene& s, const std::string& name, Transform& parent, const UIBox& box, const SpritePtr& face,
                        Color color, const std::string& text, int size, Color ink = Color::White()) {
    GameObject& g = UIObject(s, name, parent, box);
    Picture(g, face, color, Hits::Take);
    Label(UIObject(s, "Label", g.transform(), Fill()), text, size, TextAnchor::MiddleCenter, ink).bold = true;
    return g.AddComponent<engine::Button>();
}

/// Keeps a control on its place in the results panel and fades it with the panel.
class FollowPanel final : public engine::Component {
public:
    // The control is a sibling of the panel, not its child, so it inherits neither the panel's
    // scale nor its fade; both are copied through these handles.
    engine::Handle<engine::RectTransform> panel;
    engine::Handle<engine::CanvasGroup> panelGroup, group;
    engine::Vector2 at;  ///< the control's centre in the panel's design units

    // Repeated each frame, because the layout may move the panel and the entrance changes its
    // opacity. If the panel is gone, the control stays where it was.
    void LateUpdate() override {
        auto* p = panel.Get();
        auto* own = GetComponent<engine::RectTransform>();
        if (!p || !own) return;
        const float scale = p->transform().localScale().x;
        own->SetAnchors({0, 0}, {0, 0});
        // The offset is in design units and has to shrink or grow with the panel: with the panel
        // at (900, 400) and scale 0.5, an offset of (-30, -214) puts the control at (885, 293).
        own->SetAnchoredPosition(p->anchoredPosition() + at * scale);
        own->transform().SetLocalScale({scale, scale, 1});
        // Without a group on the panel there is no fade to copy, and the control is fully opaque.
        if (auto* g = group.Get()) g->alpha = panelGroup ? panelGroup->alpha : 1.0f;
    }
};

/// The timing page: filled from the last play when it opens; applies a suggested offset only
/// once the player confirms it.
class TimingPage final : public engine::Component {
public:
    engine::Handle<GameObject> page, confirm, apply;
    // In the order early, on time, late, mean, deviation, hits. Fill and AddTimingAnalysis both
    // rely on these positions.
    std::array<engine::Handle<engine::Text>, 6> values;
    engine::Handle<engine::Text> advice, question, songEnd;
    engine::Handle<engine::RectTransform> mean;
    // Indexed by histogram bucket and by stretch of the song; the two build functions append them
    // in that order.
    std::vector<engine::Handle<GameObject>> bars, segments;

    // The contents are set before the page becomes visible, so the empty labels are not shown.
    void Open() {
        Fill();
        if (auto* p = page.Get()) p->SetActive(true);
    }
    // The question is hidden too; otherwise it would still be up when the page is opened again.
    void Close() {
        if (auto* c = confirm.Get()) c->SetActive(false);
        if (auto* p = page.Get()) p->SetActive(false);
    }
    // Shows the change from the current offset to the suggested one. It changes no setting, and
    // does nothing when there is no suggestion.
    void Ask() {
        if (!suggested_) return;
        if (auto* q = question.Get())
            q->SetText("音频延迟  " + SignedMs(StaticThings::offset) + "  →  " + SignedMs(*suggested_));
        if (auto* c = confirm.Get()) c->SetActive(true);
    }
    void Cancel() {
        if (auto* c = confirm.Get()) c->SetActive(false);
    }
    // Hides the question first, so it goes away even if there is nothing left to apply.
    void Confirm() {
        if (auto* c = confirm.Get()) c->SetActive(false);
        if (!suggested_) return;
        // Takes effect in memory whether or not the controller is found; saving and the toast need
        // the controller.
        StaticThings::offset = *suggested_;
        GameObject* controller = scene().Find("GameController");
        if (auto* state = controller ? controller->GetComponent<StaticThings>() : nullptr) {
            state->SaveSettings();
            state->SendMessage("音频延迟已改为 " + SignedMs(*suggested_), 2);
        }
        Say("音频延迟已改为 " + SignedMs(*suggested_) + "，下一局起生效");
        // Cleared after the messages have used it. From here on Ask and Confirm do nothing, so the
        // offset cannot be applied twice.
        suggested_.reset();
        ShowApply(false);
    }

    // Escape closes one layer per press: first the question, then the page. With both hidden it
    // does nothing here.
    void Update() override {
        if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
        if (GameObject* c = confirm.Get(); c && c->activeSelf()) Cancel();
        else if (GameObject* p = page.Get(); p && p->activeSelf()) Close();
    }

private:
    void Say(const std::string& text) {
        if (auto* a = advice.Get()) a->SetText(text);
    }
    void ShowApply(bool shown) {
        if (auto* a = apply.Get()) a->SetActive(shown);
    }

    // Runs once per page. Opening again keeps the bars and also the advice line, so the message
    // written by Confirm is still there.
    void Fill() {
        if (filled_) return;
        filled_ = true;
        const TimingSummary t = SummarizeTiming(PlayData::hits);
        // The texts follow the order of `values`. With no hits the mean and the deviation have no
        // meaning and show a dash, while the counts show 0.
        const std::array<std::string, 6> texts{std::to_string(t.early), std::to_string(t.onTime), std::to_string(t.late),
                                               t.hits ? OneDecimal(t.mean, true) + " ms" : "-",
                                               t.hits ? OneDecimal(t.deviation, false) + " ms" : "-", std::to_string(t.hits)};
        for (std::size_t i = 0; i < values.size(); ++i)
            if (auto* v = values[i].Get()) v->SetText(texts[i]);

        // Bars are drawn relative to the fullest bucket, so it reaches the top: beside a bucket of
        // 20, one of 5 is a quarter as high. The minimum of 1 avoids dividing by zero when there
        // were no hits.
        const int tallest = std::max(1, *std::max_element(t.histogram.begin(), t.histogram.end()));
        for (std::size_t i = 0; i < bars.size() && i < t.histogram.size(); ++i)
            if (GameObject* bar = bars[i].Get()) {
                const float x0 = static_cast<float>(i) / kHistogramBuckets, x1 = static_cast<float>(i + 1) / kHistogramBuckets;
                // One unit is taken off both sides, leaving a gap of two units between
                // neighbouring bars.
                Place(*bar, Span({x0, 0}, {x1, static_cast<float>(t.histogram[i]) / tallest}).InsetX(1, 1));
                bar->SetActive(t.histogram[i] > 0);
            }
        if (auto* m = mean.Get()) {
            m->gameObject().SetActive(t.hits > 0);
            // A mean outside the histogram's range is held at the nearer end, so the line stays
            // inside the plot. Anchoring at x from 0 to 1 keeps it at full height when the plot
            // changes size.
            const float x = std::clamp(HistogramX(static_cast<float>(t.mean)), 0.0f, 1.0f);
            m->SetAnchors({x, 0}, {x, 1});
            m->SetAnchoredPosition({0, 0});
        }

        for (std::size_t i = 0; i < segments.size() && i < t.segments.size(); ++i)
            if (GameObject* bar = segments[i].Get()) {
                const SongSegment& seg = t.segments[i];
                const float x0 = static_cast<float>(i) / kAccuracySegments, x1 = static_cast<float>(i + 1) / kAccuracySegments;
                // A stretch with notes shows at least a sliver, so a stretch of misses is seen.
                const float h = std::max(0.02f, static_cast<float>(seg.accuracy / 100));
                Place(*bar, Span({x0, 0}, {x1, h}).InsetX(2, 2));
                // A stretch without notes is hidden, which tells it apart from a stretch played at
                // 0 %, which keeps its sliver.
                bar->SetActive(seg.notes > 0);
                if (auto* image = bar->GetComponent<engine::Image>()) image->color = seg.breaks > 0 ? kRose : kTeal;
            }
        if (auto* end = songEnd.Get()) end->SetText(Clock(t.songLength));

        // From the setting the play was judged with: once applied, the page shown again (after
        // watching the play's replay) offers nothing more.
        const std::optional<int> suggested =
            StaticThings::isAutoPlay ? std::nullopt : SuggestedOffset(t, PlayData::hitsOffset);
        // If a play judged at offset 0 suggests 12 and the setting is 12 by now, the suggestion
        // has been taken. The comparison is with the current setting, while the suggestion itself
        // starts from the offset of the play.
        const bool applied = suggested && *suggested == StaticThings::offset;
        suggested_ = applied ? std::nullopt : suggested;
        ShowApply(suggested_.has_value());
        // The order of the branches matters. After the first two there is no suggestion, and the
        // rest find the reason: auto play, too few hits, or a mean within the threshold. The last
        // branch relies on those having been ruled out, so a new reason for withholding a
        // suggestion needs its own branch before it.
        if (applied) {
            Say("音频延迟已按本局调整为 " + SignedMs(*suggested));
        } else if (suggested_) {
            Say(std::string(t.mean > 0 ? "平均偏晚 " : "平均偏早 ") + OneDecimal(std::abs(t.mean), false) + " ms：音频延迟 " +
                SignedMs(StaticThings::offset) + " → " + SignedMs(*suggested_));
        } else if (StaticThings::isAutoPlay) {
            Say("自动播放不作延迟建议");
        } else if (t.hits < kOffsetSuggestionHits) {
            Say("有效打击少于 " + std::to_string(kOffsetSuggestionHits) + " 次，不足以建议音频延迟");
        } else if (std::abs(t.mean) <= kOffsetSuggestionThreshold) {
            Say("平均偏差在 ±" + std::to_string(static_cast<int>(kOffsetSuggestionThreshold)) + " ms 以内，音频延迟无需调整");
        } else {
            Say("音频延迟已在可调范围的尽头");
        }
    }

    bool filled_ = false;
    // Empty means there is nothing to apply; the apply button is shown or hidden to match.
    std::optional<int> suggested_;
};

/// A caption over a chart, left, in the dim secondary colour.
engine::Text& Caption(Scene& s, Transform& parent, const std::string& name, const std::string& text) {
    return Label(UIObject(s, name, parent, Row(1, 30).WithPivot(Anchor::TopLeft).InsetX(0, 0)), text, 17, TextAnchor::MiddleLeft,
                 kDim);
}

/// The histogram: the windows as bands, a bar per bucket, the mean as a line, the edges below.
void BuildHistogram(Scene& s, Transform& parent, TimingPage& page) {
    Caption(s, parent, "HistogramCaption", "偏差分布  ·  ← 偏早   偏晚 →");
    GameObject& plot = UIObject(s, "Plot", parent, Inset(0, 34, 0, 40));
    Picture(plot, nullptr, kInk.WithAlpha(0.6f));
    Transform& p = plot.transform();
    // Bands from edge to edge: bad (early only), good, perfect, pure perfect, perfect, good.
    const std::array<float, 8> edges{-kBadWindow, -kGoodWindow, -kPerfectWindow, -kPurePerfectWindow,
                                     kPurePerfectWindow, kPerfectWindow, kGoodWindow, kHistogramLatest};
    // Eight edges give seven pairs, cut at the histogram's late end.
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
        const float x0 = HistogramX(edges[i]), x1 = HistogramX(std::min(edges[i + 1], kHistogramLatest));
        // The last pair runs from the good window to the histogram's end; if the two coincide it
        // has no width and gets no band.
        if (x1 <= x0) continue;
        // The colour is looked up through the bucket at the middle of the band, the same rule that
        // colours the bars, so bands and bars agree.
        const Judgment j = BucketJudgment(HistogramBucket((edges[i] + edges[i + 1]) / 2));
        Picture(UIObject(s, "Band" + std::to_string(i), p, Span({x0, 0}, {x1, 1})), nullptr, WindowColor(j).WithAlpha(0.12f));
    }
    // Bars are created without size and hidden, because there is no data yet; Fill gives them
    // their height and shows those that have hits.
    for (std::size_t i = 0; i < kHistogramBuckets; ++i) {
        GameObject& bar = UIObject(s, "Bar" + std::to_string(i), p, Span({0, 0}, {0, 0}));
        Picture(bar, nullptr, WindowColor(BucketJudgment(i)).WithAlpha(0.9f));
        bar.SetActive(false);
        page.bars.emplace_back(&bar);
    }
    GameObject& zero = UIObject(s, "Zero", p, Column(HistogramX(0), 2).WithPivot(Anchor::Centre));
    Picture(zero, nullptr, kText.WithAlpha(0.35f));
    // Created after the bars and the zero line, so it is drawn over them. It starts at zero, and
    // Fill moves it to the measured mean.
    GameObject& mean = UIObject(s, "Mean", p, Column(HistogramX(0), 3));
    Picture(mean, nullptr, kText);
    page.mean = mean.GetComponent<engine::RectTransform>();
    // The window edges under the plot (the earliest, -200, is the plot's left end).
    for (float edge : {-kGoodWindow, -kPerfectWindow, -kPurePerfectWindow, 0.0f, kPurePerfectWindow, kPerfectWindow, kGoodWindow}) {
        const float x = HistogramX(edge);
        const int ms = static_cast<int>(edge);
        // Anchored at the same fraction as the edge in the plot, so the number stays under it at
        // any width. The box hangs from 30 units above the parent's bottom down to 4.
        Label(UIObject(s, "Edge" + std::to_string(ms), parent, UIBox{{x, 0}, {x, 0}, Anchor::Top, {0, 30}, {52, 26}}),
              (ms > 0 ? "+" : "") + std::to_string(ms), 15, TextAnchor::MiddleCenter, kDim);
    }
}

/// The accuracy over the song: a bar per stretch, red where the combo broke.
void BuildAccuracy(Scene& s, Transform& parent, TimingPage& page) {
    Caption(s, parent, "AccuracyCaption", "全曲准确率  ·  红色：有 BAD 或 MISS");
    // The left inset of 48 makes room for the percentage labels, which hang outside the plot; the
    // histogram has no such scale and uses the full width.
    GameObject& plot = UIObject(s, "Plot", parent, Inset(48, 34, 0, 40));
    Picture(plot, nullptr, kInk.WithAlpha(0.6f));
    Transform& p = plot.transform();
    Picture(UIObject(s, "Half", p, Row(0.5f, 1)), nullptr, kText.WithAlpha(0.2f));
    // As with the histogram, the bars wait hidden for Fill, and their order is the order of the
    // stretches.
    for (std::size_t i = 0; i < kAccuracySegments; ++i) {
        GameObject& bar = UIObject(s, "Stretch" + std::to_string(i), p, Span({0, 0}, {0, 0}));
        Picture(bar, nullptr, kTeal);
        bar.SetActive(false);
        page.segments.emplace_back(&bar);
    }
    // The scale left of the plot, the song's start and end under it.
    Label(UIObject(s, "Full", p, CentredAt(Anchor::TopLeft, {-26, 0}, {48, 22})), "100%", 14, TextAnchor::MiddleCenter, kDim);
    Label(UIObject(s, "HalfLabel", p, CentredAt(Anchor::Left, {-26, 0}, {48, 22})), "50%", 14, TextAnchor::MiddleCenter, kDim);
    Label(UIObject(s, "SongStart", parent, Pinned(Anchor::BottomLeft, {48, 4}, {80, 26})), "0:00", 15, TextAnchor::MiddleLeft, kDim);
    page.songEnd = &Label(UIObject(s, "SongEnd", parent, Pinned(Anchor::BottomRight, {0, 4}, {80, 26})), "", 15,
                          TextAnchor::MiddleRight, kDim);
}

}  // namespace

TimingPanelPlan PlanTimingPanel(ScreenShape shape) {
    TimingPanelPlan p;
    // The question has the same box on both shapes, so it is set before they part.
    p.confirm = At({0, 0}, {600, 280});
    if (shape == ScreenShape::Tall) {
        // 720 × 1280 units at least: one column.
        p.card = At({0, 0}, {680, 1220});
        p.title = Pinned(Anchor::TopLeft, {32, -24}, {420, 52});
        p.close = Pinned(Anchor::TopRight, {-28, -24}, {120, 52});
        p.note = Pinned(Anchor::TopLeft, {32, -86}, {616, 28});
        // Three cells to a row, with steps of 208 across and 92 down. The integer division picks
        // the row: cell 4 starts at x = 240, y = -224. The second row ends at -308, which leaves
        // 24 units before the histogram.
        for (std::size_t i = 0; i < 6; ++i)
            p.cells[i] = Pinned(Anchor::TopLeft, {32 + 208.0f * static_cast<float>(i % 3), -132 - 92.0f * static_cast<float>(i / 3)},
                                {200, 84});
        p.histogram = Pinned(Anchor::Top, {0, -332}, {616, 380});
        p.accuracy = Pinned(Anchor::Top, {0, -740}, {616, 300});
        // Counted from the bottom edge, the advice spans 110 to 170 units. In a card 1220 high the
        // accuracy chart ends at 180, so making either of them taller soon makes them meet.
        p.advice = Pinned(Anchor::Bottom, {0, 110}, {616, 60});
        p.apply = Pinned(Anchor::Bottom, {0, 32}, {340, 64});
        return p;
    }
    // 1280 × 720 units at least: the two charts side by side.
    p.card = At({0, 0}, {1200, 660});
    p.title = Pinned(Anchor::TopLeft, {36, -20}, {520, 52});
    p.close = Pinned(Anchor::TopRight, {-28, -20}, {120, 52});
    p.note = Pinned(Anchor::TopLeft, {36, -74}, {800, 28});
    // The last of the six cells runs from 979 to 1161, leaving the same 39 units on the right of
    // the 1200-wide card as on the left.
    for (std::size_t i = 0; i < 6; ++i) p.cells[i] = Pinned(Anchor::TopLeft, {39 + 188.0f * static_cast<float>(i), -112}, {182, 84});
    p.histogram = Pinned(Anchor::TopLeft, {36, -214}, {544, 330});
    // The charts span 36 to 580 and 620 to 1164, so 40 units remain between them.
    p.accuracy = Pinned(Anchor::TopRight, {-36, -214}, {544, 330});
    p.advice = Pinned(Anchor::BottomLeft, {36, 26}, {760, 60});
    p.apply = Pinned(Anchor::BottomRight, {-36, 24}, {300, 64});
    return p;
}

// Parts that differ by shape are created with the wide box and registered with both; the layout
// picks one when it is applied at the end. Call this once the results panel has its opacity group,
// or the button will not fade in with it.
void AddTimingAnalysis(Scene& s, GameObject& canvas, GameObject& results) {
    const auto art = SongChooseArt::Make();
    const TimingPanelPlan wide = PlanTimingPanel(ScreenShape::Wide), tall = PlanTimingPanel(ScreenShape::Tall);

    // The page, on its own canvas above the results.
    ShapeLayout& layout = ScreenCanvas(s, "TimingCanvas", 20);
    // Placed on the canvas object rather than on the page: the page is switched off while closed,
    // and a component on it would not run.
    auto& timing = layout.gameObject().AddComponent<TimingPage>();
    GameObject& page = UIObject(s, "TimingPanel", layout.transform(), Fill());
    // Covers the whole screen and takes the hits, so a tap beside the card does not reach the
    // results underneath.
    Picture(page, nullptr, kInk.WithAlpha(0.88f), Hits::Take);
    GameObject& card = UIObject(s, "Card", page.transform(), wide.card);
    Picture(card, art->panel, kCard.WithAlpha(1), Hits::Take);
    layout.Place(card, wide.card, tall.card);
    Transform& c = card.transform();
    // Registers both boxes and returns the object, so the call can be wrapped around the creation
    // of a part.
    auto place = [&](GameObject& g, const UIBox& w, const UIBox& t) -> GameObject& {
        layout.Place(g, w, t);
        return g;
    };

    Label(place(UIObject(s, "Title", c, wide.title), wide.title, tall.title), "时间分析  TIMING", 30, TextAnchor::MiddleLeft).bold = true;
    Label(place(UIObject(s, "Sign", c, wide.note), wide.note, tall.note), "偏差以 ms 计：负为偏早，正为偏晚（与“音频延迟”同向）", 17,
          TextAnchor::MiddleLeft, kDim);
    auto& close = Control(s, "TimingClose", c, wide.close, art->segment, kGlass.WithAlpha(1), "关闭", 22);
    layout.Place(close.gameObject(), wide.close, tall.close);

    struct Cell {
        const char* caption;
        Color color;
    };
    // Captions, object names and the page's `values` run in parallel: entry i of all three
    // describes one figure, so reorder them together.
    const std::array<Cell, 6> cells{Cell{"偏早 EARLY", kCyan}, Cell{"准时 PURE", kPaleGold}, Cell{"偏晚 LATE", kRose},
                                    Cell{"平均 MEAN", kText},  Cell{"标准差 SD", kText},   Cell{"打击 HITS", kPale}};
    const std::array<const char*, 6> names{"Early", "OnTime", "Late", "MeanOffset", "Deviation", "TimedHits"};
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // The cell's object adds "Cell" to the name, as in "EarlyCell", and the number inside it
        // carries the plain name "Early".
        GameObject& cell = place(UIObject(s, std::string(names[i]) + "Cell", c, wide.cells[i]), wide.cells[i], tall.cells[i]);
        Picture(cell, art->segment, kInk.WithAlpha(0.55f));
        Label(UIObject(s, "Caption", cell.transform(), Row(1, 30).WithPivot(Anchor::Top).Moved({0, -4})), cells[i].caption, 16,
              TextAnchor::MiddleCenter, kDim);
        engine::Text& value = Label(UIObject(s, names[i], cell.transform(), Row(0, 44).WithPivot(Anchor::Bottom).Moved({0, 6})), "", 30,
                                    TextAnchor::MiddleCenter, cells[i].color);
        value.bold = true;
        timing.values[i] = &value;
    }

    BuildHistogram(s, place(UIObject(s, "Histogram", c, wide.histogram), wide.histogram, tall.histogram).transform(), timing);
    BuildAccuracy(s, place(UIObject(s, "Accuracy", c, wide.accuracy), wide.accuracy, tall.accuracy).transform(), timing);

    GameObject& advice = place(UIObject(s, "Advice", c, wide.advice), wide.advice, tall.advice);
    timing.advice = &Label(advice, "", 19, TextAnchor::MiddleLeft, kText);
    auto& apply = Control(s, "ApplyOffset", c, wide.apply, art->segment, kGold, "应用为延迟  APPLY", 22, kInk);
    layout.Place(apply.gameObject(), wide.apply, tall.apply);
    // Captures a handle by value, since the callback runs long after this function has returned.
    // On tall screens the advice is centred above the button; on wide ones it is left-aligned
    // beside it.
    layout.onShape = [text = engine::Handle<engine::Text>(timing.advice)](ScreenShape shape) {
        if (auto* t = text.Get()) t->alignment = shape == ScreenShape::Tall ? TextAnchor::MiddleCenter : TextAnchor::MiddleLeft;
    };

    // The question before the offset changes.
    GameObject& confirm = UIObject(s, "ApplyConfirm", page.transform(), Fill());
    // A child of the page created after its card, so it lies over the card and disappears with the
    // page. Its shade takes the hits, which keeps the page's buttons out of reach while the
    // question is open.
    Picture(confirm, nullptr, kInk.WithAlpha(0.7f), Hits::Take);
    GameObject& ask = UIObject(s, "Card", confirm.transform(), wide.confirm);
    Picture(ask, art->panel, kCard.WithAlpha(1), Hits::Take);
    Label(UIObject(s, "Title", ask.transform(), Row(1, 44).WithPivot(Anchor::Top).InsetX(32, 32).Moved({0, -22})), "应用为音频延迟？", 26,
          TextAnchor::MiddleLeft)
        .bold = true;
    timing.question = &Label(UIObject(s, "Change", ask.transform(), Row(0.5f, 40).InsetX(32, 32).Moved({0, 22})), "", 24,
                             TextAnchor::MiddleLeft, kGold);
    Label(UIObject(s, "Hint", ask.transform(), Pinned(Anchor::BottomLeft, {32, 104}, {536, 26})), "确认后存入设置，下一局起生效", 17,
          TextAnchor::MiddleLeft, kDim);
    auto& cancel = Control(s, "CancelApply", ask.transform(), Pinned(Anchor::BottomLeft, {32, 24}, {240, 60}), art->segment,
                           kGlass.WithAlpha(1), "取消", 22);
    auto& yes = Control(s, "ConfirmApply", ask.transform(), Pinned(Anchor::BottomRight, {-32, 24}, {240, 60}), art->segment, kGold,
                        "确认", 22, kInk);
    // Hidden separately from the page, because opening the page must not bring up the question.
    confirm.SetActive(false);
    page.SetActive(false);

    timing.page = &page;
    timing.confirm = &confirm;
    timing.apply = &apply.gameObject();
    // The listeners hold a handle and test it, so a press after the component is gone has no
    // effect.
    engine::Handle<TimingPage> h = &timing;
    close.onClick.AddListener([h] { if (h) h->Close(); });
    apply.onClick.AddListener([h] { if (h) h->Ask(); });
    cancel.onClick.AddListener([h] { if (h) h->Cancel(); });
    yes.onClick.AddListener([h] { if (h) h->Confirm(); });
    // Comes after the last Place call and after onShape is set, so that both take part in the
    // first layout.
    layout.Apply();

    // The control on the results, for a play just finished.
    GameObject& control = UIObject(s, "TimingButton", canvas.transform(), At({}, kTimingControlSize));
    Picture(control, art->segment, kViolet.WithAlpha(0.9f), Hits::Take);
    Label(UIObject(s, "Label", control.transform(), Fill()), "时间分析  TIMING", 20, TextAnchor::MiddleCenter).bold = true;
    control.AddComponent<engine::Button>().onClick.AddListener([h] { if (h) h->Open(); });
    FollowResultsPanel(control, results, kTimingControlAt);
    // Without a recorded last result the button stays hidden, and with it the way into the page.
    control.SetActive(PlayData::LM.has_value());
}

// The panel's opacity group is looked up here, once. If it is added later, the control does not
// follow the fade and shows at full opacity. The control gets a group of its own, so it must not
// bring one already.
void FollowResultsPanel(GameObject& control, GameObject& results, engine::Vector2 at) {
    auto& follow = control.AddComponent<FollowPanel>();
    follow.at = at;
    follow.panel = results.GetComponent<engine::RectTransform>();
    follow.group = &control.AddComponent<engine::CanvasGroup>();
    follow.panelGroup = results.GetComponent<engine::CanvasGroup>();
}

}  // namespace tovarin::scenes
