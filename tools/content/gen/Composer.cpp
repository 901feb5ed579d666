/*
 * Turns a song specification into a full score: sections, tempo map, mixer tracks, timed notes and
 * drum hits. A style table fixes the instruments, patterns and mix values, and a single-use
 * builder then lays out sections, tempo, tracks and bar chords before it arranges the sections in
 * song order. Each of these steps reads what earlier ones stored in the shared composition, so
 * their order matters. Random choices come from one generator seeded by the song's id, so one
 * added or removed draw changes those after it. Events are appended section by section and sorted
 * by beat at the end.
 */
#include "Composer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <stdexcept>

#include "Rng.h"

namespace contentgen {

namespace {

// ---------------------------------------------------------------------------------------------
// Harmony

enum class Quality { Maj, Min, Dim, Sus4, Maj7, Min7, Dom7, Add9 };

// Holds no key: the root becomes a pitch only when Voice, Comp or Bass adds the tonic, so one
// progression table serves every key. The default value is the tonic major triad, which also fills
// bar slots that no section writes.
struct Chord {
    int root = 0;  ///< semitones above the tonic
    Quality quality = Quality::Maj;
};

// Offsets are in semitones above the chord root. The ninth of Add9 is written as 14, not 2, so
// that voicings place it above the octave; ChordPcs folds it back to 2. Results have three or four
// entries, and Voice must cope with a change between the two sizes.
std::vector<int> Intervals(Quality q) {
    switch (q) {
        case Quality::Maj: return {0, 4, 7};
        case Quality::Min: return {0, 3, 7};
        case Quality::Dim: return {0, 3, 6};
        case Quality::Sus4: return {0, 5, 7};
        case Quality::Maj7: return {0, 4, 7, 11};
        case Quality::Min7: return {0, 3, 7, 10};
        case Quality::Dom7: return {0, 4, 7, 10};
        case Quality::Add9: return {0, 4, 7, 14};
    }
    return {0, 4, 7};
}

// Semitones above the tonic, kept within 0..11 because Space tests pitch classes for membership.
// Dorian differs from Minor only in its sixth (9 instead of 8), and Mixolydian from Major only in
// its seventh (10 instead of 11).
std::vector<int> ScaleOf(Mode m) {
    switch (m) {
        case Mode::Major: return {0, 2, 4, 5, 7, 9, 11};
        case Mode::Minor: return {0, 2, 3, 5, 7, 8, 10};
        case Mode::Dorian: return {0, 2, 3, 5, 7, 9, 10};
        case Mode::Mixolydian: return {0, 2, 4, 5, 7, 9, 10};
    }
    return {0, 2, 4, 5, 7, 9, 11};
}

using Progression = std::vector<Chord>;
// One-letter aliases that keep the tables below readable; case alone tells major from minor.
constexpr Quality M = Quality::Maj, m = Quality::Min;

// Built once on the first call and returned by reference. ChooseHarmony copies entries into its
// own map before it recolours chords, so the table stays as written. With C as tonic, the first
// row reads C, G, A minor, F.
const std::vector<Progression>& MajorProgressions() {
    static const std::vector<Progression> p = {
        {{0, M}, {7, M}, {9, m}, {5, M}},    // I V vi IV
        {{9, m}, {5, M}, {0, M}, {7, M}},    // vi IV I V
        {{0, M}, {9, m}, {5, M}, {7, M}},    // I vi IV V
        {{5, M}, {7, M}, {4, m}, {9, m}},    // IV V iii vi
        {{2, m}, {7, M}, {0, M}, {9, m}},    // ii V I vi
        {{5, M}, {0, M}, {7, M}, {9, m}},    // IV I V vi
        {{0, M}, {4, m}, {5, M}, {7, M}},    // I iii IV V
        {{9, m}, {7, M}, {5, M}, {7, M}},    // vi V IV V
        {{5, M}, {7, M}, {9, m}, {0, M}},    // IV V vi I
    };
    return p;
}

// Roots count from the minor tonic, so 3, 8 and 10 are III, VI and VII. The major V in the fourth
// row has its third at 7 + 4 = 11, outside the minor scale; SnapToChord searches scale notes only,
// so it passes over that tone and settles on another.
const std::vector<Progression>& MinorProgressions() {
    static const std::vector<Progression> p = {
        {{0, m}, {8, M}, {3, M}, {10, M}},   // i VI III VII
        {{0, m}, {5, m}, {10, M}, {3, M}},   // i iv VII III
        {{0, m}, {10, M}, {8, M}, {10, M}},  // i VII VI VII
        {{0, m}, {8, M}, {5, m}, {7, M}},    // i VI iv V
        {{8, M}, {10, M}, {0, m}, {0, m}},   // VI VII i i
        {{5, m}, {10, M}, {3, M}, {8, M}},   // iv VII III VI
        {{0, m}, {3, M}, {10, M}, {5, m}},   // i III VII iv
        {{8, M}, {3, M}, {10, M}, {0, m}},   // VI III VII i
    };
    return p;
}

// Only plain major and minor triads gain a seventh. Other qualities pass through, which is how the
// suspended chord that ends the major pre-chorus keeps its shape in styles with sevenths.
Quality Seventh(Quality q) {
    if (q == Quality::Maj) return Quality::Maj7;
    if (q == Quality::Min) return Quality::Min7;
    return q;
}

/// Chord tones as MIDI notes voiced near `center`, closest to the previous voicing.
std::vector<int> Voice(const Chord& c, int tonic, int center, const std::vector<int>& previous) {
    // Tries every inversion in three octaves, 9 candidates for a triad and 12 for a four-note
    // chord, and keeps the cheapest. Cost is the total movement of the voices plus the distance of
    // the mean pitch from center, so chords connect smoothly without wandering off.
    const std::vector<int> iv = Intervals(c.quality);
    std::vector<int> best;
    int bestCost = 1 << 30;
    for (int inversion = 0; inversion < static_cast<int>(iv.size()); ++inversion) {
        for (int octave = -1; octave <= 1; ++octave) {
            std::vector<int> v;
            for (std::size_t k = 0; k < iv.size(); ++k) {
                int p = tonic + c.root + iv[k] + 12 * octave;
                // An inversion of n lifts the n lowest chord tones by an octave. For G major at 55
                // 59 62, inversion 1 gives 67 59 62.
                if (static_cast<int>(k) < inversion) p += 12;
                v.push_back(p);
            }
            // Lifted tones are out of order at this point. The cost below pairs voices by
            // position, and Comp and Arp take v.front() as the lowest note, so both need ascending
            // order.
            std::sort(v.begin(), v.end());
            int cost = 0;
            // The first chord has nothing to move from, so only its closeness to center counts.
            // With tonic 60 and center 64, C major settles on 60 64 67, whose integer mean is 63.
            if (previous.empty()) {
                int mean = 0;
                for (int p : v) mean += p;
                cost = std::abs(mean / static_cast<int>(v.size()) - center) * 4;
            } else {
                // When a four-note chord follows a triad, the index is capped and the fourth voice
                // is measured against the triad's top note. After 60 64 67, G major as 59 62 67
                // moves 1 + 2 + 0 and its mean of 62 adds 2, so it wins with a cost of 5.
                for (std::size_t k = 0; k < v.size(); ++k) cost += std::abs(v[k] - previous[std::min(k, previous.size() - 1)]);
                int mean = 0;
                for (int p : v) mean += p;
                cost += std::abs(mean / static_cast<int>(v.size()) - center);
            }
            // The strict comparison keeps the first of equal candidates, so the choice depends
            // only on the loop order.
            if (cost < bestCost) {
                bestCost = cost;
                best = v;
            }
        }
    }
    return best;
}

// ---------------------------------------------------------------------------------------------
// Style definitions

enum class DrumStyle { None, FourFloor, Backbeat, Rock, Breakbeat, Chip, Ballad, Orchestral, Hardcore, Swing, Waltz, Folk, Glitch };
enum class BassStyle { Eighths, Rock, Octaves, Funk, Long, Offbeat, Rolling, Walking, RootFifth, Waltz, Chip, Sub };
enum class CompStyle { None, PopStabs, Offbeat, PowerChords, Funk, Broken, Waltz, Sustain, ChipArp };

// StyleOf fills this by position, so a field inserted or moved here shifts the meaning of the
// values in every row there. An instrument whose has-flag is false is still listed, but MakeTracks
// creates no track for it.
struct StyleDef {
    Instrument melody, counter, comp, arp, bass, pad;
    bool hasCounter, hasComp, hasArp, hasPad;
    CompStyle compStyle;
    BassStyle bassStyle;
    DrumStyle drumStyle;
    // Scaled per section before use: 1.15 in choruses, 0.5 in breaks, 0.9 in verses and
    // pre-choruses. A value of 0.6 thus becomes 0.69 in a chorus and 0.3 in a break.
    float melodyDensity;   // 0 sparse .. 1 busy
    int melodyOctave;      // octave offset of the melody above the tonic
    // With 2, a four-chord progression spans eight bars. Pre-choruses ignore this for their
    // harmony and change chord every bar.
    int barsPerChord;
    // When true, each chord has a 70% chance of being passed through Seventh; when false, major
    // chords have a 12% chance of becoming Add9.
    bool sevenths;
    // Becomes the duck amounts that MakeTracks sets on the comp, arp, bass and pad tracks.
    bool sidechain;
    float reverb;
    double delayBeats;
    float drumGain;
    // Halved by Arp in sections with energy below 0.5. It must be at least 2, because Arp casts
    // the halved rate to int and uses it as a modulus.
    float arpRate;         // arp steps per beat
};

// Each row follows the field order of StyleDef: six instruments, four has-flags, the three pattern
// styles, then the numbers and switches. Count positions when editing a row, since neighbouring
// values of the same type can be swapped without any complaint from the compiler.
StyleDef StyleOf(Style s) {
    using I = Instrument;
    switch (s) {
        case Style::PianoBallad:
            return {I::Piano, I::Strings, I::Piano, I::Piano, I::SubBass, I::Strings, true, false, true, true,
                    CompStyle::None, BassStyle::RootFifth, DrumStyle::Ballad, 0.35f, 1, 1, false, false, 0.95f, 0.75, 0.6f, 2};
        case Style::SynthPop:
            return {I::Lead, I::Bell, I::EPiano, I::Pluck, I::SynthBass, I::Pad, true, true, true, true,
                    CompStyle::PopStabs, BassStyle::Eighths, DrumStyle::FourFloor, 0.6f, 1, 1, false, true, 0.7f, 0.75, 0.8f, 4};
        case Style::DrumAndBass:
            return {I::SuperSaw, I::Bell, I::EPiano, I::Pluck, I::ReeseBass, I::Pad, true, true, false, true,
                    CompStyle::Offbeat, BassStyle::Long, DrumStyle::Breakbeat, 0.45f, 1, 2, true, true, 0.8f, 0.75, 0.9f, 4};
        case Style::Chiptune:
            return {I::ChipPulse, I::ChipPulse, I::ChipPulse, I::ChipPulse, I::ChipTriangle, I::ChipPulse, true, false, true, false,
                    CompStyle::ChipArp, BassStyle::Chip, DrumStyle::Chip, 0.7f, 1, 1, false, false, 0.25f, 0.5, 0.8f, 4};
        case Style::Orchestral:
            return {I::Brass, I::Flute, I::Strings, I::Harp, I::Strings, I::Strings, true, true, true, true,
                    CompStyle::Sustain, BassStyle::RootFifth, DrumStyle::Orchestral, 0.45f, 1, 1, false, false, 1.f, 0.75, 0.8f, 2};
        case Style::Rock:
            return {I::Lead, I::Organ, I::PowerGuitar, I::CleanGuitar, I::SynthBass, I::Organ, true, true, false, false,
                    CompStyle::PowerChords, BassStyle::Rock, DrumStyle::Rock, 0.55f, 1, 1, false, false, 0.5f, 0.75, 0.95f, 2};
        case Style::Trance:
            return {I::SuperSaw, I::Bell, I::Pluck, I::Pluck, I::SynthBass, I::SuperSaw, true, false, true, true,
                    CompStyle::None, BassStyle::Offbeat, DrumStyle::FourFloor, 0.55f, 1, 1, false, true, 0.85f, 0.75, 0.85f, 4};
        case Style::Funk:
            return {I::Brass, I::EPiano, I::CleanGuitar, I::Pluck, I::SynthBass, I::Organ, true, true, false, false,
                    CompStyle::Funk, BassStyle::Funk, DrumStyle::FourFloor, 0.6f, 1, 1, true, false, 0.5f, 0.75, 0.85f, 4};
        case Style::LoFi:
            return {I::EPiano, I::Flute, I::EPiano, I::Pluck, I::SubBass, I::Pad, true, true, false, true,
                    CompStyle::Sustain, BassStyle::Walking, DrumStyle::Swing, 0.45f, 1, 1, true, false, 0.8f, 1.0, 0.7f, 2};
        case Style::Waltz:
            return {I::Strings, I::Flute, I::Piano, I::Harp, I::SubBass, I::Strings, true, true, false, true,
                    CompStyle::Waltz, BassStyle::Waltz, DrumStyle::Waltz, 0.5f, 1, 1, false, false, 0.9f, 1.0, 0.55f, 2};
        case Style::Hardcore:
            return {I::SuperSaw, I::Lead, I::SuperSaw, I::Pluck, I::ReeseBass, I::Pad, true, true, true, true,
                    CompStyle::Offbeat, BassStyle::Offbeat, DrumStyle::Hardcore, 0.5f, 1, 1, false, true, 0.6f, 0.75, 0.95f, 4};
        case Style::Synthwave:
            return {I::Lead, I::Bell, I::Pad, I::Pluck, I::SynthBass, I::Pad, true, false, true, true,
                    CompStyle::None, BassStyle::Eighths, DrumStyle::Backbeat, 0.5f, 1, 1, true, true, 0.9f, 0.75, 0.85f, 4};
        case Style::Folk:
            return {I::Flute, I::Strings, I::CleanGuitar, I::Harp, I::SubBass, I::Strings, true, true, true, false,
                    CompStyle::Broken, BassStyle::RootFifth, DrumStyle::Folk, 0.55f, 1, 1, false, false, 0.7f, 0.75, 0.6f, 2};
        case Style::Glitch:
            return {I::Bell, I::Lead, I::EPiano, I::ChipPulse, I::ReeseBass, I::Pad, true, true, true, true,
                    CompStyle::Offbeat, BassStyle::Sub, DrumStyle::Glitch, 0.4f, 1, 2, true, true, 0.9f, 0.5, 0.8f, 4};
    }
    // A style without a row stops the composition here instead of passing on an uninitialised or
    // default arrangement.
    throw std::logic_error("unknown style");
}

// ---------------------------------------------------------------------------------------------
// Structure

struct Part {
    // One entry of a song layout; ChooseStructure may double the bar count before it turns the
    // entry into a Section.
    SectionKind kind;
    int bars;
};

// Layouts run from 34 to 76 bars before scaling. Each opens with an intro and closes with an
// outro, and the sections that carry melody are multiples of four bars long, matching the four-bar
// phrases of MakeMelody. The order matters for ties: ChooseStructure keeps the earlier of two
// layouts with the same score.
std::vector<std::vector<Part>> Templates() {
    using K = SectionKind;
    return {
        {{K::Intro, 4}, {K::Verse, 8}, {K::Chorus, 8}, {K::Break, 4}, {K::Chorus, 8}, {K::Outro, 2}},
        {{K::Intro, 4}, {K::Verse, 8}, {K::Chorus, 8}, {K::Break, 4}, {K::Verse, 8}, {K::Chorus, 8}, {K::Outro, 4}},
        {{K::Intro, 4}, {K::Verse, 8}, {K::PreChorus, 4}, {K::Chorus, 8}, {K::Break, 8}, {K::Chorus, 8}, {K::Outro, 4}},
        {{K::Intro, 8}, {K::Verse, 8}, {K::PreChorus, 4}, {K::Chorus, 8}, {K::Break, 4}, {K::PreChorus, 4}, {K::Chorus, 8},
         {K::Chorus, 8}, {K::Outro, 4}},
        {{K::Intro, 8}, {K::Verse, 16}, {K::PreChorus, 4}, {K::Chorus, 16}, {K::Break, 8}, {K::PreChorus, 4}, {K::Chorus, 16},
         {K::Outro, 4}},
    };
}

// Other methods compare these values with thresholds, so they act as switches as well as levels.
// Only the chorus reaches 1, and the tests for e >= 1 that add extra drums and bass notes depend
// on that exact value. Intro, break and outro lie below 0.5, where Arp halves its rate.
float EnergyOf(SectionKind k) {
    switch (k) {
        case SectionKind::Intro: return 0.3f;
        case SectionKind::Verse: return 0.55f;
        case SectionKind::PreChorus: return 0.7f;
        case SectionKind::Chorus: return 1.f;
        case SectionKind::Break: return 0.35f;
        case SectionKind::Bridge: return 0.6f;
        case SectionKind::Outro: return 0.3f;
    }
    return 0.5f;
}

// ---------------------------------------------------------------------------------------------
// The builder

class Builder {
public:
    // Keeps a reference to the spec, so the spec must outlive the builder. The style row is
    // copied, and the song id seeds the generator, which ties the random choices to the song.
    Builder(const SongSpec& spec) : spec_(spec), def_(StyleOf(spec.style)), rng_(spec.id) {}

