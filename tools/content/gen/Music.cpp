/*
 * Converts between beats and milliseconds across tempo changes and flattens a composition into one
 * sorted list of onsets. Tempo segments are kept in rising beat order, which the lookups depend
 * on. CollectOnsets maps track roles and drums to onset sources, drops whatever maps to Other, and
 * tags the rest with a section index.
 */
#include "Music.h"

#include <algorithm>
#include <stdexcept>

namespace contentgen {

TempoMap::TempoMap(double leadInMs, double bpm, int beatsPerBar) {
    segments_.push_back({0.0, leadInMs, bpm, beatsPerBar});
}

void TempoMap::Change(double beat, double bpm, int beatsPerBar) {
    const TempoSegment& last = segments_.back();
    if (beat <= last.beat) throw std::logic_error("tempo changes must move forward");
    // The start time follows from the previous segment, so earlier beats keep their times. With a
    // lead-in of 1000 ms at 120 bpm, a change at beat 8 lands at 1000 + 8 * 500 = 5000 ms.
    const double ms = last.ms + (beat - last.beat) * 60000.0 / last.bpm;
    segments_.push_back({beat, ms, bpm, beatsPerBar});
}

// Uses the last segment that starts at or before the beat. Beats before 0 fall back to the first
// segment and are extrapolated at its tempo, so they land inside the lead-in or before it.
double TempoMap::MsAt(double beat) const {
    const TempoSegment* seg = &segments_.front();
    for (const auto& s : segments_)
        if (s.beat <= beat) seg = &s;
    return seg->ms + (beat - seg->beat) * 60000.0 / seg->bpm;
}

// Inverse of MsAt; it searches by ms, which rises with beat as long as every bpm is positive.
double TempoMap::BeatAt(double ms) const {
    const TempoSegment* seg = &segments_.front();
    for (const auto& s : segments_)
        if (s.ms <= ms) seg = &s;
    return seg->beat + (ms - seg->ms) * seg->bpm / 60000.0;
}

double TempoMap::BpmAt(double beat) const {
    double bpm = segments_.front().bpm;
    for (const auto& s : segments_)
        if (s.beat <= beat) bpm = s.bpm;
    return bpm;
}

// Render sizes its buffers from this, so the 2.5 seconds are the room left for release and reverb.
double Composition::LengthSeconds() const { return tempo.MsAt(endBeat) / 1000.0 + 2.5; }

// The pointer refers into `sections` and is valid only while that vector is unchanged; it is null
// when the kind does not occur.
const Section* Composition::FirstOf(SectionKind kind) const {
    for (const auto& s : sections)
        if (s.kind == kind) return &s;
    return nullptr;
}

static OnsetSource SourceOf(Role role) {
    switch (role) {
        case Role::Melody: return OnsetSource::Melody;
        case Role::Counter: return OnsetSource::Counter;
        case Role::Chords: return OnsetSource::Chord;
        case Role::Arp: return OnsetSource::Arp;
        case Role::Bass: return OnsetSource::Bass;
        // Pads map to Other, which keeps them out of the onset list.
        case Role::Pad: return OnsetSource::Other;
    }
    return OnsetSource::Other;
}

static OnsetSource SourceOf(Drum d) {
    switch (d) {
        case Drum::Kick: case Drum::Kick808: case Drum::ChipKick: return OnsetSource::Kick;
        case Drum::Snare: case Drum::Clap: case Drum::ChipSnare: case Drum::Rim: return OnsetSource::Snare;
        case Drum::HatClosed: case Drum::HatOpen: case Drum::Ride: case Drum::Shaker: case Drum::ChipHat:
            return OnsetSource::Hat;
        case Drum::Crash: return OnsetSource::Crash;
        case Drum::TomLow: case Drum::TomHigh: case Drum::Timpani: return OnsetSource::Tom;
        case Drum::Riser: case Drum::ReverseCymbal: return OnsetSource::Other;
    }
    return OnsetSource::Other;
}

std::vector<Onset> CollectOnsets(const Composition& c) {
    std::vector<Onset> out;
    auto sectionOf = [&](double beat) {
        int idx = 0;
        // The last match wins, so sections must be in order of startBeat. The small tolerance
        // keeps a beat that rounding left just under a boundary in the new section; a beat before
        // every section gets index 0.
        for (std::size_t i = 0; i < c.sections.size(); ++i)
            if (c.sections[i].startBeat <= beat + 1e-9) idx = static_cast<int>(i);
        return idx;
    };
    for (const auto& n : c.notes) {
        // The track number is used as an index unchecked, so each note must refer to an existing
        // track.
        const OnsetSource src = SourceOf(c.tracks[static_cast<std::size_t>(n.track)].role);
        if (src == OnsetSource::Other) continue;
        out.push_back({n.beat, n.length, src, n.pitch, n.velocity, sectionOf(n.beat)});
    }
    for (const auto& d : c.drums) {
        const OnsetSource src = SourceOf(d.drum);
        if (src == OnsetSource::Other) continue;
        out.push_back({d.beat, 0.0, src, 0, d.velocity, sectionOf(d.beat)});
    }
    std::sort(out.begin(), out.end(), [](const Onset& a, const Onset& b) {
        // Beats are compared exactly, without tolerance, so simultaneous attacks become neighbours
        // only if their beat values are identical. Ties then follow the declaration order of
        // OnsetSource.
        if (a.beat != b.beat) return a.beat < b.beat;
        if (a.source != b.source) return a.source < b.source;
        return a.pitch < b.pitch;
    });
    return out;
}

const char* SectionName(SectionKind kind) {
    switch (kind) {
        case SectionKind::Intro: return "intro";
        case SectionKind::Verse: return "verse";
        case SectionKind::PreChorus: return "pre-chorus";
        case SectionKind::Chorus: return "chorus";
        case SectionKind::Break: return "break";
        case SectionKind::Bridge: return "bridge";
        case SectionKind::Outro: return "outro";
    }
    return "?";
}

}  // namespace contentgen
