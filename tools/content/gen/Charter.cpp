/*
 * Turns a composition and its list of onsets into a playable chart for one difficulty, and rates
 * finished charts. MakeChart hands the input to a ChartBuilder, which merges onsets into slots,
 * picks those that fit the difficulty, gives each a side, place and note type, and then writes the
 * triangle's movement events. The steps pass their results on through slots_, chosen_ and placed_,
 * so their order is fixed; the events also need the dual window found while shaping notes. One
 * seeded random source runs through all of it, so adding, dropping or moving a draw changes the
 * later choices for the same seed. LevelOf needs only the finished chart.
 */
#include "Charter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "Rng.h"

namespace contentgen {

namespace {

// Limits for one difficulty. beatBudget and npsCap both bound the notes in a bar, and Select takes
// the smaller, so slow music is held by the first and fast music by the second.
struct DiffParams {
    double grid;         // finest subdivision used, beats
    double minGapMs;     // nearest two successive (non-simultaneous) notes
    double beatBudget;   // notes per beat in a full section
    double npsCap;       // notes per second at most, in any bar
    double holdMinBeats; // shortest sound that becomes a hold
    double doubleChance;
    double jackMs;       // same place on the same side again no sooner than this
    double spread;       // fraction of the lane width used
};

// The row number is the difficulty, 0 to 4. Further down, gaps shrink while budgets, double chance
// and spread grow, so a new row must go in at its place in that order.
constexpr std::array<DiffParams, 5> kParams = {{
    {1.0, 380, 0.55, 1.7, 2.0, 0.0, 520, 0.55},
    {0.5, 235, 0.9, 2.8, 1.5, 0.05, 330, 0.7},
    {0.5, 160, 1.35, 4.2, 1.0, 0.12, 240, 0.8},
    {0.25, 112, 2.0, 6.0, 1.0, 0.22, 175, 0.9},
    {0.25, 78, 2.8, 8.2, 0.75, 0.32, 140, 1.0},
}};

// Multiplies the beat budget of a bar. A value above 1 does not lift the notes-per-second cap,
// because Select limits the factor to 1 there.
double SectionDensity(SectionKind k) {
    switch (k) {
        case SectionKind::Intro: return 0.45;
        case SectionKind::Verse: return 0.85;
        case SectionKind::PreChorus: return 1.0;
        case SectionKind::Chorus: return 1.2;
        case SectionKind::Break: return 0.55;
        case SectionKind::Bridge: return 0.8;
        case SectionKind::Outro: return 0.4;
    }
    return 1;
}

// Serves twice: it ranks slots for selection and decides which sound of a slot sets its side and
// place. A source with 0 is left out by MakeSlots and so never becomes a note.
double BasePriority(OnsetSource s) {
    switch (s) {
        case OnsetSource::Melody: return 1.0;
        case OnsetSource::Crash: return 1.1;
        case OnsetSource::Snare: return 0.85;
        case OnsetSource::Kick: return 0.8;
        case OnsetSource::Tom: return 0.7;
        case OnsetSource::Counter: return 0.5;
        case OnsetSource::Bass: return 0.55;
        case OnsetSource::Chord: return 0.5;
        case OnsetSource::Arp: return 0.42;
        case OnsetSource::Hat: return 0.3;
        case OnsetSource::Other: return 0.0;
    }
    return 0;
}

enum class Side { Left, Down, Right, Tri };

// Onsets that sound together and can become one note, or two with a double. The pointers lead into
// the caller's onset list, which must stay unchanged while the builder runs.
struct Slot {
    double beat = 0;
    double ms = 0;
    int section = 0;
    std::vector<const Onset*> onsets;
    double priority = 0;
    bool Has(OnsetSource s) const {
        return std::any_of(onsets.begin(), onsets.end(), [&](const Onset* o) { return o->source == s; });
    }
    // Returns the earliest match in the order of the onset list, or null when the source is
    // absent, so callers test the result or first make sure the source is there.
    const Onset* First(OnsetSource s) const {
        for (const Onset* o : onsets)
            if (o->source == s) return o;
        return nullptr;
    }
    // Velocity plays no part here. On a tie the earlier onset wins because the comparison is
    // strict, and a crash (1.1) outranks a melody note (1.0) in the same slot.
    OnsetSource Main() const {
        OnsetSource best = OnsetSource::Other;
        double p = -1;
        for (const Onset* o : onsets)
            if (BasePriority(o->source) > p) {
                p = BasePriority(o->source);
                best = o->source;
            }
        return best;
    }
};

// A note between Shape and Build. Its fields may hold more than the chart shows: Build writes x as
// 0 for triangle notes and holdMs only for "LN". triangle is an index into ChartFile::charts.
struct Placed {
    double ms = 0;
    double beat = 0;
    Side side = Side::Down;
    double x = 0;
    std::string type = "Tap";
    double holdMs = 0;
    int triangle = 0;
    std::string tri;  // trNotes side name
};

// Divides the fraction of the beat by the grid and asks for a whole number: beat 3.75 gives 3 on a
// 0.25 grid and passes, but 1.5 on a 0.5 grid and fails. With swing, two thirds of a beat also
// counts from the 0.5 grid down.
bool OnGrid(double beat, double grid, bool swing) {
    const double f = beat - std::floor(beat);
    if (swing && grid <= 0.5 && std::fabs(f - 2.0 / 3.0) < 1e-6) return true;
    const double q = f / grid;
    return std::fabs(q - std::round(q)) < 1e-6;
}

/// Cycles through a pool of easing names so every chart shows a spread of curves.
class EasePicker {
public:
    explicit EasePicker(int offset) : offset_(offset) {}
    // Each pool has its own counter, keyed by the pool's address, so pass the same long-lived list
    // each time and not a copy. With offset 3 the four flash names come out as entries 3, 0, 1, 2.
    // The pool must not be empty.
    const std::string& Next(const std::vector<std::string>& pool) {
        const auto i = static_cast<std::size_t>(offset_ + count_[&pool]++) % pool.size();
        return pool[i];
    }

private:
    int offset_;
    std::map<const void*, int> count_;
};

const std::vector<std::string> kPulseEases = {"OutSine", "OutQuad", "OutCubic", "OutQuart", "OutQuint",
                                              "OutExpo", "OutCirc", "OutElastic", "OutBack", "OutBounce"};
const std::vector<std::string> kSwayEases = {"InOutSine", "InOutQuad", "Linear", "InOutCubic", "InOutQuart", "InOutQuint",
                                             "InOutExpo", "InOutCirc", "InOutElastic", "InOutBack", "InOutBounce"};
const std::vector<std::string> kRiseEases = {"InSine", "InQuad", "InCubic", "InQuart", "InQuint",
                                             "InExpo", "InCirc", "InElastic", "InBack", "InBounce"};
const std::vector<std::string> kFlashEases = {"Flash", "InFlash", "OutFlash", "InOutFlash"};

// Makes one chart per object: Build appends to the member lists without clearing them. The
// composition and onsets are held by reference and must outlive the builder.
class ChartBuilder {
public:
    // The clamp covers the table row only; later tests read plan_.difficulty as it was given.
    ChartBuilder(const Composition& c, const std::vector<Onset>& onsets, const ChartPlan& plan)
        : c_(c), onsets_(onsets), plan_(plan), p_(kParams[static_cast<std::size_t>(std::clamp(plan.difficulty, 0, 4))]),
          rng_(plan.seed), ease_(plan.easingOffset) {}

