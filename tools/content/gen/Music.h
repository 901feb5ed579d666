#pragma once
// The composed song: tempo map, sections, tracks, notes and drum hits, all in beats.
//
// The composer writes it, the renderer turns it into sound and the charter turns its onsets into
// notes, so every chart note lies on something the player hears.

#include <cstdint>
#include <string>
#include <vector>

namespace contentgen {

/// Piecewise-constant tempo. Segment i starts at beat `beat` and millisecond `ms` and runs at
/// `bpm` until the next one; `beatsPerBar` is the metre there (tempo lines are drawn per bar).
struct TempoSegment {
    double beat = 0;
    double ms = 0;
    double bpm = 120;
    int beatsPerBar = 4;
};

class TempoMap {
public:
    /// A map that starts at `leadInMs` (beat 0) with one tempo.
    TempoMap(double leadInMs, double bpm, int beatsPerBar);
    /// Adds a tempo change at `beat` (after the last segment's start).
    void Change(double beat, double bpm, int beatsPerBar);

    double MsAt(double beat) const;
    double BeatAt(double ms) const;
    double BpmAt(double beat) const;
    const std::vector<TempoSegment>& segments() const { return segments_; }

private:
    std::vector<TempoSegment> segments_;
};

enum class Instrument {
    Piano, EPiano, Pad, Strings, SynthBass, SubBass, ReeseBass, Lead, SuperSaw, Pluck, Bell, Brass,
    Organ, PowerGuitar, CleanGuitar, ChipPulse, ChipTriangle, Flute, Harp,
};

enum class Drum {
    Kick, Kick808, Snare, Clap, HatClosed, HatOpen, Crash, Ride, TomLow, TomHigh, Rim, Shaker,
    ChipKick, ChipSnare, ChipHat, Timpani, Riser, ReverseCymbal,
};

/// What a track does in the arrangement; the charter weighs onsets by it.
enum class Role { Melody, Counter, Chords, Arp, Bass, Pad };

enum class SectionKind { Intro, Verse, PreChorus, Chorus, Break, Bridge, Outro };

struct Section {
    SectionKind kind = SectionKind::Verse;
    int startBar = 0;
    int bars = 8;
    double startBeat = 0;
    double endBeat = 0;
    float energy = 0.5f;   ///< 0 quiet .. 1 full
    int instance = 0;      ///< how many sections of this kind came before (verse 2, chorus 2)
};

struct Track {
    std::string name;
    Instrument instrument = Instrument::Piano;
    Role role = Role::Melody;
    float gain = 0.5f;
    float pan = 0.f;          ///< -1 left .. 1 right
    float reverb = 0.2f;      ///< send amount
    float delay = 0.f;        ///< send amount
    float cutoff = 20000.f;   ///< static low-pass of the track bus, Hz
    float drive = 0.f;        ///< waveshaper drive of the bus (0 = clean)
    float duck = 0.f;         ///< side-chain ducking depth by the kick (0..1)
};

struct NoteEvent {
    double beat = 0;
    double length = 1;  ///< beats
    int pitch = 60;     ///< MIDI note number
    float velocity = 0.8f;
    int track = 0;
};

struct DrumHit {
    double beat = 0;
    Drum drum = Drum::Kick;
    float velocity = 0.8f;
};

struct Composition {
    TempoMap tempo{0, 120, 4};
    int beatsPerBar = 4;
    int keyRoot = 60;       ///< MIDI tonic
    bool minor = false;
    bool swing = false;     ///< eighth swing (jazz): off-beat eighths are played late
    std::vector<Section> sections;
    std::vector<Track> tracks;
    std::vector<NoteEvent> notes;
    std::vector<DrumHit> drums;
    double endBeat = 0;     ///< where the music's last bar ends
    float drumGain = 0.8f;
    float reverbSize = 0.8f;   ///< room size of the shared reverb (0..1)
    double delayBeats = 0.75;  ///< shared delay time in beats

    /// Seconds from the start of the file to the end of the last bar plus the release tail.
    double LengthSeconds() const;
    const Section* FirstOf(SectionKind kind) const;
};

/// One audible attack the charter may put a note on. Simultaneous attacks share `beat` exactly.
enum class OnsetSource { Melody, Counter, Chord, Arp, Bass, Kick, Snare, Hat, Crash, Tom, Other };
struct Onset {
    double beat = 0;
    double length = 0;  ///< sounding length in beats (held notes)
    OnsetSource source = OnsetSource::Other;
    int pitch = 0;      ///< MIDI pitch for pitched onsets, 0 for drums
    float velocity = 0;
    int section = 0;    ///< index into sections
};

/// Every onset of the composition, sorted by beat then source.
std::vector<Onset> CollectOnsets(const Composition& c);

const char* SectionName(SectionKind kind);

}  // namespace contentgen