    // Call once per builder: the result is moved out of the member at the end, and the melody
    // memory is never reset.
    Composition Build() {
        c_.beatsPerBar = spec_.beatsPerBar;
        c_.keyRoot = spec_.tonic;
        c_.minor = spec_.mode == Mode::Minor || spec_.mode == Mode::Dorian;
        // Must be set before any section is arranged, because Cell and Swung read it for each
        // melody beat and drum hit.
        c_.swing = def_.drumStyle == DrumStyle::Swing;
        c_.reverbSize = def_.reverb;
        c_.delayBeats = def_.delayBeats;
        c_.drumGain = def_.drumGain;
        // Space reads this list, so it has to be filled before the first melody or counter line.
        scale_ = ScaleOf(spec_.mode);
        // BuildTempo and ChooseHarmony need the section boundaries and the end beat set here.
        // MakeTracks has to run before arranging, since Note drops events whose track index is
        // still -1.
        ChooseStructure();
        BuildTempo();
        MakeTracks();
        ChooseHarmony();
        // Song order is required: later verses and choruses copy melodies remembered from earlier
        // ones, and the counter line continues from its last pitch.
        for (std::size_t i = 0; i < c_.sections.size(); ++i) ArrangeSection(static_cast<int>(i));
        // Sections append part by part, so notes are not in time order before this. Track and
        // pitch break ties between notes on the same beat, which gives chords a settled order.
        std::sort(c_.notes.begin(), c_.notes.end(), [](const NoteEvent& a, const NoteEvent& b) {
            if (a.beat != b.beat) return a.beat < b.beat;
            if (a.track != b.track) return a.track < b.track;
            return a.pitch < b.pitch;
        });
        std::sort(c_.drums.begin(), c_.drums.end(), [](const DrumHit& a, const DrumHit& b) {
            if (a.beat != b.beat) return a.beat < b.beat;
            return a.drum < b.drum;
        });
        // The member is not a local variable, so without the explicit move the whole composition
        // would be copied. It leaves c_ emptied out, one reason Build cannot be repeated.
        return std::move(c_);
    }

private:
    // A reference, not a copy; it must stay valid for as long as the builder is used.
    const SongSpec& spec_;
    StyleDef def_;
    // Harmony, melodies, counter line and glitch hats all draw from this one generator. Adding a
    // draw in any of them shifts the results of everything arranged afterwards.
    Rng rng_;
    Composition c_;
    std::vector<int> scale_;
    std::vector<Chord> barChord_;  // chord of each bar
    // Indices into c_.tracks, where -1 means the style lacks that part. Callers may pass -1 to
    // Note, which ignores the event.
    int tMelody_ = -1, tCounter_ = -1, tComp_ = -1, tArp_ = -1, tBass_ = -1, tPad_ = -1;
    // Melodies kept per section kind so later sections repeat them (with variation).
    std::map<SectionKind, std::vector<NoteEvent>> melodies_;
    // Pitch of the latest counter note, kept across bars and sections so the line moves on from
    // where it stopped; -1 before the first note.
    int counterLast_ = -1;