    ChartFile Build() {
        ChartFile out;
        out.canPause = plan_.canPause;
        out.timingPoints = TimingPointsOf(c_);
        MakeSlots();
        Select();
        Shape();
        // Sized before Events runs, since Events keeps references to the elements and a later
        // resize could leave them dangling.
        out.charts.resize(plan_.dual ? 2 : 1);
        Events(out);
        for (const Placed& n : placed_) {
            TriangleChart& t = out.charts[static_cast<std::size_t>(n.triangle)];
            // The side is filled in below. Notes keep the order of placed_, so each list comes out
            // in time order.
            ChartNote cn{n.ms, n.side == Side::Tri ? 0.0 : n.x, n.type == "LN" ? n.holdMs : 0.0, n.type, ""};
            switch (n.side) {
                case Side::Left: cn.hitSide = "Left"; t.notesLeft.push_back(cn); break;
                case Side::Down: cn.hitSide = "Down"; t.notesDown.push_back(cn); break;
                case Side::Right: cn.hitSide = "Right"; t.notesRight.push_back(cn); break;
                case Side::Tri: cn.noteType = "TN"; cn.hitSide = n.tri; t.trNotes.push_back(cn); break;
            }
        }
        return out;
    }

private:
    const Composition& c_;
    const std::vector<Onset>& onsets_;
    ChartPlan plan_;
    DiffParams p_;
    Rng rng_;
    EasePicker ease_;
    std::vector<Slot> slots_;
    std::vector<std::size_t> chosen_;  // indices into slots_, time order
    std::vector<Placed> placed_;
    // Stay at -1 when the plan is not dual or the piece has no chorus; then no note goes to
    // triangle 1 and Events adds no entry for it.
    double dualStartMs_ = -1, dualEndMs_ = -1;

    double Ms(double beat) const { return c_.tempo.MsAt(beat); }
    const Section& SectionAt(int i) const { return c_.sections[static_cast<std::size_t>(i)]; }

    // Merges onsets by rounding the beat to 1/48: beat 1.5 gets key 72, and a swung 1.6667 gets
    // key 80. The map walks its keys in ascending order, which puts slots_ in time order, and
    // Select leans on that for its ties.
    void MakeSlots() {
        std::map<long long, Slot> byKey;
        for (const Onset& o : onsets_) {
            if (BasePriority(o.source) <= 0) continue;
            const long long key = std::llround(o.beat * 48.0);
            Slot& s = byKey[key];
            // When several onsets share a key, the last in the list sets the beat and section of
            // the slot.
            s.beat = o.beat;
            s.section = o.section;
            s.onsets.push_back(&o);
        }
        for (auto& [key, s] : byKey) {
            s.ms = Ms(s.beat);
            double pr = 0;
            // The strongest onset counts, scaled by velocity: a snare at velocity 0.5 gives 0.85 *
            // 0.85, about 0.72. Each further onset adds 0.08, up to two of them. A slot has at
            // least one onset, so the unsigned subtraction cannot wrap.
            for (const Onset* o : s.onsets) pr = std::max(pr, BasePriority(o->source) * (0.7 + 0.3 * o->velocity));
            pr += 0.08 * static_cast<double>(std::min<std::size_t>(3, s.onsets.size()) - 1);
            const int bpb = c_.tempo.segments().front().beatsPerBar;
            // The small addition keeps a beat that lies a hair under a bar line from being counted
            // in the bar before. In 4/4, beat 10 gives 2, the middle of the bar.
            const double inBar = s.beat - std::floor(s.beat / bpb + 1e-9) * bpb;
            const double f = s.beat - std::floor(s.beat);
            // The first matching case wins, from the bar's first beat down to offbeats. A lone
            // melody note at full velocity on beat 10 in 4/4 reaches 1.0 + 0.35 = 1.35 before the
            // additions below.
            if (std::fabs(inBar) < 1e-9) pr += 0.6;
            else if (bpb == 4 && std::fabs(inBar - 2) < 1e-9) pr += 0.35;
            else if (f < 1e-9) pr += 0.25;
            else if (std::fabs(f - 0.5) < 1e-9 || std::fabs(f - 2.0 / 3.0) < 1e-6) pr += 0.08;
            // Easy charts follow the tune first.
            if (plan_.difficulty <= 1 && s.Has(OnsetSource::Melody)) pr += 0.25;
            // Varies which of several near-equal slots wins. One draw is made for each slot, even
            // for those off the difficulty's grid.
            pr += rng_.Range(0, 0.05);
            s.priority = pr;
            slots_.push_back(s);
        }
    }

