// The triangle's build: entry, events by kind, speed segments, note records, tempo lines and
// double marking. The frame step is in TriangleNotePass.cpp and TriangleMotion.cpp.

#include "chart/TriangleLoader.h"

#include <algorithm>
#include <array>

#include "chart/ChartCheck.h"
#include "chart/ChartLoader.h"
#include "chart/LaneModel.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/storage/ContentStore.h"
#include "judge/NoteCollider.h"
#include "judge/NoteScript.h"
#include "state/StaticThings.h"

namespace {

// Indexed by StaticThings::difficulty, so the order is part of the file lookup.
constexpr std::array<const char*, 5> kTriangleChartNames = {"Easy", "Normal", "Ultra", "Extreme", "Neo"};

bool ByStartTime(const TriangleEvents& a, const TriangleEvents& b) { return a.startTime < b.startTime; }

/// Whether neither time nor lane position ever falls along the list (NaN counts as falling).
bool RisesInTimeAndLane(const std::vector<::NoteStatus*>& list) {
    // Starting at 1 lets an empty or one-entry list count as rising.
    for (std::size_t i = 1; i < list.size(); ++i) {
        if (!(list[i - 1]->hitTime <= list[i]->hitTime) || !(list[i - 1]->positionZ <= list[i]->positionZ))
            return false;
    }
    return true;
}

}  // namespace

// Rest values: scale 1, the rest 0, and times 1 to 2 so that no span is zero. Both build paths
// call it before their checks, so a triangle that fails to build still holds them.
void TriangleLoader::ResetEventValues() {
    event_X_StartValue = event_Y_StartValue = event_Rotation_StartValue = 0;
    event_X_EndValue = event_Y_EndValue = event_Rotation_EndValue = 0;
    event_Scale_StartValue = event_Scale_EndValue = 1;
    event_X_StartTime = event_Y_StartTime = event_Rotation_StartTime = event_Scale_StartTime = 1;
    event_X_EndTime = event_Y_EndTime = event_Rotation_EndTime = event_Scale_EndTime = 2;
    event_X_EasingType = event_Y_EasingType = event_Rotation_EasingType = event_Scale_EasingType = "Linear";
    event_X_Timer = event_Y_Timer = event_Rotation_Timer = event_Scale_Timer = 0;
}

// The caller must have checked triangleNumber against source.charts. entry_ points into `source`,
// so it is good only while that lives; the build paths set it back to null when they are done.
void TriangleLoader::TakeEntry(const ChartsParent& source) {
    entry_ = &source.charts[static_cast<std::size_t>(triangleNumber)];
    EventList = entry_->events;
    Tempos = source.timingPoints;
}

void TriangleLoader::SortEvents() {
    Event_X.clear();
    Event_Y.clear();
    Event_Rotation.clear();
    Event_Scale.clear();
    Event_Speed.clear();
    Event_Alpha.clear();
    // Types are matched exactly; an event of another type lands in no list and has no effect.
    for (const TriangleEvents& e : EventList) {
        if (e.eventType == "X") Event_X.push_back(e);
        else if (e.eventType == "Y") Event_Y.push_back(e);
        else if (e.eventType == "Rotation") Event_Rotation.push_back(e);
        else if (e.eventType == "Scale") Event_Scale.push_back(e);
        else if (e.eventType == "SpeedFactor") Event_Speed.push_back(e);
        else if (e.eventType == "Alpha") Event_Alpha.push_back(e);
    }
    // Stable, so events with equal starts keep their chart order. For two speed events at 1000 ms
    // with factors 2 and 3, the second is the one in force from 1000.
    for (auto* list : {&Event_X, &Event_Y, &Event_Rotation, &Event_Scale, &Event_Speed, &Event_Alpha})
        std::stable_sort(list->begin(), list->end(), ByStartTime);
}

// Needs Event_Speed sorted, and must run before a lane position is asked for.
void TriangleLoader::SpeedFactor() { FunctionList = tovarin::BuildSpeedSegments(Event_Speed); }

float TriangleLoader::SelfPosition(float hit) const {
    return tovarin::LanePosition(FunctionList, hit, StaticThings::speed);
}

float TriangleLoader::SelfHoldingScale(float hold, float hit) const {
    return tovarin::HoldScale(FunctionList, hold, hit, StaticThings::speed);
}