    int Bpb() const { return spec_.beatsPerBar; }
    double Sixteenth() const { return 0.25; }

    // Four beats at 120 bpm last 2 seconds.
    double BarSeconds(double bpm) const { return 60.0 * Bpb() / bpm; }

    // Scores each layout at normal and doubled length by its distance in seconds from the target,
    // then turns the winner into sections. At 128 bpm in 4/4 a bar lasts 1.875 s; with an 80 s
    // target and no tempo plan, the 34-bar layout gives 63.75 s and scores 16.25, while the first
    // 44-bar layout gives 82.5 s and wins with 2.5.
    void ChooseStructure() {
        // The template and scale whose length is nearest the target, preferring 62..95 s.
        const auto templates = Templates();
        double bestScore = 1e18;
        std::vector<Part> best;
        for (const auto& t : templates) {
            for (double scale : {1.0, 2.0}) {
                double seconds = 0;
                for (const auto& p : t) {
                    double bpm = spec_.bpm;
                    // A slow intro or half-time break changes the playing time, so those sections
                    // are measured at their planned tempo.
                    if (spec_.plan == TempoPlan::SlowIntro && p.kind == SectionKind::Intro) bpm = spec_.planBpm;
                    if (spec_.plan == TempoPlan::HalfTimeBreak && p.kind == SectionKind::Break) bpm = spec_.planBpm;
                    // Pre-choruses and outros keep their written length at either scale. The same
                    // rule is repeated where the winner is stored; the two must agree, or the song
                    // would differ in length from the layout that was scored.
                    const int bars = p.kind == SectionKind::Outro || p.kind == SectionKind::PreChorus ? p.bars
                                     : static_cast<int>(p.bars * scale);
                    seconds += bars * BarSeconds(bpm);
                }
                double score = std::fabs(seconds - spec_.targetSeconds);
                // Penalties rather than limits, so some layout is chosen for any tempo. Being
                // under 62 s costs more than being over 98 s, so the search leans towards a song
                // that is too long over one that is too short.
                if (seconds < 62) score += 1000;
                if (seconds > 98) score += 500;
                if (score < bestScore) {
                    bestScore = score;
                    best.clear();
                    for (const auto& p : t)
                        best.push_back({p.kind, p.kind == SectionKind::Outro || p.kind == SectionKind::PreChorus
                                                    ? p.bars
                                                    : static_cast<int>(p.bars * scale)});
                }
            }
        }
        // Running start bar of the next section, which makes sections follow each other without
        // gaps or overlaps.
        int bar = 0;
        std::map<SectionKind, int> seen;
        for (const auto& p : best) {
            Section s;
            s.kind = p.kind;
            s.bars = p.bars;
            s.startBar = bar;
            s.startBeat = bar * Bpb();
            // Exclusive end, equal to the next section's start beat. Melody lengths and repeats
            // are cut against it.
            s.endBeat = (bar + p.bars) * Bpb();
            s.energy = EnergyOf(p.kind);
            // Zero-based count per kind: the first verse gets 0 and the second 1. Drums and
            // ArrangeSection use it to give later verses more than the first.
            s.instance = seen[p.kind]++;
            if (s.kind == SectionKind::Chorus && s.instance > 0) s.energy = 1.f;
            c_.sections.push_back(s);
            bar += p.bars;
        }
        c_.endBeat = bar * Bpb();
    }

    // Adds tempo changes only at section starts, walking the sections in order so that the changes
    // arrive with rising beats. The map itself starts at the planned tempo if the song has a slow
    // intro.
    void BuildTempo() {
        const bool slowIntro = spec_.plan == TempoPlan::SlowIntro;
        c_.tempo = TempoMap(spec_.leadInMs, slowIntro ? spec_.planBpm : spec_.bpm, Bpb());
        // Stays -1 when there is no chorus, which no section index equals, so the lift below then
        // does not happen.
        int lastChorus = -1;
        for (std::size_t i = 0; i < c_.sections.size(); ++i)
            if (c_.sections[i].kind == SectionKind::Chorus) lastChorus = static_cast<int>(i);
        for (std::size_t i = 0; i < c_.sections.size(); ++i) {
            const Section& s = c_.sections[i];
            // The section right after the intro brings back the normal tempo, since the map was
            // started at the slow one.
            if (slowIntro && i > 0 && c_.sections[i - 1].kind == SectionKind::Intro) c_.tempo.Change(s.startBeat, spec_.bpm, Bpb());
            if (spec_.plan == TempoPlan::HalfTimeBreak) {
                // A break switches to the planned tempo and the next section that is not a break
                // switches back.
                if (s.kind == SectionKind::Break) c_.tempo.Change(s.startBeat, spec_.planBpm, Bpb());
                else if (i > 0 && c_.sections[i - 1].kind == SectionKind::Break) c_.tempo.Change(s.startBeat, spec_.bpm, Bpb());
            }
            // Nothing changes the tempo back afterwards, so the lift lasts from the last chorus
            // through the outro.
            if (spec_.plan == TempoPlan::FinalLift && static_cast<int>(i) == lastChorus)
                c_.tempo.Change(s.startBeat, spec_.planBpm, Bpb());
        }
    }

    // The returned index is what notes store as their track, so c_.tracks must not be reordered or
    // have entries removed once notes exist.
    int AddTrack(const std::string& name, Instrument inst, Role role, float gain, float pan, float reverb, float delay,
                 float cutoff = 20000.f, float drive = 0.f, float duck = 0.f) {
        c_.tracks.push_back({name, inst, role, gain, pan, reverb, delay, cutoff, drive, duck});
        return static_cast<int>(c_.tracks.size()) - 1;
    }

    // Creates tracks only for the parts the style has and records their indices; melody and bass
    // exist in every style. With sidechain on, bass and pad duck by the full 0.55, the comp by
    // half of it (0.275) and the arp by 0.6 of it (0.33), while melody and counter are not ducked.
    void MakeTracks() {
        const float duck = def_.sidechain ? 0.55f : 0.f;
        tMelody_ = AddTrack("melody", def_.melody, Role::Melody, 0.9f, 0.05f, 0.28f, 0.22f);
        if (def_.hasCounter) tCounter_ = AddTrack("counter", def_.counter, Role::Counter, 0.55f, -0.3f, 0.35f, 0.1f);
        if (def_.hasComp) {
            // Power chords get drive and a 4200 cutoff, plus slightly less gain; other comp styles
            // keep the neutral values.
            const bool power = def_.compStyle == CompStyle::PowerChords;
            tComp_ = AddTrack("comp", def_.comp, Role::Chords, power ? 0.55f : 0.6f, 0.25f, 0.25f, 0.05f, power ? 4200.f : 20000.f,
                              power ? 3.5f : 0.f, duck * 0.5f);
        }
        if (def_.hasArp) tArp_ = AddTrack("arp", def_.arp, Role::Arp, 0.42f, -0.2f, 0.3f, 0.3f, 20000.f, 0.f, duck * 0.6f);
        tBass_ = AddTrack("bass", def_.bass, Role::Bass, 0.85f, 0.f, 0.03f, 0.f, 20000.f, 0.f, duck);
        if (def_.hasPad) tPad_ = AddTrack("pad", def_.pad, Role::Pad, 0.5f, 0.f, 0.5f, 0.f, 20000.f, 0.f, duck);
    }

    // Picks one progression per section kind, colours its chords, then writes a chord for each
    // bar. Because the choice belongs to the kind, every chorus in the song has the same harmony.
    void ChooseHarmony() {
        // Dorian shares the minor pool and Mixolydian the major one, matching the third of each
        // scale.
        const auto& pool = spec_.mode == Mode::Major || spec_.mode == Mode::Mixolydian ? MajorProgressions() : MinorProgressions();
        std::map<SectionKind, Progression> prog;
        const std::size_t verse = rng_.Next() % pool.size();
        std::size_t chorus = rng_.Next() % pool.size();
        // Moves on to the next entry, wrapping at the end, so verse and chorus differ. With nine
        // entries and both draws at 8, the chorus becomes 0.
        if (chorus == verse) chorus = (chorus + 1) % pool.size();
        std::size_t brk = rng_.Next() % pool.size();
        // Only a clash with the chorus is avoided; the break may still share the verse's
        // progression.
        if (brk == chorus) brk = (brk + 2) % pool.size();
        prog[SectionKind::Verse] = pool[verse];
        prog[SectionKind::Chorus] = pool[chorus];
        // The intro previews either the chorus or the verse, with equal chances. It holds its own
        // copy, so its chords may be coloured differently from the section it previews.
        prog[SectionKind::Intro] = rng_.Chance(0.5) ? pool[chorus] : pool[verse];
        prog[SectionKind::Break] = pool[brk];
        prog[SectionKind::Bridge] = pool[brk];
        prog[SectionKind::Outro] = pool[chorus];
        // A pre-chorus climbs: IV V (or VI VII in minor), twice.
        if (spec_.mode == Mode::Major || spec_.mode == Mode::Mixolydian)
            prog[SectionKind::PreChorus] = {{5, M}, {7, M}, {5, M}, {7, Quality::Sus4}};
        else
            prog[SectionKind::PreChorus] = {{8, M}, {10, M}, {8, M}, {7, M}};
        // Replaces the drawn verse with one that uses the chord on the flat seventh (root 10), the
        // degree that sets this mode apart from major. The draw above is still made, so the
        // generator's sequence is the same in every mode.
        if (spec_.mode == Mode::Mixolydian) prog[SectionKind::Verse] = {{0, M}, {10, M}, {5, M}, {0, M}};
        // Colouring happens once per kind, before bars are filled, so repeated sections match
        // chord for chord. The map iterates in key order, which fixes the order of the random
        // draws.
        for (auto& [kind, p] : prog)
            for (auto& ch : p) {
                if (def_.sevenths && rng_.Chance(0.7)) ch.quality = Seventh(ch.quality);
                else if (!def_.sevenths && ch.quality == Quality::Maj && rng_.Chance(0.12)) ch.quality = Quality::Add9;
            }
        // One slot more than the song has bars, so a lookup at the very end beat still finds an
        // entry.
        barChord_.assign(static_cast<std::size_t>(c_.endBeat / Bpb()) + 1, Chord{});
        for (const auto& s : c_.sections) {
            const Progression& p = prog[s.kind];
            // A pre-chorus packs its climb into one chord per bar, even in styles that hold each
            // chord for two.
            const int per = s.kind == SectionKind::PreChorus ? 1 : def_.barsPerChord;
            for (int b = 0; b < s.bars; ++b) {
                // Each chord is held for per bars and the progression wraps around. With per = 2,
                // bars 0 to 7 use chords 0 0 1 1 2 2 3 3, and bar 8 starts again at 0.
                Chord ch = p[static_cast<std::size_t>((b / per) % static_cast<int>(p.size()))];
                // The last bar of a section before a chorus leans on the dominant.
                barChord_[static_cast<std::size_t>(s.startBar + b)] = ch;
            }
        }
        // End on the tonic.
        if (!c_.sections.empty()) {
            const Section& last = c_.sections.back();
            // Overrides whatever the outro's progression gave for the song's last bar, and matches
            // the closing chord that ArrangeSection adds in that same bar.
            barChord_[static_cast<std::size_t>(last.startBar + last.bars - 1)] = {0, c_.minor ? m : M};
        }
    }