    // Says whether a note kind may appear in this section. Outside tutorials the answer is yes; in
    // a tutorial, drags come with the first chorus, holds with a break, and flicks, triangle notes
    // and doubles from the second chorus on. A name not listed here is allowed.
    bool Tutorial(SectionKind k, int instance, const char* what) const {
        if (!plan_.tutorial) return true;
        const std::string w = what;
        if (w == "drag") return k == SectionKind::Chorus;
        if (w == "hold") return k == SectionKind::Break || (k == SectionKind::Chorus && instance > 0);
        if (w == "flick") return k == SectionKind::Chorus && instance > 0;
        if (w == "tn") return k == SectionKind::Chorus && instance > 0;
        if (w == "double") return k == SectionKind::Chorus && instance > 0;
        return true;
    }

    void Select() {
        // Bar by bar: the strongest onsets first, each kept when it leaves room around it.
        const int bpb = c_.beatsPerBar;
        // The cast drops a part bar at the end, so nothing is picked from it.
        const int bars = static_cast<int>(c_.endBeat / bpb);
        std::vector<std::size_t> picked;
        std::vector<double> pickedMs;
        for (int bar = 0; bar < bars; ++bar) {
            const double b0 = bar * bpb, b1 = b0 + bpb;
            // The shifted bounds put a slot lying on a bar line, give or take rounding, into the
            // bar it opens and into no other.
            std::vector<std::size_t> cand;
            for (std::size_t i = 0; i < slots_.size(); ++i)
                if (slots_[i].beat >= b0 - 1e-9 && slots_[i].beat < b1 - 1e-9 && OnGrid(slots_[i].beat, p_.grid, c_.swing))
                    cand.push_back(i);
            if (cand.empty()) continue;
            // The section of the first candidate sets the density of the whole bar.
            const Section& sec = SectionAt(slots_[cand.front()].section);
            double density = SectionDensity(sec.kind);
            if (sec.kind == SectionKind::Chorus && sec.instance > 0) density *= 1.08;
            if (plan_.tutorial) density *= sec.kind == SectionKind::Verse ? 0.7 : 0.85;
            const double barSec = (Ms(b1) - Ms(b0)) / 1000.0;
            // For difficulty 2 in a first 4/4 chorus at 120 bpm, the beat budget is 1.35 * 4 * 1.2
            // = 6.48 and the cap 4.2 * 2 s = 8.4, so 6 notes are wanted. At 200 bpm the bar lasts
            // 1.2 s, the cap falls to 5.04, and 5 are wanted.
            const double budget = std::min(p_.beatBudget * bpb * density, p_.npsCap * barSec * std::min(1.0, density));
            // Equal priorities fall back to the earlier slot, so the result does not depend on how
            // the sort treats ties.
            std::sort(cand.begin(), cand.end(), [&](std::size_t a, std::size_t b) {
                if (slots_[a].priority != slots_[b].priority) return slots_[a].priority > slots_[b].priority;
                return a < b;
            });
            int taken = 0;
            const int want = static_cast<int>(std::floor(budget + 0.5));
            // Candidates that stand too close to a picked note are passed over without using up
            // the budget. The check covers earlier bars too, so a note late in one bar can keep
            // out even a strong onset just after the bar line.
            for (std::size_t i : cand) {
                if (taken >= want) break;
                const double ms = slots_[i].ms;
                bool ok = true;
                for (double other : pickedMs)
                    if (std::fabs(other - ms) < p_.minGapMs) {
                        ok = false;
                        break;
                    }
                if (!ok) continue;
                picked.push_back(i);
                pickedMs.push_back(ms);
                ++taken;
            }
        }
        // Picks were made by strength within each bar. Shape reads neighbours in the list as the
        // previous and next note, so time order has to be restored. Picks dropped by the filter
        // below are not replaced by weaker ones.
        std::sort(picked.begin(), picked.end(), [&](std::size_t a, std::size_t b) { return slots_[a].beat < slots_[b].beat; });
        // Nothing before the first speed segment (10 ms) or in the last bar of the music.
        for (std::size_t i : picked)
            if (slots_[i].ms >= 10.0 && slots_[i].beat < c_.endBeat - bpb) chosen_.push_back(i);
    }

    // Maps lo..hi onto the used lane width and rounds to half units. With spread 0.8, pitch 67 in
    // 60..72 gives 0.4 and lands on 0.5. Rounding can pass the scaled edge slightly, 2.4 becoming
    // 2.5. A range of no width gives the centre.
    double PitchX(int pitch, int lo, int hi) const {
        const double t = hi > lo ? (static_cast<double>(pitch - lo) / (hi - lo)) : 0.5;
        double x = (t * 2.0 - 1.0) * kLaneHalfWidth * p_.spread;
        return std::round(x * 2.0) / 2.0;
    }

