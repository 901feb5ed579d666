#pragma once
// One triangle of the play screen. The ChartLoader makes one copy of the triangle template
// per chart entry and sets its triangleNumber (and hands it the parsed chart). Before its
// first frame step (Start) the triangle builds itself: it takes its entry, sorts its events by
// kind, turns its notes into NoteStatus records with lane positions, marks notes that share a
// time and makes its tempo-line records. Every frame (Update) it then applies its due motion
// events, sets its tilt, brings its speed segments into force and moves its notes and tempo
// lines: notes are spawned from the object pool as they come within StaticThings::noteDistance,
// get a touch target 200 ms before they are due, are hit in auto play, and leave the lists
// when judged or missed.
//
// Triangle template (scene data): an object with this component and a SortingGroup, whose
// transforms in depth-first order (the triangle first, inactive ones included) give
//     Sides[1..3]  holders of the notes of sides 0, 1, 2 (a holder's local +z is the lane;
//                  z = d lies d units ahead of the judgment line)
//     Sides[5]     holder of the tempo lines
//     Sides[6]     the object whose SpriteRenderer is the triangle's picture (TriTexture)
// and the three templates below: `NoteObject` (SpriteRenderer + NoteScript), `NoteColliderObject`
// (NoteCollider + BoxCollider) and `TempoLineObject` (SpriteRenderer). A triangle with fewer
// than seven transforms is not built (logged).
//
// Order within a frame: the triangle's Update moves the notes and judges what was hit; the
// touch input (FingerTouches) should run before it, so a touch is judged in the same frame.
// Triangles are made at frame 120 of the loader, so any component of the scene runs before
// them. Prewarm the pool with the three templates (ObjectPool::Prewarm) to have no allocation
// from the first note on; afterwards the passes allocate nothing per frame.
//
// Records live in storage that does not move while the triangle lives; `NoteStatus` and
// `TempoLines` list pointers to them, in time order.
//
// Cost per frame: the passes walk only the records up to the spawn horizon, not the whole
// chart. A record beyond it (not in view, no object, far from due) is left as it is, and so is
// every record after it once the build found the list rising in both time and lane position
// (every speed factor >= 0) and no later record holds an object: the whole walk would do
// nothing to them but refresh their leftTime, which no one reads before they come into view.
// A triangle with a negative speed factor, or records whose lane positions fall anywhere,
// always walks its whole lists.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chart/ChartRecords.h"
#include "chart/FunctionClass.h"
#include "chart/NoteStatus.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "engine/tween/Tween.h"

namespace engine {
class SpriteRenderer;
class SortingGroup;
class Transform;
}  // namespace engine

class TriangleLoader : public engine::Component {
public:
    /// Input layers of touch targets (FingerTouches casts against them).
    static constexpr int kTapLayer = 6;    ///< "Tap" and "LN"
    static constexpr int kFlickLayer = 8;  ///< "Flick" and "TN"
    static constexpr int kDragLayer = 9;   ///< "Drag"