    // The small epsilon keeps a beat that rounding left just under a bar line, such as
    // 15.9999999999 in 4/4, in the bar it was meant for. Beats outside the song are clamped to the
    // first or last slot.
    Chord ChordAt(double beat) const {
        const auto bar = static_cast<std::size_t>(std::max(0.0, std::floor(beat / Bpb() + 1e-9)));
        return barChord_[std::min(bar, barChord_.size() - 1)];
    }

    // Classes are relative to the tonic, not to C, so compare them only with (pitch - tonic) mod
    // 12. A major chord on root 7 gives 7, 11 and 2.
    std::vector<int> ChordPcs(const Chord& ch) const {
        std::vector<int> pcs;
        for (int iv : Intervals(ch.quality)) pcs.push_back((ch.root + iv) % 12);
        return pcs;
    }

    // Ignoring negative tracks lets callers write parts without checking whether the style has
    // them. Velocity is clamped to 0.05..1, so a velocity of 0 still stores a quiet note; to
    // silence one, don't call this.
    void Note(int track, double beat, double length, int pitch, float velocity) {
        if (track < 0) return;
        c_.notes.push_back({beat, length, pitch, std::clamp(velocity, 0.05f, 1.f), track});
    }
    void Hit(Drum d, double beat, float velocity) { c_.drums.push_back({beat, d, std::clamp(velocity, 0.05f, 1.f)}); }

    /// Swing moves the off-beat eighth to the last third of the beat.
    double Swung(double beat) const {
        // Only exact half-beat positions move: 2.5 becomes about 2.667, while quarter positions
        // such as 2.25 and 2.75 stay. A swung beat no longer sits on the half, so a second pass
        // leaves it alone.
        if (!c_.swing) return beat;
        const double f = beat - std::floor(beat);
        if (std::fabs(f - 0.5) < 1e-9) return std::floor(beat) + 2.0 / 3.0;
        return beat;
    }

    // ---- melody ----

    /// Onset steps (sixteenths within a beat) of one beat-cell.
    std::vector<int> Cell(double density, bool fast, bool allowRest) {
        struct C {
            std::vector<int> steps;
            double w;
        };
        // Steps are sixteenths within the beat. The -1 entry is a tie and the empty one a rest;
        // neither adds an onset in BarRhythm. Higher density moves weight from single notes and
        // ties to runs: at 0.6 a single note weighs 2.1, two eighths 2.6 and four sixteenths
        // 0.216. At fast tempos the cells with neighbouring sixteenths are almost or wholly ruled
        // out.
        std::vector<C> cells = {
            {{0}, 3.0 - 1.5 * density},  {{0, 2}, 2.0 + density},          {{0, 3}, 1.0 + 0.5 * density},
            {{2}, 0.6 + 0.6 * density},  {{}, allowRest ? 0.8 - 0.5 * density : 0.0}, {{-1}, 1.4 - density},  // tie
            {{0, 2, 3}, fast ? 0.1 : 1.2 * density}, {{0, 1, 2}, fast ? 0.1 : 0.9 * density},
            {{0, 1, 2, 3}, fast ? 0.0 : 0.6 * density * density},
        };
        if (c_.swing) {
            // Swing melodies stay on quarters and swung eighths.
            cells = {{{0}, 2.5}, {{0, 2}, 2.5}, {{2}, 0.8}, {{-1}, 1.0}, {{}, allowRest ? 0.5 : 0.0}};
        }
        std::vector<double> w;
        // Some weights fall below zero at high density, for instance the tie above 1.4, so they
        // are floored before the draw.
        for (const auto& c : cells) w.push_back(std::max(0.0, c.w));
        return cells[rng_.Weighted(w)].steps;
    }

    /// One bar of rhythm: onset beats relative to the bar start (a tie cell adds none).
    std::vector<double> BarRhythm(double density, bool fast, bool cadence) {
        std::vector<double> r;
        for (int beat = 0; beat < Bpb(); ++beat) {
            if (cadence && beat >= 1) break;  // a cadence bar holds its first note
            std::vector<int> cell = Cell(density, fast, beat != 0);
            // A rest or tie on the first beat is replaced by an onset on the beat, so every bar
            // has at least one note, cadence bars included. The first onset can still fall on the
            // half beat if the off-beat cell was drawn.
            if (beat == 0 && (cell.empty() || cell[0] == -1)) cell = {0};
            for (int s : cell)
                if (s >= 0) r.push_back(beat + s * 0.25);
        }
        return r;
    }

    // Melodic code moves by index into this list, so one step is one scale degree and a line
    // cannot leave the scale.
    struct PitchSpace {
        std::vector<int> notes;  // scale notes in the register, ascending
        int Nearest(int pitch) const {
            int best = 0;
            // With a strict comparison over ascending notes, a pitch exactly between two scale
            // notes goes to the lower one.
            for (std::size_t i = 0; i < notes.size(); ++i)
                if (std::abs(notes[i] - pitch) < std::abs(notes[static_cast<std::size_t>(best)] - pitch)) best = static_cast<int>(i);
            return best;
        }
    };

    // Lists the scale notes from lo to hi, both ends included.
    PitchSpace Space(int lo, int hi) const {
        PitchSpace s;
        for (int p = lo; p <= hi; ++p) {
            // C++ remainders keep the sign, so pitches below the tonic need the extra + 12: with
            // tonic 60, pitch 57 gives -3, which becomes 9.
            const int pc = ((p - spec_.tonic) % 12 + 12) % 12;
            if (std::find(scale_.begin(), scale_.end(), pc) != scale_.end()) s.notes.push_back(p);
        }
        return s;
    }

    // Searches outward from idx, up to three scale steps away, and tries the upper neighbour first
    // at each distance. With a C chord in C major, a D moves to the E above it, not to the C
    // below. If no chord tone is in reach, the index comes back unchanged.
    int SnapToChord(const PitchSpace& sp, int idx, const Chord& ch) const {
        const auto pcs = ChordPcs(ch);
        for (int d = 0; d < 4; ++d)
            for (int sgn : {1, -1}) {
                const int j = idx + sgn * d;
                if (j < 0 || j >= static_cast<int>(sp.notes.size())) continue;
                const int pc = ((sp.notes[static_cast<std::size_t>(j)] - spec_.tonic) % 12 + 12) % 12;
                if (std::find(pcs.begin(), pcs.end(), pc) != pcs.end()) return j;
            }
        return idx;
    }

    int SnapToPc(const PitchSpace& sp, int idx, int pc) const {
        for (int d = 0; d < 7; ++d)
            for (int sgn : {-1, 1}) {
                const int j = idx + sgn * d;
                if (j < 0 || j >= static_cast<int>(sp.notes.size())) continue;
                if (((sp.notes[static_cast<std::size_t>(j)] - spec_.tonic) % 12 + 12) % 12 == pc) return j;
            }
        return idx;
    }