    // One pass over the chosen slots in time order. Where a note goes depends on the hold still
    // running and on the notes already in placed_, so slots cannot be handled on their own or in
    // another order.
    void Shape() {
        // The tune's range per section: the side follows the half of it a note lies in, and
        // the place along the side its height within that half.
        std::vector<int> secLo(c_.sections.size(), 127), secHi(c_.sections.size(), 0);
        // The ranges start inverted, 127 and 0, so the first tune note sets both ends. Onsets that
        // Select did not choose count as well.
        for (const Onset& o : onsets_)
            if (o.source == OnsetSource::Melody || o.source == OnsetSource::Counter) {
                const auto i = static_cast<std::size_t>(o.section);
                secLo[i] = std::min(secLo[i], o.pitch);
                secHi[i] = std::max(secHi[i], o.pitch);
            }
        const Section* lastChorus = nullptr;
        for (const auto& s : c_.sections)
            if (s.kind == SectionKind::Chorus) lastChorus = &s;
        // The window ends one bar before the chorus does, which leaves that bar for the second
        // triangle's exit move in Events. Within it, triangle 1 gets the tune, arpeggios and
        // triangle notes.
        if (plan_.dual && lastChorus) {
            dualStartMs_ = Ms(lastChorus->startBeat);
            dualEndMs_ = Ms(lastChorus->endBeat - c_.beatsPerBar);
        }
        double holdUntil = -1;
        Side holdSide = Side::Down;
        int triCycle = 0;
        bool sideFlip = false;
        for (std::size_t k = 0; k < chosen_.size(); ++k) {
            const Slot& s = slots_[chosen_[k]];
            const Section& sec = SectionAt(s.section);
            const bool chorusStart = sec.kind == SectionKind::Chorus && std::fabs(s.beat - sec.startBeat) < 1e-9;
            // The 5000 ms stand for a long rest beyond either end, so the last note counts as the
            // end of a phrase and the first has no close neighbour.
            const double nextMs = k + 1 < chosen_.size() ? slots_[chosen_[k + 1]].ms : s.ms + 5000;
            const double prevMs = k > 0 ? slots_[chosen_[k - 1]].ms : -5000;
            Placed n;
            n.ms = s.ms;
            n.beat = s.beat;
            const OnsetSource main = s.Main();
            const Onset* mel = s.First(OnsetSource::Melody);
            // Easy and normal charts keep one hand free while holding: nothing else until it ends.
            if (s.ms < holdUntil && plan_.difficulty <= 1) continue;

            // Side and place.
            switch (main) {
                case OnsetSource::Melody:
                case OnsetSource::Counter: {
                    // Never null: Main returned Melody or Counter, so the slot holds an onset of
                    // that source.
                    const Onset* o = mel ? mel : s.First(OnsetSource::Counter);
                    const int lo = secLo[static_cast<std::size_t>(s.section)], hi = secHi[static_cast<std::size_t>(s.section)];
                    // Rounds up, so 60..71 splits at 66: pitches 60 to 65 go left and 66 to 71
                    // right. The max and min below widen a half of zero width, as when the section
                    // has a single pitch.
                    const int mid = (lo + hi + 1) / 2;
                    n.side = o->pitch >= mid ? Side::Right : Side::Left;
                    n.x = n.side == Side::Right ? PitchX(o->pitch, mid, std::max(hi, mid + 1)) : PitchX(o->pitch, std::min(lo, mid - 1), mid);
                    break;
                }
                case OnsetSource::Kick:
                case OnsetSource::Bass:
                case OnsetSource::Tom: {
                    // Kick to the left, snare to the right, each wandering a little from bar to bar.
                    static constexpr double kKickX[] = {-1.5, -2.0, -1.0, -2.5};
                    n.side = Side::Down;
                    // The place changes with the bar and repeats every four: beat 9 in 4/4 lies in
                    // bar 2 counted from 0, and spread 0.8 turns -1.0 into -0.8.
                    n.x = kKickX[static_cast<std::size_t>(s.beat / c_.beatsPerBar) % 4] * p_.spread;
                    break;
                }
                case OnsetSource::Snare: {
                    static constexpr double kSnareX[] = {1.5, 1.0, 2.0, 2.5};
                    n.side = Side::Down;
                    n.x = kSnareX[static_cast<std::size_t>(s.beat / c_.beatsPerBar) % 4] * p_.spread;
                    break;
                }
                case OnsetSource::Hat:
                case OnsetSource::Arp:
                case OnsetSource::Chord: {
                    // Flips at each such note, so a run of hats, arpeggio notes or chords
                    // alternates between the two sides.
                    sideFlip = !sideFlip;
                    n.side = sideFlip ? Side::Left : Side::Right;
                    const Onset* o = s.onsets.front();
                    // The place follows the pitch within its octave: with spread 0.8, pitch 67
                    // gives 0.4 * 0.8 = 0.32, while pitch 60 gives -2.4, is held at -2 and ends at
                    // -1.6. Pitch 0 goes to the centre.
                    n.x = o->pitch ? std::clamp(static_cast<double>((o->pitch % 12) - 6) * 0.4, -2.0, 2.0) * p_.spread : 0.0;
                    break;
                }
                case OnsetSource::Crash:
                case OnsetSource::Other:
                    n.side = Side::Down;
                    n.x = 0;
                    break;
            }
            // Only the tune is already on half units. On the easiest chart the drums follow suit:
            // a kick at -1.5 * 0.55 = -0.825 moves to -1.
            if (plan_.difficulty == 0) n.x = std::round(n.x * 2.0) / 2.0;

            // Kind.
            const Onset* sustained = mel ? mel : s.First(OnsetSource::Counter);
            // Measured through the tempo map, so a tempo change inside the note is counted.
            const double lenMs = sustained ? Ms(sustained->beat + sustained->length) - s.ms : 0;
            const bool holdOk = Tutorial(sec.kind, sec.instance, "hold") && plan_.difficulty >= 0;
            // Only one hold runs at a time. The random draw is made only when the tests before it
            // pass, and tutorials skip it to make the hold certain, so reordering these conditions
            // changes later draws.
            if (sustained && sustained->length >= p_.holdMinBeats && lenMs >= 350 && s.ms >= holdUntil && holdOk &&
                (plan_.tutorial || rng_.Chance(0.6)) && !(plan_.tutorial && sec.kind == SectionKind::Verse)) {
                n.type = "LN";
                // Up to difficulty 1 the hold must end minGapMs before the next note; above that
                // it may run on under later notes. With 1500 ms of sound and the next note 1200 ms
                // away, difficulty 1 gives 1200 - 235 = 965 ms and difficulty 2 gives 1380 ms.
                n.holdMs = std::min(lenMs * 0.92, nextMs - s.ms + (plan_.difficulty >= 2 ? 2500.0 : -p_.minGapMs));
                if (n.holdMs < 300) n.type = "Tap";
            }
            // This rule and those down to the triangle notes act only on a note that is still a
            // "Tap", so the first match wins: hold, then drag, then flick.
            if (n.type == "Tap" && (main == OnsetSource::Hat || main == OnsetSource::Arp) && plan_.difficulty >= 1 &&
                Tutorial(sec.kind, sec.instance, "drag"))
                n.type = "Drag";
            // Fast tune notes become drags when they follow the previous note within 0.3 of a
            // beat. At 120 bpm that is 150 ms, so sixteenths at 125 ms qualify and eighths at 250
            // ms do not.
            if (n.type == "Tap" && main == OnsetSource::Melody && plan_.difficulty >= 2 && s.ms - prevMs < 0.3 * 60000.0 / c_.tempo.BpmAt(s.beat) &&
                Tutorial(sec.kind, sec.instance, "drag"))
                n.type = "Drag";
            if (n.type == "Tap" && plan_.tutorial && sec.kind == SectionKind::Chorus && sec.instance == 0 && k % 3 == 1) n.type = "Drag";
            if (n.type == "Tap" && s.Has(OnsetSource::Crash) && Tutorial(sec.kind, sec.instance, "flick")) n.type = "Flick";
            // A flick closes a phrase: the last note before a rest of a beat or more.
            if (n.type == "Tap" && (main == OnsetSource::Melody || main == OnsetSource::Snare) && plan_.difficulty >= 1 &&
                nextMs - s.ms > (plan_.difficulty >= 3 ? 0.9 : 1.4) * 60000.0 / c_.tempo.BpmAt(s.beat) &&
                rng_.Chance(plan_.difficulty >= 3 ? 0.6 : 0.45) && Tutorial(sec.kind, sec.instance, "flick"))
                n.type = "Flick";
            if (plan_.tutorial && sec.kind == SectionKind::Chorus && sec.instance > 0 && n.type == "Tap" && k % 4 == 2) n.type = "Flick";
            // Marks the first beat of a chorus and the last chosen note of the piece. A hold there
            // stays a hold, and the Up, Left, Right cycle moves on only for notes really turned
            // into "TN".
            bool triangleNote = (chorusStart || (k + 1 == chosen_.size())) && Tutorial(sec.kind, sec.instance, "tn");
            if (plan_.tutorial && sec.kind == SectionKind::Chorus && sec.instance > 0 && k % 6 == 0) triangleNote = true;
            if (triangleNote && n.type != "LN") {
                static const char* kTri[] = {"Up", "Left", "Right"};
                n.side = Side::Tri;
                n.type = "TN";
                n.tri = kTri[triCycle++ % 3];
            }

            // A second triangle takes the tune while it is on screen.
            if (plan_.dual && s.ms >= dualStartMs_ && s.ms < dualEndMs_ &&
                (main == OnsetSource::Melody || main == OnsetSource::Counter || main == OnsetSource::Arp || n.side == Side::Tri))
                n.triangle = 1;

            // Holds block their side; the notes during a hold go elsewhere.
            if (s.ms < holdUntil && n.side == holdSide && n.triangle == 0) {
                // A hold on the bottom sends notes left of centre to the left side and the rest to
                // the right; a hold on either side sends them to the bottom. This comes before
                // FixJack, which has to compare places on the final side.
                n.side = holdSide == Side::Down ? (n.x < 0 ? Side::Left : Side::Right) : Side::Down;
            }
            FixJack(n);
            placed_.push_back(n);
            // Read before the branch below moves holdUntil, or a new hold would count as one
            // already running.
            const bool holding = s.ms < holdUntil;  // a hold started earlier is still held
            if (n.type == "LN") {
                // The side stays blocked for 60 ms after the release.
                holdUntil = s.ms + n.holdMs + 60;
                holdSide = n.side;
            }

            // Doubles: a second note at the same time on the other side.
            const bool accent = s.Has(OnsetSource::Crash) || (s.Has(OnsetSource::Kick) && mel && sec.kind == SectionKind::Chorus);
            // The easiest chart doubles only at the start of a chorus and makes no draw. Otherwise
            // an accent draws before the hold and type checks, even if those then refuse. At a
            // chorus start, difficulty 2 has a chance of 0.12 + 0.5 = 0.62.
            const bool mayDouble = (plan_.difficulty == 0 ? chorusStart : (accent && rng_.Chance(p_.doubleChance + (chorusStart ? 0.5 : 0)))) &&
                                   !holding && n.type != "LN" && Tutorial(sec.kind, sec.instance, "double");
            if (mayDouble) {
                Placed d = n;
                // The partner of a triangle note is a tap at the bottom centre. Other partners
                // mirror x on another side; a flick stays a flick, but a drag's partner becomes a
                // tap.
                d.type = n.type == "TN" ? "Tap" : n.type;
                d.tri.clear();
                if (n.side == Side::Tri) {
                    d.side = Side::Down;
                    d.x = 0;
                } else if (n.side == Side::Down) {
                    d.side = rng_.Chance(0.5) ? Side::Left : Side::Right;
                    d.x = -n.x;
                } else {
                    d.side = n.side == Side::Left ? Side::Right : Side::Left;
                    d.x = -n.x;
                }
                if (d.type == "Drag") d.type = "Tap";
                FixJack(d);
                placed_.push_back(d);
            }
        }
    }

