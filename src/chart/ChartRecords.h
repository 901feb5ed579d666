#pragma once
// The records of a chart document: one root (`ChartsParent`), one entry per triangle
// (`ChartList`), its notes (`NoteList`), its motion, fade and speed events (`TriangleEvents`),
// and the tempo map shared by every triangle (`TimingPoints`). Keys are the field names in the
// order listed; a missing key keeps the default given here; unknown keys are ignored.
//
// All times are milliseconds on the play clock's runTime scale (ChartLoader::runTime).

#include <string>
#include <vector>

#include "engine/storage/JsonRecord.h"
#include "engine/tween/Ease.h"

/// One note. In the side lists the list decides the side; in `trNotes`, `hitSide` does.
struct NoteList {
    float hitTime = 0;       ///< when the note is to be hit
    float hitLocationX = 0;  ///< lateral place on its side; drawn at local x = 2 * hitLocationX
    float holdTime = 0;      ///< hold length, read only for "LN"
    std::string noteType;    ///< "Tap", "Drag", "Flick" or "LN"; ignored in trNotes ("TN")
    std::string hitSide;     ///< trNotes only: "Up", "Left" or "Right", matched exactly
    TOVARIN_RECORD(NoteList, hitTime, hitLocationX, holdTime, noteType, hitSide)
};

/// One event of a triangle: "X", "Y", "Rotation", "Scale", "SpeedFactor" or "Alpha".
struct TriangleEvents {
    float startTime = 0;
    float endTime = 0;
    float startValue = 0;
    std::string easingType = "Linear";
    float endValue = 0;
    std::string eventType;
    TOVARIN_RECORD(TriangleEvents, startTime, endTime, startValue, easingType, endValue, eventType)

    /// `easingType` resolved once when the chart is read (ParseChart); an unknown name is
    /// Linear. Not part of the JSON form.
    engine::Ease ease = engine::Ease::Linear;
};

/// One tempo of the tempo map: tempo lines are 60000 * beat / bpm ms apart from `time` on.
struct TimingPoints {
    float bpm = 0;
    float beat = 0;
    float time = 20;
    TOVARIN_RECORD(TimingPoints, bpm, beat, time)
};

/// One triangle's entry. The key order puts notesRight before notesDown.
struct ChartList {
    std::vector<NoteList> notesLeft;   ///< side 0
    std::vector<NoteList> notesRight;  ///< side 2
    std::vector<NoteList> notesDown;   ///< side 1
    std::vector<NoteList> trNotes;     ///< triangle notes ("TN")
    std::vector<TriangleEvents> events;
    TOVARIN_RECORD(ChartList, notesLeft, notesRight, notesDown, trNotes, events)
};

/// The chart document.
struct ChartsParent {
    bool CanPause = true;                   ///< the player may pause this chart
    std::vector<ChartList> charts;          ///< entry j is triangle j
    std::vector<TimingPoints> timingPoints; ///< the tempo map, in time order
    TOVARIN_RECORD(ChartsParent, CanPause, charts, timingPoints)
};