    /// A melody for `bars` bars from `startBeat`: phrases of four bars built from a two-bar motif
    /// (rhythm and contour), its repetition as a sequence, and a cadence.
    std::vector<NoteEvent> MakeMelody(const Section& s, double density, int center) {
        // At 150 bpm a sixteenth lasts 0.1 s; from there on, Cell avoids runs of them.
        const bool fast = spec_.bpm >= 150;
        const PitchSpace sp = Space(center - 10, center + 12);
        std::vector<NoteEvent> out;
        // Shared by every phrase: r1 drives the first and third bars and r2 the second, so the
        // melody has a rhythm to recognise. Only the closing bar draws its rhythm anew in each
        // phrase.
        std::vector<double> r1 = BarRhythm(density, fast, false);
        std::vector<double> r2 = BarRhythm(density, fast, false);
        std::vector<int> motif;  // scale-index steps of the motif's first bar
        int idx = sp.Nearest(center);
        // Sections shorter than four bars still get one phrase, which the next lines shorten to
        // the bars available. Eight bars give two phrases.
        const int phrases = std::max(1, s.bars / 4);
        for (int ph = 0; ph < phrases; ++ph) {
            const bool answer = ph % 2 == 1;
            const int barsInPhrase = std::min(4, s.bars - ph * 4);
            for (int b = 0; b < barsInPhrase; ++b) {
                const bool cadenceBar = b == barsInPhrase - 1;
                std::vector<double> rhythm;
                if (b == 0 || b == 2) rhythm = r1;
                else if (b == 1) rhythm = r2;
                else rhythm = BarRhythm(density * 0.6, fast, true);
                // In every second phrase, the third bar has an even chance of leaving the motif's
                // rhythm for a new one.
                if (b == 2 && answer && rng_.Chance(0.5)) rhythm = BarRhythm(density, fast, false);
                const double barBeat = s.startBeat + (ph * 4 + b) * Bpb();
                const Chord ch = ChordAt(barBeat);
                // Where the bar's notes sit: the motif's contour moved to the current chord.
                int k = 0;
                for (double rb : rhythm) {
                    int step;
                    // The motif's steps are replayed in the third bar and in the first bar of
                    // later phrases. Since they are steps and not pitches, the contour restarts
                    // from wherever the line is now. A new rhythm may have more notes than the
                    // motif, and the extra ones draw fresh steps.
                    if ((b == 2 || (b == 0 && ph > 0)) && k < static_cast<int>(motif.size())) {
                        step = motif[static_cast<std::size_t>(k)];
                    } else {
                        const double progress = (b * Bpb() + rb) / (barsInPhrase * Bpb());
                        // Shapes each phrase as an arch. In four bars of 4/4 the turn comes after
                        // 8.8 of the 16 beats: before it a single step up weighs 0.372 against
                        // 0.228 down, after it 0.216 against 0.384.
                        const double up = progress < 0.55 ? 0.62 : 0.36;
                        static constexpr int kSteps[] = {-3, -2, -1, 0, 1, 2, 3};
                        const double w[] = {0.05, 0.15, 0.3 * (1 - up) * 2, 0.08, 0.3 * up * 2, 0.15, 0.05};
                        step = kSteps[rng_.Weighted(w)];
                        // Recorded only in the very first bar, before clamping and snapping, so
                        // replays repeat the intended contour and not the corrected one.
                        if (b == 0 && ph == 0) motif.push_back(step);
                    }
                    // Keeps the index valid for the lookups that follow.
                    idx = std::clamp(idx + step, 0, static_cast<int>(sp.notes.size()) - 1);
                    // Pull back towards the centre so the line does not drift away.
                    if (sp.notes[static_cast<std::size_t>(idx)] > center + 9) idx -= 2;
                    if (sp.notes[static_cast<std::size_t>(idx)] < center - 8) idx += 2;
                    // The pull of two steps may itself pass the end of a short list, so the index
                    // is clamped a second time.
                    idx = std::clamp(idx, 0, static_cast<int>(sp.notes.size()) - 1);
                    // Strong notes lie on beats 0 and 2, or on any whole beat in 3/4. They are
                    // snapped to the chord and played louder, while notes between them may be
                    // passing tones. The test uses the unswung position.
                    const bool strong = std::fabs(rb - std::round(rb)) < 1e-9 && (static_cast<int>(rb) % 2 == 0 || Bpb() == 3);
                    if (strong) idx = SnapToChord(sp, idx, ch);
                    const bool lastOfPhrase = cadenceBar && &rb == &rhythm.back();
                    if (lastOfPhrase) idx = SnapToPc(sp, idx, answer ? (c_.minor ? 0 : 0) : 7);
                    // Length stays 0 here because it depends on the next onset, which is not known
                    // yet; the loop at the end fills it in.
                    out.push_back({Swung(barBeat + rb), 0, sp.notes[static_cast<std::size_t>(idx)],
                                   0.72f + 0.18f * (strong ? 1.f : 0.f) + static_cast<float>(rng_.Range(-0.05, 0.05)), tMelody_});
                    ++k;
                }
            }
        }
        // Lengths: legato up to the next onset, held notes at phrase ends.
        for (std::size_t i = 0; i < out.size(); ++i) {
            // The last note reaches to the section's end, still limited to three beats by the cap
            // below.
            const double next = i + 1 < out.size() ? out[i + 1].beat : s.endBeat;
            double len = next - out[i].beat;
            len = std::min(len, 3.0);
            // Longer notes leave a fixed gap of 0.1 beat before the next one. For short notes that
            // gap would take too much, so they keep 85% instead: a sixteenth of 0.25 sounds for
            // 0.2125.
            out[i].length = len > 0.5 ? len - 0.1 : len * 0.85;
        }
        return out;
    }

    /// A repetition of an earlier melody moved to this section, with a few notes varied.
    std::vector<NoteEvent> Repeat(const std::vector<NoteEvent>& earlier, double fromBeat, double toBeat, double endBeat, bool vary) {
        std::vector<NoteEvent> out;
        // Much wider than any one melody's register, so a varied note can step past the range the
        // line was written in.
        const PitchSpace sp = Space(40, 100);
        for (const auto& n : earlier) {
            NoteEvent e = n;
            // Shifts by whole sections, so positions within the bar survive, including swing that
            // was already applied.
            e.beat = n.beat - fromBeat + toBeat;
            // Notes beyond the new section are dropped before any random draw is made for them.
            if (e.beat >= endBeat - 1e-9) continue;
            if (vary && rng_.Chance(0.18)) {
                // Steps to a scale neighbour and then snaps to the chord now sounding. The snap
                // can lead back to the original pitch: over a C chord, an E stepped down to D
                // returns to E.
                int idx = sp.Nearest(e.pitch) + (rng_.Chance(0.5) ? 1 : -1);
                idx = SnapToChord(sp, std::clamp(idx, 0, static_cast<int>(sp.notes.size()) - 1), ChordAt(e.beat));
                e.pitch = sp.notes[static_cast<std::size_t>(idx)];
            }
            out.push_back(e);
        }
        return out;
    }

    // ---- arrangement of one section ----

    void ArrangeSection(int index) {
        const Section& s = c_.sections[static_cast<std::size_t>(index)];
        const bool quiet = s.kind == SectionKind::Intro || s.kind == SectionKind::Break || s.kind == SectionKind::Outro;
        // Choruses sit five semitones higher. With tonic 60 and an octave offset of 1, verses
        // centre on 72 and choruses on 77.
        const int melodyCenter = spec_.tonic + 12 * def_.melodyOctave + (s.kind == SectionKind::Chorus ? 5 : 0);

        // Melody: verses and choruses; breaks carry a sparse variation; intro and outro none.
        if (s.kind == SectionKind::Verse || s.kind == SectionKind::Chorus || s.kind == SectionKind::PreChorus ||
            s.kind == SectionKind::Break) {
            const double density = def_.melodyDensity * (s.kind == SectionKind::Chorus ? 1.15 : s.kind == SectionKind::Break ? 0.5 : 0.9);
            std::vector<NoteEvent> mel;
            auto found = melodies_.find(s.kind);
            // Breaks write a new melody each time; other kinds reuse the first one made for their
            // kind.
            if (found != melodies_.end() && s.kind != SectionKind::Break) {
                // Start of the bar that holds the first remembered note, not the note itself, so a
                // melody that enters half a beat late keeps its late entry when moved.
                const double from = found->second.empty() ? 0 : std::floor(found->second.front().beat / Bpb()) * Bpb();
                // Only verses are varied; a returning chorus or pre-chorus is repeated note for
                // note.
                mel = Repeat(found->second, from, s.startBeat, s.endBeat, s.kind == SectionKind::Verse);
                // A chorus longer than the one remembered repeats it again.
                const double lenBeats = s.endBeat - s.startBeat;
                const double rememberedBeats = found->second.empty() ? lenBeats : (found->second.back().beat - from) + 1;
                if (rememberedBeats + 1 < lenBeats && !found->second.empty()) {
                    // Rounds the remembered length up to whole four-bar phrases, so 29 beats of
                    // 4/4 become 32. In a section as long as the original, that lands on its end
                    // and Repeat drops every added note; only a longer section gains any.
                    const double period = std::ceil(rememberedBeats / (4.0 * Bpb())) * 4.0 * Bpb();
                    auto more = Repeat(found->second, from, s.startBeat + period, s.endBeat, true);
                    mel.insert(mel.end(), more.begin(), more.end());
                }
            } else {
                mel = MakeMelody(s, density, melodyCenter);
                // Stored before the loop below softens break notes, so the remembered velocities
                // stay unscaled.
                melodies_[s.kind] = mel;
            }
            for (auto& n : mel) {
                n.track = tMelody_;
                if (s.kind == SectionKind::Break) n.velocity *= 0.8f;
                c_.notes.push_back(n);
            }
        }

        // Carried from bar to bar so that each chord is voiced near the one before it. It starts
        // empty in each section, which lets every section begin close to the centre again.
        std::vector<int> voicing;
        for (int b = 0; b < s.bars; ++b) {
            const double bar = s.startBeat + b * Bpb();
            const Chord ch = ChordAt(bar);
            const bool chordStart = b % def_.barsPerChord == 0;
            voicing = Voice(ch, spec_.tonic, spec_.tonic + 4, voicing);
            const bool lastBar = b == s.bars - 1;

            if (tPad_ >= 0 && chordStart) {
                // Held for the chord's full span but cut at the section's end, less a small gap so
                // the next chord is a new attack. Two bars of 4/4 give 7.95 beats.
                const double len = std::min(def_.barsPerChord, s.bars - b) * Bpb() - 0.05;
                for (int p : voicing) Note(tPad_, bar, len, p, s.kind == SectionKind::Chorus ? 0.8f : 0.65f);
            }
            if (tComp_ >= 0 && s.kind != SectionKind::Intro && s.kind != SectionKind::Outro) Comp(bar, ch, voicing, s, lastBar);
            // The arp leaves after two bars of an outro, the same point at which Drums stops.
            if (tArp_ >= 0 && (s.kind != SectionKind::Outro || b < 2)) Arp(bar, voicing, s);
            // The bass is held back for the first half of intros and breaks, so its entry lifts
            // the second half.
            if (!(s.kind == SectionKind::Intro && b < s.bars / 2) && !(s.kind == SectionKind::Break && b < s.bars / 2))
                Bass(bar, ch, s, lastBar);
            // The counter line is saved for choruses, later verses and the outro, which leaves the
            // first verse thinner than its repeat.
            if (tCounter_ >= 0 && (s.kind == SectionKind::Chorus || (s.kind == SectionKind::Verse && s.instance > 0) ||
                                   s.kind == SectionKind::Outro))
                Counter(bar, ch, s);
            Drums(bar, b, s, index);
        }
        (void)quiet;
        // The song's final chord rings out.
        if (index == static_cast<int>(c_.sections.size()) - 1) {
            // Adds one more tonic chord over the last bar, voiced near the previous one, on top of
            // what the bar already plays.
            const double endBar = s.endBeat;
            const Chord ch = {0, c_.minor ? m : M};
            voicing = Voice(ch, spec_.tonic, spec_.tonic + 4, voicing);
            // Uses the pad if the style has one, otherwise the comp, otherwise the arp. If none
            // exists the index is -1 and Note discards the chord.
            const int t = tPad_ >= 0 ? tPad_ : tComp_ >= 0 ? tComp_ : tArp_;
            for (int p : voicing) Note(t, endBar - Bpb(), Bpb() - 0.05, p, 0.6f);
        }
    }