    /// Moves a note that would repeat the same place on its side too soon after the previous.
    void FixJack(Placed& n) {
        // Walks back from the newest note and can stop at the first one older than jackMs because
        // placed_ is in time order. The note must not yet be in the list, or it would be compared
        // with itself.
        for (auto it = placed_.rbegin(); it != placed_.rend(); ++it) {
            if (n.ms - it->ms > p_.jackMs) break;
            if (it->triangle != n.triangle || it->side != n.side || n.side == Side::Tri) continue;
            // Two notes at the same time may share a side if they lie at least 1 apart.
            if (std::fabs(it->ms - n.ms) < 1e-9 && std::fabs(it->x - n.x) >= 1.0) continue;
            if (std::fabs(it->x - n.x) < 1.0 || std::fabs(it->ms - n.ms) < 1e-9) {
                const double lim = kLaneHalfWidth * p_.spread;
                const double step = 1.5;
                // Steps 1.5 from the earlier note towards the centre and perhaps past it: after a
                // note at 2.0 the new one goes to 0.5. The loop goes on with the new x, so an
                // older note still within jackMs can move it again.
                n.x = it->x + (it->x > 0 ? -step : step);
                n.x = std::clamp(n.x, -lim, lim);
                if (std::fabs(it->x - n.x) < 1.0) n.x = it->x > 0 ? -lim : lim;
            }
        }
    }