// Call it after NoteStatus is sorted and FunctionList is built: the last note's time ends the
// final run, and the segments place the lines.
void TriangleLoader::AddTempoLine() {
    tempoStore_.clear();
    TempoLines.clear();
    spawnedLines_ = 0;
    if (NoteStatus.empty()) return;
    const float lastNote = NoteStatus.back()->hitTime;
    const std::vector<tovarin::TempoLineRun> runs = tovarin::TempoLineRuns(Tempos, lastNote);
    // Summed as a double because a run's count may be infinite; the limit is tested before the
    // total is cast to a size.
    double total = 0;
    for (const tovarin::TempoLineRun& run : runs) total += tovarin::TempoLineCount(run);
    if (!(total <= tovarin::kMaxTempoLines)) {
        // The chart check refuses such tempo maps; a chart handed over unchecked gets no lines.
        engine::Log::Error(chartName + ": triangle " + std::to_string(triangleNumber) +
                           ": the tempo map asks for too many tempo lines; none are made");
        return;
    }
    tempoStore_.reserve(static_cast<std::size_t>(total));
    const tovarin::SegmentIndex segments(FunctionList);
    int id = 0;
    for (const tovarin::TempoLineRun& run : runs) {
        // A fractional count rounds up: 1.5 makes lines for j = 0 and 1.
        for (int j = 0; static_cast<float>(j) < run.count; ++j) {
            ::NoteStatus line;
            // Multiplied out from the start rather than added up, so rounding errors do not pile
            // up along the run.
            line.hitTime = run.start + run.interval * static_cast<float>(j);
            line.leftTime = line.hitTime;
            // A line at time 0 is pinned to lane 0 even where the segment says otherwise: with
            // factor 2 from -100 ms, b is 100 and speed 100 would place it at 66.67.
            line.positionZ = line.hitTime == 0 ? 0.0f : segments.LanePosition(line.hitTime, StaticThings::speed);
            // Numbered from 0 apart from the notes, so a line and a note may share an ID.
            line.NoteID = id++;
            tempoStore_.push_back(std::move(line));
        }
    }
    TempoLines.reserve(tempoStore_.size());
    for (::NoteStatus& line : tempoStore_) TempoLines.push_back(&line);
}

