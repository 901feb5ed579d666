#pragma once
// The seeded composition generator: song structure, tempo plan, chord progressions, melodies from
// motifs with variation, counter-lines, comping, arpeggios, bass lines and drum patterns with
// fills, all chosen by the song's style.

#include <string>

#include "Music.h"

namespace contentgen {

enum class Style {
    PianoBallad, SynthPop, DrumAndBass, Chiptune, Orchestral, Rock, Trance, Funk, LoFi, Waltz,
    Hardcore, Synthwave, Folk, Glitch,
};

enum class Mode { Major, Minor, Dorian, Mixolydian };

/// How the tempo moves through the song.
enum class TempoPlan {
    Steady,
    SlowIntro,      ///< the intro runs at `planBpm`, the song proper at `bpm`
    HalfTimeBreak,  ///< the break runs at `planBpm` (usually half), then back
    FinalLift,      ///< the last chorus runs at `planBpm` (a little faster)
};

struct SongSpec {
    std::string id;            ///< seed name; also the chart folder
    Style style = Style::SynthPop;
    double bpm = 120;
    int beatsPerBar = 4;
    int tonic = 60;            ///< MIDI note of the key's tonic (around C4)
    Mode mode = Mode::Major;
    double leadInMs = 300;     ///< silence before beat 0
    TempoPlan plan = TempoPlan::Steady;
    double planBpm = 0;
    double targetSeconds = 76;
};

Composition Compose(const SongSpec& spec);

const char* StyleName(Style style);

}  // namespace contentgen