    // ---- events ----

    struct Chain {
        // Where the first triangle was last left. Most events take their start value from here and
        // store their end value back, so one movement joins the next without a jump.
        double x = kTriangleHomeX, y = kTriangleHomeY, rot = 0, scale = 10, alpha = 1;
    };

    // Raises an end that lies before the start to the start, so no event has a negative length.
    // Order does not matter here, as Events sorts at the end.
    void Add(TriangleChart& t, const char* type, double st, double et, double sv, double ev, const std::string& ease) {
        t.events.push_back({RoundMs(st), RoundMs(std::max(st, et)), sv, ease, ev, type});
    }

    void Events(ChartFile& out) {
        TriangleChart& t0 = out.charts[0];
        Chain ch;
        const int d = plan_.difficulty;
        const int bpb = c_.beatsPerBar;
        auto beatMs = [&](double beat) { return 60000.0 / c_.tempo.BpmAt(beat); };
        const double scaleHome = plan_.dual ? 10 : 10;

        for (std::size_t si = 0; si < c_.sections.size(); ++si) {
            const Section& s = c_.sections[si];
            // The lower bound of 10 ms matches Select, which drops notes before the first speed
            // segment.
            const double st = std::max(10.0, Ms(s.startBeat));
            const double et = Ms(s.endBeat);
            // Speed: brisker in choruses, slower in breaks, further from 1 at higher difficulty.
            double factor = 1.0;
            switch (s.kind) {
                case SectionKind::Intro: factor = 0.9; break;
                case SectionKind::Verse: factor = 1.0; break;
                case SectionKind::PreChorus: factor = 1.1; break;
                case SectionKind::Chorus: factor = 1.2 + 0.06 * d; break;
                case SectionKind::Break: factor = 0.75; break;
                case SectionKind::Bridge: factor = 0.95; break;
                case SectionKind::Outro: factor = 0.85; break;
            }
            // Scales only the distance from 1: a chorus at difficulty 4 has 1.2 + 0.24 = 1.44, and
            // a speedScale of 0.5 makes it 1.22. A factor of 1 is unaffected.
            factor = 1.0 + (factor - 1.0) * plan_.speedScale;
            Add(t0, "SpeedFactor", st, st, factor, factor, "Linear");
            if (out.charts.size() > 1) Add(out.charts[1], "SpeedFactor", st, st, factor, factor, "Linear");
            // NEO: a sudden rush in the bar before a chorus.
            if (d == 4 && si + 1 < c_.sections.size() && c_.sections[si + 1].kind == SectionKind::Chorus && s.bars >= 2) {
                // The start value below scales the same way, as 1 + 0.9 * speedScale. The chorus's
                // own SpeedFactor event follows one bar later.
                const double rush = Ms(s.endBeat - bpb);
                Add(t0, "SpeedFactor", rush, rush, 1.9 * plan_.speedScale + (1 - plan_.speedScale), 0, "Linear");
            }

            switch (s.kind) {
                case SectionKind::Chorus: {
                    // A flash and a beat pulse every bar (every second bar on easy).
                    const std::string& fe = ease_.Next(kFlashEases);
                    Add(t0, "Alpha", st, st + 2 * beatMs(s.startBeat), 0.35, 1.0, fe);
                    ch.alpha = 1.0;
                    const int every = d == 0 ? 2 : 1;
                    const double amp = d == 0 ? 0.4 : 0.5 + 0.15 * d;
                    for (int b = 0; b < s.bars; b += every) {
                        const double at = Ms(s.startBeat + b * bpb);
                        const double hi = scaleHome + amp;
                        // Jumps to the larger size and settles back: at difficulty 3 from 10.95 to
                        // 10 within a beat. In 4/4 the pulse is over before the next bar's pulse
                        // begins.
                        Add(t0, "Scale", at, at + beatMs(s.startBeat) * (d >= 3 ? 1 : 1.5), hi, scaleHome, ease_.Next(kPulseEases));
                        ch.scale = scaleHome;
                    }
                    // Undoes the rise of a pre-chorus. No other section touches the height, so a
                    // lift lasts until the next chorus.
                    if (ch.y != kTriangleHomeY) {
                        Add(t0, "Y", st, st + beatMs(s.startBeat) * 2, ch.y, kTriangleHomeY, "OutBounce");
                        ch.y = kTriangleHomeY;
                    }
                    break;
                }
                case SectionKind::Verse:
                case SectionKind::Intro:
                case SectionKind::Outro: {
                    // A slow sway from side to side, two bars each way, home again by the end.
                    const double amp = (s.kind == SectionKind::Verse ? 0.35 : 0.2) * (0.6 + 0.2 * d);
                    for (int b = 0; b + 2 <= s.bars; b += 2) {
                        const double a = Ms(s.startBeat + b * bpb), e2 = Ms(s.startBeat + (b + 2) * bpb);
                        // With 8 bars the swings start at bars 0, 2, 4 and 6 and go to +amp, -amp,
                        // +amp and home. With 5 bars the second swing already goes home and the
                        // odd bar stays still.
                        const bool lastSwing = b + 4 > s.bars;
                        const double target = lastSwing ? kTriangleHomeX : kTriangleHomeX + ((b / 2) % 2 == 0 ? amp : -amp);
                        Add(t0, "X", a, e2, ch.x, target, ease_.Next(kSwayEases));
                        ch.x = target;
                    }
                    if (s.kind == SectionKind::Outro) {
                        // placed_ is in time order, so its last entry is the final note; the fade
                        // waits 800 ms after it and its hold. Without notes it counts from the
                        // section start.
                        const double lastNote = placed_.empty() ? st : placed_.back().ms + placed_.back().holdMs;
                        const double fadeAt = std::max(st, lastNote + 800);
                        Add(t0, "Alpha", fadeAt, fadeAt + 1500, ch.alpha, 0.0, "OutSine");
                        ch.alpha = 0;
                    }
                    break;
                }
                case SectionKind::PreChorus: {
                    // Rise towards the chorus.
                    const double lift = 0.25 + 0.1 * d;
                    Add(t0, "Y", st, et, ch.y, kTriangleHomeY + lift, ease_.Next(kRiseEases));
                    ch.y = kTriangleHomeY + lift;
                    break;
                }
                case SectionKind::Break:
                case SectionKind::Bridge: {
                    // Turn: a nod on easy charts, a full spin (in steps on the hardest) higher up.
                    if (d <= 1) {
                        const double mid = (st + et) / 2;
                        Add(t0, "Rotation", st, mid, ch.rot, ch.rot + (d == 0 ? 8 : 15), ease_.Next(kSwayEases));
                        Add(t0, "Rotation", mid, et, ch.rot + (d == 0 ? 8 : 15), ch.rot, ease_.Next(kSwayEases));
                    } else if (d == 2) {
                        Add(t0, "Rotation", st, et, ch.rot, ch.rot + 360, ease_.Next(kSwayEases));
                        // The angle keeps adding up instead of returning to 0, so a second turn
                        // runs from 360 to 720 and does not snap back.
                        ch.rot += 360;
                    } else {
                        const int steps = 3;
                        for (int k = 0; k < steps; ++k) {
                            // Splits the section into three equal parts of 120 degrees each, which
                            // again make one full turn.
                            const double a = st + (et - st) * k / steps, b = st + (et - st) * (k + 1) / steps;
                            Add(t0, "Rotation", a, b, ch.rot, ch.rot + 120, ease_.Next(kPulseEases));
                            ch.rot += 120;
                        }
                    }
                    // Dim a little while it turns.
                    Add(t0, "Alpha", st, st + (et - st) / 4, ch.alpha, 0.7, ease_.Next(kRiseEases));
                    // Dimming takes the first quarter and brightening the last. A section from 40
                    // s to 56 s dims until 44 s, stays at 0.7, and brightens from 52 s.
                    Add(t0, "Alpha", et - (et - st) / 4, et, 0.7, 1.0, ease_.Next(kRiseEases));
                    ch.alpha = 1.0;
                    break;
                }
            }
        }

        if (out.charts.size() > 1 && dualStartMs_ >= 0) {
            // The second triangle waits off screen and hidden (without tempo lines), slides in a
            // bar before the last chorus, and leaves at its end.
            TriangleChart& t1 = out.charts[1];
            // At 120 bpm in 4/4 a bar lasts 2000 ms, so a window opening at 60000 has the slide
            // from 56000 to 58000. The second triangle is then in place a full bar before its
            // first note.
            const double barMs = 60000.0 * bpb / c_.tempo.BpmAt(c_.tempo.BeatAt(dualStartMs_));
            const double inStart = dualStartMs_ - 2 * barMs, inEnd = dualStartMs_ - barMs;
            const double outStart = dualEndMs_, outEnd = dualEndMs_ + barMs;
            // Sways and pulses that would overlap the moves are dropped: triangle 0 stays aside
            // meanwhile, and its chorus pulses keep to the smaller size.
            auto overlaps = [](const ChartEvent& e, double a, double b) { return e.endTime > a && e.startTime < b; };
            // Must come before the moves added below, which overlap these same spans and would be
            // erased with the rest. Events that merely touch a span at its edge are kept.
            t0.events.erase(std::remove_if(t0.events.begin(), t0.events.end(),
                                           [&](const ChartEvent& e) {
                                               if (e.eventType == "X") return overlaps(e, inStart, outEnd);
                                               if (e.eventType == "Scale")
                                                   return overlaps(e, inStart, inEnd) || overlaps(e, outStart, outEnd);
                                               return false;
                                           }),
                            t0.events.end());
            // Shifts the remaining pulses between the two moves to the smaller base size: 10.95 to
            // 10 becomes 9.45 to 8.5.
            for (auto& e : t0.events)
                if (e.eventType == "Scale" && e.startTime >= inEnd && e.startTime < outStart) {
                    e.startValue = 8.5 + (e.startValue - 10);
                    e.endValue = 8.5;
                }
            Add(t1, "Alpha", 0, 0, 0, 0, "Linear");
            Add(t1, "Y", inStart, inEnd, kTriangleHomeY, kTriangleHomeY, "Linear");
            Add(t1, "X", inStart, inEnd, kParkedX, kDualOffsetX, ease_.Next(kPulseEases));
            Add(t1, "Alpha", inStart, inEnd, 0, 1, ease_.Next(kRiseEases));
            Add(t1, "Scale", inStart, inEnd, 8.5, 8.5, "Linear");
            Add(t1, "X", outStart, outEnd, kDualOffsetX, kParkedX, ease_.Next(kRiseEases));
            Add(t1, "Alpha", outStart, outEnd, 1, 0, ease_.Next(kSwayEases));
            // The first triangle makes room by moving the same distance the opposite way while it
            // shrinks, and the exit pair below takes both changes back.
            Add(t0, "X", inStart, inEnd, kTriangleHomeX, kTriangleHomeX - kDualOffsetX, ease_.Next(kPulseEases));
            Add(t0, "Scale", inStart, inEnd, 10, 8.5, ease_.Next(kSwayEases));
            Add(t0, "X", outStart, outEnd, kTriangleHomeX - kDualOffsetX, kTriangleHomeX, ease_.Next(kSwayEases));
            Add(t0, "Scale", outStart, outEnd, 8.5, 10, ease_.Next(kSwayEases));
        }
        // Events were added by section and type, and the dual moves last, so they are not yet in
        // time order. The stable sort keeps events with the same start in the order they were
        // added.
        for (auto& t : out.charts)
            std::stable_sort(t.events.begin(), t.events.end(),
                             [](const ChartEvent& a, const ChartEvent& b) { return a.startTime < b.startTime; });
    }
};

}  // namespace

std::vector<TimingPoint> TimingPointsOf(const Composition& c) {
    std::vector<TimingPoint> out;
    for (const auto& s : c.tempo.segments()) out.push_back({s.bpm, static_cast<double>(s.beatsPerBar), RoundMs(s.ms)});
    return out;
}

ChartFile MakeChart(const Composition& c, const std::vector<Onset>& onsets, const ChartPlan& plan) {
    return ChartBuilder(c, onsets, plan).Build();
}

// Rates a chart from its average and peak note density within a band for its difficulty, plus
// small additions for variety and a second triangle. Fewer than two notes give 1.0.
double LevelOf(const ChartFile& chart, int difficulty) {
    std::vector<double> times;
    int kinds = 0;
    bool seen[5] = {};
    for (const auto& t : chart.charts) {
        auto take = [&](const std::vector<ChartNote>& v) {
            for (const auto& n : v) {
                times.push_back(n.hitTime);
                // Whatever is not one of the four named types, such as "TN", counts as the fifth
                // kind.
                const int k = n.noteType == "Tap" ? 0 : n.noteType == "Drag" ? 1 : n.noteType == "Flick" ? 2 : n.noteType == "LN" ? 3 : 4;
                if (!seen[k]) {
                    seen[k] = true;
                    ++kinds;
                }
            }
        };
        take(t.notesLeft);
        take(t.notesRight);
        take(t.notesDown);
        take(t.trNotes);
    }
    if (times.size() < 2) return 1.0;
    std::sort(times.begin(), times.end());
    // At least one second, so notes that all fall together do not divide by zero.
    const double span = std::max(1.0, (times.back() - times.front()) / 1000.0);
    const double nps = static_cast<double>(times.size()) / span;
    // Busiest 5-second stretch.
    double peak = 0;
    // Start of a window that ends at note i. It only moves forward, which works because times is
    // sorted, so the search is a single pass.
    std::size_t j = 0;
    for (std::size_t i = 0; i < times.size(); ++i) {
        while (times[i] - times[j] > 5000) ++j;
        peak = std::max(peak, static_cast<double>(i - j + 1) / 5.0);
    }
    static constexpr double kBase[5] = {1.0, 3.5, 6.5, 9.5, 12.0};
    static constexpr double kLo[5] = {0.6, 1.2, 2.0, 3.0, 4.2};
    static constexpr double kHi[5] = {1.6, 2.6, 3.8, 5.4, 7.2};
    const int d = std::clamp(difficulty, 0, 4);
    const double load = 0.75 * nps + 0.25 * peak;
    // At difficulty 2, an average of 2.4 and a peak of 4.0 give a load of 2.8 and t = 0.8 / 1.8 =
    // 0.44. With four kinds the level is 6.5 + 1.42 + 0.4, rounded to 8.3. A load outside kLo..kHi
    // changes nothing further.
    const double t = std::clamp((load - kLo[d]) / (kHi[d] - kLo[d]), 0.0, 1.0);
    double level = kBase[d] + 3.2 * t + 0.1 * kinds + (chart.charts.size() > 1 ? 0.3 : 0.0);
    // The highest sum is 12 + 3.2 + 0.5 + 0.3 = 16.0, so the limit of 15.9 does take effect at the
    // top.
    return std::round(std::min(level, 15.9) * 10.0) / 10.0;
}

}  // namespace contentgen