// Builds in a fixed order: segments, note records, the sorted pointer list, tempo lines, then the
// early-stop flags, each step reading the ones before. entry_ must be set, and the events already
// sorted.
void TriangleLoader::TriangleLoad() {
    SpeedFactor();

    const ChartList& entry = *entry_;
    // SelfPosition and SelfHoldingScale, each a binary search over the segments.
    const tovarin::SegmentIndex segments(FunctionList);
    const auto position = [&](float hit) { return segments.LanePosition(hit, StaticThings::speed); };
    noteStore_.clear();
    // Room for every note, including triangle notes that may be skipped below.
    noteStore_.reserve(entry.notesDown.size() + entry.notesLeft.size() + entry.notesRight.size() + entry.trNotes.size());
    int counter = 0;
    const auto sideNote = [&](const NoteList& n, int side) {
        ::NoteStatus r;
        r.noteType = n.noteType;
        r.kind = NoteKindOf(n.noteType);
        r.hitSide = side;
        r.positionX = n.hitLocationX;
        r.hitTime = r.leftTime = n.hitTime;
        r.NoteID = counter++;
        r.positionZ = position(n.hitTime);
        if (r.kind == NoteKind::LN) {
            r.holdTime = n.holdTime;
            // The end is placed by the segment in force there, while holdScale uses the head's. At
            // speed 100 with factor 2 from 1000 ms, a hold from 800 to 1200 runs from 533.33 to
            // 933.33.
            r.endPosition = position(n.hitTime + n.holdTime);
            r.holdScale = segments.HoldScale(n.holdTime, n.hitTime, StaticThings::speed);
        }
        noteStore_.push_back(std::move(r));
    };
    // This order hands out the IDs: two down notes take 0 and 1, the first left note 2. It also
    // settles the order of notes with equal times.
    for (const NoteList& n : entry.notesDown) sideNote(n, 1);
    for (const NoteList& n : entry.notesLeft) sideNote(n, 0);
    for (const NoteList& n : entry.notesRight) sideNote(n, 2);
    for (const NoteList& n : entry.trNotes) {
        int side = -1;
        // These numbers differ from the side lists': "Left" is 1 here, while notesLeft is side 0.
        if (n.hitSide == "Up") side = 0;
        else if (n.hitSide == "Left") side = 1;
        else if (n.hitSide == "Right") side = 2;
        // Skipped before the counter moves, so a note with an unknown side uses up no ID and is
        // not counted.
        if (side < 0) continue;
        ::NoteStatus r;
        r.noteType = "TN";
        r.kind = NoteKind::TN;
        r.hitSide = side;
        r.hitTime = r.leftTime = n.hitTime;
        r.NoteID = counter++;
        r.positionZ = position(n.hitTime);
        noteStore_.push_back(std::move(r));
    }

    NoteStatus.clear();
    NoteStatus.reserve(noteStore_.size());
    // Pointers are taken only once the store is full, as growth could move the records.
    for (::NoteStatus& r : noteStore_) NoteStatus.push_back(&r);
    // leftTime still equals hitTime here, so this is time order. AddTempoLine and CheckSameTime
    // rely on it.
    std::stable_sort(NoteStatus.begin(), NoteStatus.end(),
                     [](const ::NoteStatus* a, const ::NoteStatus* b) { return a->leftTime < b->leftTime; });

    spawnedNotes_ = 0;

    // Looks at the earliest alpha event only, whatever its endTime. A later event that raises
    // alpha does not bring the lines back.
    const bool hiddenLines = !Event_Alpha.empty() && Event_Alpha.front().startTime == 0 &&
                             Event_Alpha.front().startValue == 0 && Event_Alpha.front().endValue == 0;
    // Repeated from AddTempoLine, which does not run when the lines are hidden.
    tempoStore_.clear();
    TempoLines.clear();
    spawnedLines_ = 0;
    if (!hiddenLines) AddTempoLine();

    // Whether the passes may stop at the spawn horizon: the lane never falls and the lists
    // rise in both time and position (float rounding at a segment's start included).
    const bool laneRises = tovarin::LaneNeverFalls(FunctionList);
    notesMayStopEarly_ = laneRises && RisesInTimeAndLane(NoteStatus);
    linesMayStopEarly_ = laneRises && RisesInTimeAndLane(TempoLines);

    // Adds instead of setting, so the total covers several triangles; tempo lines are not counted.
    ChartLoader::totalNotes += static_cast<int>(NoteStatus.size());

    // The triangle of the last chart entry gives the signal: with 3 entries, triangle 2. A build
    // through BuildFrom alone, outside a scene, gives none.
    if (inScene_ && chart && triangleNumber == static_cast<int>(chart->charts.size()) - 1) {
        if (engine::GameObject* holder = scene().Find("ChartLoader")) {
            if (auto* loader = holder->GetComponent<ChartLoader>()) loader->CanUseWatch();
        }
    }
    runTime = ChartLoader::runTime - static_cast<float>(StaticThings::shownotesoffset);
    noteListLeft.clear();
    noteListDown.clear();
    noteListRight.clear();
    noteListTR.clear();

    // Room for the per-frame removal queues, so the passes never grow them.
    disabledID.clear();
    disabledID.reserve(NoteStatus.size());
    remove_number.clear();
    remove_number.reserve(TempoLines.size());
}

// Marks chords by exact float equality: notes at 1000 and 1000.5 are not doubled. Needs the sorted
// list from TriangleLoad.
void TriangleLoader::CheckSameTime() {
    // The records are in time order, so equal times are neighbours: count each run once.
    const std::size_t n = NoteStatus.size();
    for (std::size_t i = 0; i < n;) {
        std::size_t end = i + 1;
        while (end < n && NoteStatus[end]->hitTime == NoteStatus[i]->hitTime) ++end;
        std::array<int, 3> perSide = {0, 0, 0};
        for (std::size_t k = i; k < end; ++k) {
            const int side = NoteStatus[k]->hitSide;
            // Notes of every kind count towards their side, not just "Tap" and "LN".
            if (side >= 0 && side < 3) ++perSide[static_cast<std::size_t>(side)];
        }
        for (std::size_t k = i; k < end; ++k) {
            ::NoteStatus& r = *NoteStatus[k];
            r.isDoubled = end - i >= 2;
            const bool tapLike = r.kind == NoteKind::Tap || r.kind == NoteKind::LN;
            // With a Tap and a Drag on side 0 and an LN on side 1 at the same time, all three are
            // doubled but only the Tap gets this flag. The index is in range because TriangleLoad
            // sets sides 0 to 2 only.
            r.isExistSameSide = tapLike && perSide[static_cast<std::size_t>(r.hitSide)] >= 2;
        }
        i = end;
    }
}