    void Comp(double bar, const Chord& ch, const std::vector<int>& v, const Section& s, bool lastBar) {
        const float e = s.energy;
        // Plays the whole voicing at once, with swing applied to the position relative to the
        // song. A power guitar sounds an octave lower than the voicing.
        auto stab = [&](double at, double len, float vel) {
            for (int p : v) Note(tComp_, Swung(bar + at), len, p + (def_.comp == Instrument::PowerGuitar ? -12 : 0), vel);
        };
        switch (def_.compStyle) {
            case CompStyle::None: break;
            case CompStyle::PopStabs:
                // Syncopated hits on 0, 1.5 and 2.5, with one more at 3.5 in choruses. These
                // positions fill four beats, so other meters get a single chord per bar.
                if (Bpb() == 4) {
                    stab(0, 0.9, 0.6f + 0.2f * e);
                    stab(1.5, 0.4, 0.5f + 0.2f * e);
                    stab(2.5, 0.4, 0.5f + 0.2f * e);
                    if (e > 0.8f) stab(3.5, 0.4, 0.55f);
                } else {
                    stab(0, 0.9, 0.7f);
                }
                break;
            case CompStyle::Offbeat:
                for (int beat = 0; beat < Bpb(); ++beat) stab(beat + 0.5, 0.3, 0.45f + 0.2f * e);
                break;
            case CompStyle::PowerChords: {
                // Root, fifth and octave: eighths in verses, big held hits in choruses.
                const int root = spec_.tonic + ch.root - 12 + (spec_.tonic + ch.root - 12 < 40 ? 12 : 0);
                // Ignores the voicing and builds its own root, fifth and octave. Without a third,
                // the same shape fits major and minor chords. The root above is raised an octave
                // if it falls below 40.
                auto power = [&](double at, double len, float vel) {
                    Note(tComp_, bar + at, len, root, vel);
                    Note(tComp_, bar + at, len, root + 7, vel * 0.9f);
                    Note(tComp_, bar + at, len, root + 12, vel * 0.8f);
                };
                if (s.kind == SectionKind::Chorus) {
                    for (int k = 0; k < Bpb() * 2; ++k) power(k * 0.5, k % 4 == 0 ? 0.45 : 0.3, k % 2 == 0 ? 0.85f : 0.65f);
                } else if (s.kind == SectionKind::Break) {
                    power(0, Bpb() - 0.1, 0.6f);
                } else {
                    // Short strokes of 0.18 beat keep the riff choked, in contrast to the longer
                    // ones of the chorus.
                    for (int k = 0; k < Bpb() * 2; ++k) power(k * 0.5, 0.18, k % 2 == 0 ? 0.75f : 0.55f);
                }
                break;
            }
            case CompStyle::Funk: {
                // Sixteenth positions, so 2, 6, 7, 10 and 14 are beats 0.5, 1.5, 1.75, 2.5 and
                // 3.5; the downbeat is left to the bass. In three beats the limit is 12 and the
                // last one is skipped.
                static constexpr int kSteps[] = {2, 6, 7, 10, 14};
                for (int st : kSteps)
                    if (st < Bpb() * 4) stab(st * 0.25, 0.15, st == 2 || st == 10 ? 0.75f : 0.55f);
                break;
            }
            case CompStyle::Broken: {
                // Picked chords: root, then the upper notes in eighths.
                for (int k = 0; k < Bpb() * 2; ++k) {
                    // The bar opens on the lowest voice an octave down, then cycles through the
                    // voicing in eighths. The 0.9-beat length makes neighbouring notes overlap
                    // like ringing strings.
                    const int p = k == 0 ? v.front() - 12 : v[static_cast<std::size_t>(k % static_cast<int>(v.size()))];
                    Note(tComp_, bar + k * 0.5, 0.9, p, k == 0 ? 0.75f : 0.55f);
                }
                break;
            }
            case CompStyle::Waltz:
                // Starts at beat 1 because the waltz bass plays the downbeat, giving the
                // low-high-high pattern.
                for (int beat = 1; beat < Bpb(); ++beat) stab(beat, 0.6, 0.5f + 0.15f * e);
                break;
            case CompStyle::Sustain:
                // One chord held through the bar, in verses and choruses only; choruses in 4/4
                // restrike it at 2.5.
                if (s.kind == SectionKind::Chorus || s.kind == SectionKind::Verse) stab(0, Bpb() - 0.1, 0.5f + 0.15f * e);
                if (s.kind == SectionKind::Chorus && Bpb() == 4) stab(2.5, 1.4, 0.45f);
                break;
            case CompStyle::ChipArp: break;
        }
        (void)lastBar;
    }

    void Arp(double bar, const std::vector<int>& v, const Section& s) {
        // In breaks only piano-led styles and those without a comp pattern keep their arp.
        if (s.kind == SectionKind::Break && def_.compStyle != CompStyle::None && def_.melody != Instrument::Piano) return;
        // Doubles the voicing an octave up to get two octaves of tones. Sorting is needed because
        // a wide voicing, such as one with a ninth, overlaps its own copy.
        std::vector<int> tones = v;
        for (int p : v) tones.push_back(p + 12);
        std::sort(tones.begin(), tones.end());
        const bool ballad = def_.arp == Instrument::Piano;
        const double rate = ballad ? 2 : (s.energy < 0.5f ? def_.arpRate / 2 : def_.arpRate);
        const int steps = static_cast<int>(Bpb() * rate);
        for (int k = 0; k < steps; ++k) {
            int p;
            if (ballad) {
                // Broken chord: root low, then up through the voicing and back.
                static constexpr int kOrder[] = {0, 2, 4, 3, 1, 3, 4, 2};
                // The first note is the lowest voice an octave down. The modulo keeps the fixed
                // order within the list whatever the chord size.
                p = k == 0 ? v.front() - 12 : tones[static_cast<std::size_t>(kOrder[k % 8] % static_cast<int>(tones.size()))];
            } else {
                const int n = static_cast<int>(tones.size());
                // Runs up and back without repeating the top or bottom note. Six tones give a
                // cycle of 10: k = 5 is the top, k = 6 maps to index 10 - 6 = 4, and k = 10 is the
                // bottom again.
                const int cycle = 2 * n - 2;
                const int pos = k % cycle;
                p = tones[static_cast<std::size_t>(pos < n ? pos : cycle - pos)];
            }
            const double at = bar + k / rate;
            // Notes on whole beats are accented. The cast rate is the divisor here, so it must not
            // fall below 1.
            const float vel = (k % static_cast<int>(rate) == 0 ? 0.7f : 0.52f) * (s.kind == SectionKind::Break ? 0.8f : 1.f);
            // Ballad notes last 1.2 beats and overlap, as with a held pedal. Other arps sound for
            // 80% of their step: at rate 4 that is 0.2 of 0.25 beat.
            Note(tArp_, Swung(at), ballad ? 1.2 : 0.5 / rate * 1.6, p + (def_.arp == Instrument::ChipPulse ? 12 : 0), vel);
        }
    }

    void Counter(double bar, const Chord& ch, const Section& s) {
        // A slower line of chord tones above the voicing: half notes (whole in 3/4).
        const PitchSpace sp = Space(spec_.tonic + 2, spec_.tonic + 21);
        // A reference to the member, so each assignment below carries over to the next bar.
        int& last = counterLast_;
        const int per = Bpb() == 3 ? 3 : 2;
        for (int beat = 0; beat < Bpb(); beat += per) {
            int idx = last < 0 ? sp.Nearest(spec_.tonic + 12) : sp.Nearest(last);
            // Moves one scale step up or down before snapping to the chord, which encourages the
            // line to move rather than hold one pitch. The clamp keeps it inside the register at
            // either end.
            idx = std::clamp(idx + (rng_.Chance(0.5) ? 1 : -1), 0, static_cast<int>(sp.notes.size()) - 1);
            idx = SnapToChord(sp, idx, ch);
            last = sp.notes[static_cast<std::size_t>(idx)];
            Note(tCounter_, bar + beat, per - 0.1, last, s.kind == SectionKind::Chorus ? 0.65f : 0.5f);
        }
    }