    // Values in declaration order.
    engine::Tween gb_X, gb_Y, gb_Rotation, gb_Scale, gb_Alpha;  ///< the running tween of each kind
    engine::SpriteRenderer* TriTexture = nullptr;               ///< Sides[6]'s sprite
    int triangleNumber = 0;                                     ///< index of the chart entry
    std::shared_ptr<const engine::Template> NoteObject;          ///< the note template
    std::shared_ptr<const engine::Template> NoteColliderObject;  ///< the touch-target template
    std::shared_ptr<const engine::Template> TempoLineObject;     ///< the tempo-line template
    std::vector<engine::Transform*> Sides;
    /// The entry's note lists. The build reads the entry directly, so these stay empty.
    std::vector<NoteList> noteListLeft, noteListDown, noteListRight, noteListTR;
    std::string text, readData;  ///< the chart document, when the triangle read it itself
    std::vector<::NoteStatus*> NoteStatus;  ///< note records in time order; judged ones removed
    std::vector<TriangleEvents> EventList;  ///< the entry's events as read
    std::vector<TriangleEvents> Event_X, Event_Y, Event_Rotation, Event_Scale, Event_Speed, Event_Alpha;
    float event_X_StartValue = 0, event_X_EndValue = 0, event_X_StartTime = 1, event_X_EndTime = 2;
    std::string event_X_EasingType = "Linear";
    float event_X_Timer = 0;
    float event_Y_StartValue = 0, event_Y_EndValue = 0, event_Y_StartTime = 1, event_Y_EndTime = 2;
    std::string event_Y_EasingType = "Linear";
    float event_Y_Timer = 0;
    float event_Rotation_StartValue = 0, event_Rotation_EndValue = 0, event_Rotation_StartTime = 1,
          event_Rotation_EndTime = 2;
    std::string event_Rotation_EasingType = "Linear";
    float event_Rotation_Timer = 0;
    float event_Scale_StartValue = 1, event_Scale_EndValue = 1, event_Scale_StartTime = 1, event_Scale_EndTime = 2;
    std::string event_Scale_EasingType = "Linear";
    float event_Scale_Timer = 0;
    engine::Color Unsorbed{0.5f, 0.5f, 0.5f, 0.5f};  ///< tint of a hold that is let go
    float NoteOffsetDistance = 0;                   ///< lane position of the present moment
    std::vector<TimingPoints> Tempos;
    std::vector<::NoteStatus*> TempoLines;  ///< tempo-line records in time order
    float runTime = 0;                      ///< play clock runTime - StaticThings::shownotesoffset
    std::vector<int> disabledID, remove_number;
    std::vector<FunctionClass> FunctionList;     ///< speed segments not yet begun
    std::optional<FunctionClass> thisSpeedEvent;  ///< the segment in force; none before the first
    engine::SortingGroup* sg = nullptr;

    /// The parsed chart (set by the ChartLoader); when empty the triangle reads and checks
    /// "Charts/" + choosedChart + "/" + {"Easy","Normal","Ultra","Extreme","Neo"}[difficulty].
    std::shared_ptr<const ChartsParent> chart;
    /// Where the chart came from, for messages.
    std::string chartName;

    // Build operations.
    void TriangleLoad();   ///< speed segments, note records, tempo lines, totals (build steps 9-16)
    void CheckSameTime();  ///< double marking
    void SpeedFactor();    ///< builds FunctionList from Event_Speed
    [[nodiscard]] float SelfPosition(float hit) const;
    [[nodiscard]] float SelfHoldingScale(float hold, float hit) const;
    void AddTempoLine();

    /// The build without the scene: takes entry `triangleNumber` of `source`, sorts the events,
    /// runs TriangleLoad and CheckSameTime. Start does this and the scene steps around it.
    void BuildFrom(const ChartsParent& source);
    /// True once the triangle has built its records.
    [[nodiscard]] bool isBuilt() const { return built_; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ResetEventValues();
    void TakeEntry(const ChartsParent& source);
    void SortEvents();
    bool TakeScene();
    void ApplyEvents();
    // The note pass, one record at a time in the order of its steps: time left, spawning,
    // placing, touch target, auto play, hit notes, holds (timing a head pressed since the last
    // pass, then the end or a break), miss; then the removal of the records queued in disabledID.
    struct NotePassFrame;
    void MoveNotes();
    void PlaceNote(::NoteStatus& note, const NotePassFrame& frame, float laneDistance);
    void ArmTouchTarget(::NoteStatus& note);
    void TakeHitNote(::NoteStatus& note);
    void AdvanceHold(::NoteStatus& note);
    void CountMiss(::NoteStatus& note);
    void MoveTempoLines();
    /// Returns r's object to the pool; `spawned` counts the spawned records of r's list.
    void HandBackNote(::NoteStatus& r, int& spawned);
    void HandBackCollider(::NoteStatus& r);
    void SpawnNote(::NoteStatus& r);
    void SpawnCollider(::NoteStatus& r);

    std::vector<::NoteStatus> noteStore_;
    std::vector<::NoteStatus> tempoStore_;
    const ChartList* entry_ = nullptr;  // during the build only
    // The passes may stop at the spawn horizon (see the header comment); decided by the build.
    bool notesMayStopEarly_ = false;
    bool linesMayStopEarly_ = false;
    // Records of NoteStatus and TempoLines that hold a spawned object now.
    int spawnedNotes_ = 0;
    int spawnedLines_ = 0;
    bool inScene_ = false;
    bool built_ = false;
};