// Builds from a chart the caller hands over, without touching scene objects. If the entry is
// missing, it logs the error and leaves built_ as it was.
void TriangleLoader::BuildFrom(const ChartsParent& source) {
    ResetEventValues();
    if (triangleNumber < 0 || triangleNumber >= static_cast<int>(source.charts.size())) {
        engine::Log::Error(chartName + ": there is no chart entry for triangle " + std::to_string(triangleNumber));
        return;
    }
    TakeEntry(source);
    SortEvents();
    TriangleLoad();
    CheckSameTime();
    // `source` belongs to the caller and may be gone after this call.
    entry_ = nullptr;
    built_ = true;
}

bool TriangleLoader::TakeScene() {
    Sides = gameObject().GetComponentsInChildren<engine::Transform>(true);
    // Sides[6] is read below, hence the minimum of 7.
    if (Sides.size() < 7) {
        engine::Log::Error("triangle " + std::to_string(triangleNumber) + " (\"" + gameObject().name + "\") has " +
                           std::to_string(Sides.size()) + " transforms; its template needs at least 7");
        return false;
    }
    TriTexture = Sides[6]->gameObject().GetComponent<engine::SpriteRenderer>();
    return true;
}

// Uses the chart already set, or else loads the file for the chosen song and difficulty. Each
// failure logs and returns before built_ is set.
void TriangleLoader::Start() {
    inScene_ = true;
    ResetEventValues();
    if (!chart) {
        const int d = StaticThings::difficulty;
        if (d < 0 || d >= static_cast<int>(kTriangleChartNames.size())) {
            engine::Log::Error("triangle " + std::to_string(triangleNumber) + ": difficulty " + std::to_string(d) +
                               " has no chart file");
            return;
        }
        // Difficulty 2 of a chart named "Song" reads "Charts/Song/Ultra".
        chartName = "Charts/" + StaticThings::choosedChart + "/" + kTriangleChartNames[static_cast<std::size_t>(d)];
        std::optional<std::string> loaded = engine::Resources::LoadText(chartName);
        if (!loaded) {
            engine::Log::Error(chartName + ": the chart file is missing; triangle " + std::to_string(triangleNumber) +
                               " is not built");
            return;
        }
        // Must come before the next line, which moves the string away.
        text = *loaded;
        readData = std::move(*loaded);
        engine::Result<ChartsParent> parsed = tovarin::ParseChart(readData, chartName);
        if (!parsed) {
            engine::Log::Error(parsed.error());
            return;
        }
        chart = std::make_shared<const ChartsParent>(std::move(*parsed));
    }
    const ChartsParent& source = *chart;
    if (triangleNumber < 0 || triangleNumber >= static_cast<int>(source.charts.size())) {
        engine::Log::Error(chartName + ": there is no chart entry for triangle " + std::to_string(triangleNumber));
        return;
    }
    TakeEntry(source);
    if (sg = GetComponent<engine::SortingGroup>(); sg) sg->sortingOrder = triangleNumber;
    if (!TakeScene()) {
        entry_ = nullptr;
        return;
    }
    // Only reported: the build goes on, and the notes still count in totalNotes.
    if (!NoteObject || !NoteColliderObject)
        engine::Log::Error("triangle " + std::to_string(triangleNumber) +
                           ": its template sets no note or touch-target template, so its notes are not played");
    if (triangleNumber != 0) transform().SetLocalPosition({50, 50, 0});
    const ChartList& e = *entry_;
    const std::size_t items = e.events.size() + e.notesLeft.size() + e.notesDown.size() + e.notesRight.size() +
                              e.trNotes.size();
    // Two events and one note make 3, so such a triangle is removed; a fourth item keeps it. The
    // build below still runs, so its few notes are counted and a last triangle still reaches
    // CanUseWatch.
    if (items <= 3) scene().Destroy(gameObject());
    SortEvents();
    TriangleLoad();
    CheckSameTime();
    entry_ = nullptr;
    built_ = true;
}

void TriangleLoader::OnDestroy() {
    // Pooled objects outlive the triangle: make them forget its records.
    for (::NoteStatus& r : noteStore_) {
        if (engine::GameObject* note = r.Note.Get()) {
            // The comparison matters: a pooled object may serve another record by now, and
            // clearing it then would cut off the wrong note.
            if (auto* ns = note->GetComponent<::NoteScript>(); ns && ns->thisNote == &r) ns->thisNote = nullptr;
        }
        if (engine::GameObject* target = r.NoteCollider.Get()) {
            if (auto* nc = target->GetComponent<::NoteCollider>(); nc && nc->thisNote == &r) nc->thisNote = nullptr;
        }
    }
}