    void Bass(double bar, const Chord& ch, const Section& s, bool lastBar) {
        // The loops below fold the root into 33..47. That window is wider than an octave, so a
        // root raised by the first loop cannot be lowered again by the second. With tonic 60, a
        // chord on 7 stays at 43; with tonic 50, the tonic chord goes from 26 to 38.
        int root = spec_.tonic + ch.root - 24;
        while (root < 33) root += 12;
        while (root > 47) root -= 12;
        const int fifth = root + 7;
        const float e = s.energy;
        auto n = [&](double at, double len, int p, float vel) { Note(tBass_, Swung(bar + at), len, p, vel); };
        const int bpb = Bpb();
        switch (def_.bassStyle) {
            case BassStyle::Eighths:
                // The last eighth of a section jumps to the fifth as a lead into the next one.
                for (int k = 0; k < bpb * 2; ++k) n(k * 0.5, 0.42, root + (k == bpb * 2 - 1 && lastBar ? 7 : 0), k % 2 ? 0.62f : 0.8f);
                break;
            case BassStyle::Rock:
                // In 4/4 only the final eighth (k = 7) takes the fifth; a three-beat bar ends at k
                // = 5 and stays on the root.
                for (int k = 0; k < bpb * 2; ++k) n(k * 0.5, 0.45, (k >= 6 && k % 2 == 1) ? fifth : root, k % 2 ? 0.7f : 0.85f);
                break;
            case BassStyle::Octaves:
                for (int k = 0; k < bpb * 2; ++k) n(k * 0.5, 0.35, root + (k % 2) * 12, 0.75f);
                break;
            case BassStyle::Funk: {
                static constexpr int kSteps[] = {0, 3, 6, 8, 10, 11, 14};
                // Counts the notes played, not the steps: the fourth note, at step 8, jumps up an
                // octave and the sixth, at step 11, takes the fifth.
                int i = 0;
                for (int st : kSteps) {
                    if (st >= bpb * 4) continue;
                    const int p = i == 3 ? root + 12 : i == 5 ? fifth : root;
                    n(st * 0.25, 0.22, p, st % 4 == 0 ? 0.85f : 0.65f);
                    ++i;
                }
                break;
            }
            case BassStyle::Long:
                n(0, 1.4, root, 0.85f);
                n(1.5, 1.0, root, 0.7f);
                // The three notes start at 0, 1.5 and 2.75 and the last ends at 3.9, filling a
                // four-beat bar. The section's last bar ends on the fifth.
                n(2.75, 1.15, lastBar ? fifth : root, 0.75f);
                break;
            case BassStyle::Offbeat:
                for (int beat = 0; beat < bpb; ++beat) n(beat + 0.5, 0.4, root, 0.8f);
                // Choruses add the sixteenths on both sides of each off-beat; the beat itself
                // stays free for the kick.
                if (e >= 1.f)
                    for (int beat = 0; beat < bpb; ++beat) {
                        n(beat + 0.25, 0.2, root, 0.55f);
                        n(beat + 0.75, 0.2, root, 0.55f);
                    }
                break;
            case BassStyle::Rolling:
                for (int k = 0; k < bpb * 4; ++k)
                    if (k % 4 != 0) n(k * 0.25, 0.2, root, 0.6f);
                break;
            case BassStyle::Walking: {
                // The fourth note is a sixth above the root, or in a section's last bar a major
                // seventh, one semitone under the octave, for a stronger pull onward.
                const int tones[] = {root, root + (c_.minor ? 3 : 4), fifth, root + (lastBar ? 11 : 9)};
                for (int beat = 0; beat < bpb; ++beat) n(beat, 0.9, tones[beat % 4], beat == 0 ? 0.85f : 0.7f);
                break;
            }
            case BassStyle::RootFifth:
                if (bpb == 4) {
                    n(0, 1.9, root, 0.8f);
                    // The move to the fifth needs energy above 0.6, so among the section kinds
                    // only pre-choruses and choruses have it. The octave pickup below is for
                    // choruses alone.
                    n(2, 1.4, e > 0.6f ? fifth : root, 0.7f);
                    if (e > 0.9f) n(3.5, 0.45, root + 12, 0.6f);
                } else {
                    n(0, 2.9, root, 0.8f);
                }
                break;
            case BassStyle::Waltz:
                n(0, 0.9, root, 0.85f);
                if (e > 0.8f) n(2, 0.9, fifth, 0.6f);
                break;
            case BassStyle::Chip:
                for (int k = 0; k < bpb * 2; ++k) n(k * 0.5, 0.4, root + ((k % 2) ? 12 : 0), 0.8f);
                break;
            case BassStyle::Sub:
                n(0, bpb - 0.1, root, 0.85f);
                break;
        }
    }

    // ---- drums ----

    void Drums(double bar, int b, const Section& s, int sectionIndex) {
        // A chain of early returns decides the bar: outro end, quiet intro, quiet break, fill,
        // pre-chorus build, and only then the style's groove. The order counts, since an earlier
        // case takes the bar from a later one.
        const bool last = b == s.bars - 1;
        const Section* next = sectionIndex + 1 < static_cast<int>(c_.sections.size())
                                  ? &c_.sections[static_cast<std::size_t>(sectionIndex + 1)] : nullptr;
        // The last section has no successor, so the pointer is tested first.
        const bool intoChorus = next && (next->kind == SectionKind::Chorus);
        const SectionKind k = s.kind;
        const float e = s.energy;
        const int bpb = Bpb();
        auto hit = [&](Drum d, double at, float vel) { Hit(d, Swung(bar + at), vel); };

        // A crash marks the first beat of every chorus and of the section after a fill.
        if (b == 0 && (k == SectionKind::Chorus || (k == SectionKind::Verse && s.instance > 0) || k == SectionKind::Outro) &&
            def_.drumStyle != DrumStyle::None) {
            // Placed ahead of the early returns below, so the accent sounds whatever pattern the
            // bar goes on to play.
            hit(def_.drumStyle == DrumStyle::Chip ? Drum::ChipSnare : Drum::Crash, 0, 0.85f);
        }
        if (k == SectionKind::PreChorus && b == 0 && (def_.drumStyle == DrumStyle::FourFloor || def_.drumStyle == DrumStyle::Hardcore ||
                                                        def_.drumStyle == DrumStyle::Breakbeat || def_.drumStyle == DrumStyle::Backbeat))
            hit(Drum::Riser, 0, 0.7f);
        // Drums fall silent after two bars of an outro, leaving the rest to the sustained parts.
        if (k == SectionKind::Outro && b >= 2) return;
        if (k == SectionKind::Intro && b < s.bars / 2 && def_.drumStyle != DrumStyle::Chip) {
            // Intros start with a pulse only.
            if (def_.drumStyle != DrumStyle::Ballad && def_.drumStyle != DrumStyle::Orchestral)
                for (int beat = 0; beat < bpb; ++beat) hit(Drum::HatClosed, beat + 0.5, 0.35f);
            // A timpani stroke every second bar is the orchestral intro's only pulse.
            if (def_.drumStyle == DrumStyle::Orchestral && b % 2 == 0) hit(Drum::Timpani, 0, 0.55f);
            return;
        }
        // Everything but the break's last two bars is sparse. In a four-bar break, bars 0 and 1
        // are thin, bar 2 plays the full groove and bar 3 is the fill.
        if (k == SectionKind::Break && b < s.bars - 2) {
            if (def_.drumStyle == DrumStyle::Breakbeat || def_.drumStyle == DrumStyle::Glitch) {
                hit(Drum::Kick, 0, 0.6f);
                hit(Drum::Snare, 2, 0.5f);  // half time
                for (int beat = 0; beat < bpb; ++beat) hit(Drum::HatClosed, beat + 0.5, 0.3f);
            } else if (def_.drumStyle == DrumStyle::Orchestral) {
                if (b % 2 == 0) hit(Drum::Timpani, 0, 0.5f);
            } else if (def_.drumStyle != DrumStyle::Ballad && def_.drumStyle != DrumStyle::Waltz) {
                hit(Drum::Kick, 0, 0.5f);
            }
            return;
        }
        // Comes before the pre-chorus build, so the last bar of a pre-chorus that leads into a
        // chorus is a fill and not a fourth bar of snare roll.
        if (last && (intoChorus || k == SectionKind::Break) && k != SectionKind::Outro) {
            Fill(bar, s);
            return;
        }
        if (k == SectionKind::PreChorus) {
            // Build: the snare doubles its rate every bar.
            const int rate = std::min(4, 1 << std::min(2, b));
            // The rate per beat is 1, 2, then 4 from the third bar on, and each bar also gets
            // louder. In the third bar the four strokes of a beat rise from 0.6 to 0.75.
            for (int beat = 0; beat < bpb; ++beat) {
                hit(def_.drumStyle == DrumStyle::Chip ? Drum::ChipKick : Drum::Kick, beat, 0.8f);
                for (int r = 0; r < rate; ++r)
                    hit(def_.drumStyle == DrumStyle::Chip ? Drum::ChipSnare : Drum::Snare, beat + static_cast<double>(r) / rate,
                        0.4f + 0.1f * b + 0.05f * r);
            }
            return;
        }

        // Patterns that loop to bpb or test for four beats fit other meters too. Those with fixed
        // positions on beat 3, such as Rock and Breakbeat, assume a four-beat bar.
        switch (def_.drumStyle) {
            case DrumStyle::None: break;
            case DrumStyle::FourFloor:
                for (int beat = 0; beat < bpb; ++beat) {
                    hit(Drum::Kick, beat, 0.95f);
                    // Trance choruses swap the closed off-beat hat for an open one, the brightest
                    // change between its sections.
                    hit(spec_.style == Style::Trance && e >= 1.f ? Drum::HatOpen : Drum::HatClosed, beat + 0.5, 0.55f);
                    if (e >= 1.f) {
                        hit(Drum::HatClosed, beat + 0.25, 0.3f);
                        hit(Drum::HatClosed, beat + 0.75, 0.3f);
                    }
                }
                hit(Drum::Clap, 1, 0.8f);
                // Guarded because beat 3 of a three-beat bar would already be the next bar's
                // downbeat.
                if (bpb == 4) hit(Drum::Clap, 3, 0.8f);
                if (spec_.style == Style::Funk) hit(Drum::Snare, 3.75, 0.35f);
                break;
            case DrumStyle::Backbeat:
                hit(Drum::Kick, 0, 0.95f);
                hit(Drum::Kick, 2, 0.85f);
                if (e >= 1.f) hit(Drum::Kick, 2.5, 0.6f);
                hit(Drum::Snare, 1, 0.85f);
                hit(Drum::Snare, 3, 0.85f);
                for (int k8 = 0; k8 < 8; ++k8) hit(Drum::HatClosed, k8 * 0.5, k8 % 2 ? 0.35f : 0.5f);
                break;
            case DrumStyle::Rock:
                hit(Drum::Kick, 0, 0.95f);
                hit(Drum::Kick, 1.75, 0.7f);
                hit(Drum::Kick, 2, 0.9f);
                if (e >= 1.f) hit(Drum::Kick, 2.5, 0.7f);
                hit(Drum::Snare, 1, 0.9f);
                hit(Drum::Snare, 3, 0.9f);
                // Choruses move the eighths from the hat to the ride, with the same accents.
                for (int k8 = 0; k8 < 8; ++k8) hit(e >= 1.f ? Drum::Ride : Drum::HatClosed, k8 * 0.5, k8 % 2 ? 0.4f : 0.6f);
                break;
            case DrumStyle::Breakbeat:
                hit(Drum::Kick, 0, 0.95f);
                hit(Drum::Kick, 2.5, 0.85f);
                // An extra kick in every odd bar turns the beat into a two-bar pattern.
                if (b % 2 == 1) hit(Drum::Kick, 1.75, 0.6f);
                hit(Drum::Snare, 1, 0.9f);
                hit(Drum::Snare, 3, 0.9f);
                hit(Drum::Snare, 3.75, 0.3f);
                for (int k16 = 0; k16 < 16; ++k16) {
                    // Outside choruses the odd sixteenths are skipped, which leaves plain eighths.
                    if (e < 1.f && k16 % 2) continue;
                    hit(Drum::HatClosed, k16 * 0.25, k16 % 4 == 2 ? 0.5f : 0.3f);
                }
                break;
            case DrumStyle::Chip:
                hit(Drum::ChipKick, 0, 0.9f);
                hit(Drum::ChipKick, 2.5, 0.8f);
                hit(Drum::ChipSnare, 1, 0.8f);
                hit(Drum::ChipSnare, 3, 0.8f);
                for (int k8 = 0; k8 < 8; ++k8) hit(Drum::ChipHat, k8 * 0.5, 0.6f);
                break;
            case DrumStyle::Ballad:
                // The first verse gets only a shaker on beats 1 and 3, so the kit's entry later is
                // heard as growth.
                if (k == SectionKind::Verse && s.instance == 0) {
                    hit(Drum::Shaker, 1, 0.35f);
                    hit(Drum::Shaker, 3, 0.35f);
                    break;
                }
                hit(Drum::Kick, 0, 0.75f);
                if (bpb == 4) hit(Drum::Kick, 2.5, 0.55f);
                hit(k == SectionKind::Chorus ? Drum::Snare : Drum::Rim, bpb == 4 ? 1 : 1, 0.6f);
                if (bpb == 4) hit(k == SectionKind::Chorus ? Drum::Snare : Drum::Rim, 3, 0.6f);
                for (int beat = 0; beat < bpb; ++beat) hit(Drum::HatClosed, beat + 0.5, 0.25f);
                break;
            case DrumStyle::Orchestral:
                hit(Drum::Timpani, 0, 0.8f);
                if (bpb == 4) hit(Drum::Timpani, 2, 0.6f);
                if (e >= 1.f) {
                    hit(Drum::Kick, 0, 0.8f);
                    hit(Drum::Snare, 1, 0.6f);
                    if (bpb == 4) hit(Drum::Kick, 2, 0.7f), hit(Drum::Snare, 3, 0.6f);
                    // Counted back from the bar's end, so the pickup leads into the next downbeat
                    // in any meter.
                    hit(Drum::Snare, bpb - 0.25, 0.35f);
                } else if (k == SectionKind::Verse) {
                    hit(Drum::Snare, 1.5, 0.3f);
                    hit(Drum::Snare, bpb - 0.5, 0.35f);
                }
                break;
            case DrumStyle::Hardcore:
                for (int beat = 0; beat < bpb; ++beat) {
                    hit(Drum::Kick808, beat, 1.f);
                    hit(Drum::HatOpen, beat + 0.5, 0.5f);
                    if (e >= 1.f) hit(Drum::HatClosed, beat + 0.25, 0.3f), hit(Drum::HatClosed, beat + 0.75, 0.3f);
                }
                hit(Drum::Clap, 1, 0.8f);
                hit(Drum::Clap, 3, 0.8f);
                break;
            case DrumStyle::Swing:
                hit(Drum::Kick, 0, 0.8f);
                hit(Drum::Kick, 2.5, 0.6f);
                hit(Drum::Rim, 1, 0.7f);
                hit(Drum::Snare, 3, 0.55f);
                for (int beat = 0; beat < bpb; ++beat) {
                    hit(Drum::Ride, beat, 0.45f);
                    // The half-beat hat is moved to two thirds of the beat by Swung, which gives
                    // the ride and hat their shuffle.
                    hit(Drum::HatClosed, beat + 0.5, 0.3f);
                }
                break;
            case DrumStyle::Waltz:
                hit(Drum::Kick, 0, 0.7f);
                hit(Drum::Rim, 1, 0.4f);
                hit(Drum::Rim, 2, 0.4f);
                if (e >= 1.f) hit(Drum::HatClosed, 1.5, 0.3f), hit(Drum::HatClosed, 2.5, 0.3f);
                break;
            case DrumStyle::Folk:
                hit(Drum::Kick, 0, 0.8f);
                if (bpb == 4) hit(Drum::Kick, 2, 0.7f);
                hit(Drum::Snare, 1, 0.55f);
                if (bpb == 4) hit(Drum::Snare, 3, 0.55f);
                for (int k16 = 0; k16 < bpb * 4; ++k16) hit(Drum::Shaker, k16 * 0.25, k16 % 2 ? 0.25f : 0.4f);
                break;
            case DrumStyle::Glitch: {
                static constexpr int kKick[] = {0, 3, 6, 10};
                // Sixteenth steps 0, 3, 6 and 10 put the kicks on beats 0, 0.75, 1.5 and 2.5.
                for (int st : kKick) hit(Drum::Kick, st * 0.25, 0.85f);
                hit(Drum::Snare, 1, 0.8f);
                hit(Drum::Snare, 3, 0.8f);
                for (int k16 = 0; k16 < 16; ++k16)
                    if (rng_.Chance(0.55)) hit(Drum::HatClosed, k16 * 0.25, static_cast<float>(rng_.Range(0.2, 0.55)));
                if (b % 2 == 1) hit(Drum::Rim, 3.5, 0.6f), hit(Drum::Rim, 3.75, 0.5f);
                break;
            }
        }
    }

    void Fill(double bar, const Section& s) {
        const int bpb = Bpb();
        // Unlike the helper in Drums, this one does not apply swing, so fills are played straight.
        auto hit = [&](Drum d, double at, float vel) { Hit(d, bar + at, vel); };
        const bool chip = def_.drumStyle == DrumStyle::Chip;
        const bool toms = def_.drumStyle == DrumStyle::Rock || def_.drumStyle == DrumStyle::Orchestral ||
                          def_.drumStyle == DrumStyle::Folk || def_.drumStyle == DrumStyle::Ballad || def_.drumStyle == DrumStyle::Waltz;
        hit(chip ? Drum::ChipKick : Drum::Kick, 0, 0.9f);
        if (bpb == 4) hit(chip ? Drum::ChipSnare : Drum::Snare, 1, 0.8f);
        const double fillStart = bpb - 2;
        // The roll covers the last two beats: eight sixteenths normally, four eighths from 165
        // bpm, where a sixteenth is only about 0.09 s long.
        const bool fast = spec_.bpm >= 165;
        const double step = fast ? 0.5 : 0.25;
        int k = 0;
        for (double at = fillStart; at < bpb - 1e-9; at += step, ++k) {
            Drum d = chip ? Drum::ChipSnare : Drum::Snare;
            // The roll travels down the kit: strokes 0 to 2 on the snare, 3 to 5 on the high tom
            // and the rest on the low one. A fast fill has four strokes and ends on the high tom.
            if (toms) d = k < 3 ? Drum::Snare : k < 6 ? Drum::TomHigh : Drum::TomLow;
            // Overrides the tom choice above, so orchestral fills alternate timpani and snare.
            if (def_.drumStyle == DrumStyle::Orchestral) d = k % 2 ? Drum::Snare : Drum::Timpani;
            // A steady crescendo, from 0.5 to 0.92 over eight strokes.
            hit(d, at, 0.5f + 0.06f * static_cast<float>(k));
        }
        // Starts together with the roll, two beats before the next section's downbeat.
        if (def_.drumStyle == DrumStyle::FourFloor || def_.drumStyle == DrumStyle::Hardcore)
            hit(Drum::ReverseCymbal, bpb - 2, 0.6f);
        (void)s;
    }
};

}  // namespace

// The builder is a temporary that dies at the end of this statement, so its reference to spec does
// not outlast the call. Throws std::logic_error if the style has no row in StyleOf.
Composition Compose(const SongSpec& spec) { return Builder(spec).Build(); }

// Returns string literals, which stay valid for the whole run and must not be freed. A style
// without a case yields a placeholder here, whereas StyleOf throws, so a new style needs an entry
// in both.
const char* StyleName(Style style) {
    switch (style) {
        case Style::PianoBallad: return "piano ballad";
        case Style::SynthPop: return "synth pop";
        case Style::DrumAndBass: return "drum and bass";
        case Style::Chiptune: return "chiptune";
        case Style::Orchestral: return "orchestral";
        case Style::Rock: return "rock";
        case Style::Trance: return "trance";
        case Style::Funk: return "funk";
        case Style::LoFi: return "lo-fi jazz";
        case Style::Waltz: return "waltz";
        case Style::Hardcore: return "hardcore";
        case Style::Synthwave: return "synthwave";
        case Style::Folk: return "folk";
        case Style::Glitch: return "glitch";
    }
    return "?";
}

}  // namespace contentgen
