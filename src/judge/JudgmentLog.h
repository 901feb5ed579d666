#pragma once
// A process-wide list of observers of judgments, for reports and replays (the headless
// scenario runner listens here). One entry per judged or missed note, in the order they
// happen: tap, drag, flick and triangle-note judgments, hold ends (a hold whose head was
// never hit ends as a miss when its tail arrives) and the misses the note pass counts.
//
// Hold heads have listeners of their own (AddHoldHeadListener): the play screen's feedback
// shows a hold's timing when its head is pressed, while the hold is judged (and logged) only
// when it ends. The hold's entry carries its head's press as well.
//
// Cost: with nobody listening, Record is one test of a counter. Listeners are called on the
// main thread inside the frame step that judges; an entry's views are valid during the call
// only. JudgmentRecorder collects entries into a reserved vector, so recording allocates
// nothing until that reserve is used up.
//
//     JudgmentRecorder rec(4096);
//     ... play ...
//     for (const JudgmentEntry& e : rec.entries()) std::cout << JudgmentName(e.judgment);
//
// Listeners are not play state: ResetGameStatics leaves them in place.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Vector.h"

enum class Judgment : std::uint8_t { PurePerfect, Perfect, Good, Bad, Miss };

/// "purePerfect", "perfect", "good", "bad" or "miss".
[[nodiscard]] std::string_view JudgmentName(Judgment judgment);

/// How the head of a hold was pressed. The note pass times the press as it times a tap hit: by
/// the note's leftTime in the first pass at or after it, so heads and taps of one play compare.
struct HoldHead {
    bool pressed = false;  ///< hit in time to be held (perfect or good), whether held to the end or not
    float leftTime = 0;    ///< the note's leftTime when the press was timed, ms (positive: early)
};

struct JudgmentEntry {
    std::int64_t frame = 0;     ///< the engine's frame count when the judgment was made
    float runTime = 0;          ///< ChartLoader::runTime at that moment, ms
    int triangle = -1;          ///< triangleNumber of the note's triangle (-1 when unknown)
    int noteID = -1;            ///< NoteStatus::NoteID
    std::string_view noteType;  ///< "Tap", "Drag", "Flick", "LN", "TN" or "Other" (static text)
    Judgment judgment = Judgment::Miss;
    float leftTime = 0;         ///< the note's leftTime in the pass that judged it, ms
    engine::Vector3 position;   ///< world point of the judgment: on the judgment line of the note's side
                                ///< at its place across the lane; a triangle note's triangle
    HoldHead head;              ///< a hold's head; never pressed for other notes
};

class JudgmentLog {
public:
    using Listener = std::function<void(const JudgmentEntry&)>;
    using ListenerId = std::uint64_t;

    /// Adds a listener of judgments; returns the id that removes it.
    static ListenerId AddListener(Listener listener);
    /// Adds a listener of hold heads: it hears each pressed head when the note pass times it,
    /// with the judgment the hold earns if held to its end and `head` set. No counter changes
    /// then; judgment listeners do not hear it.
    static ListenerId AddHoldHeadListener(Listener listener);
    /// Removes a listener of either kind (also from inside a listener call); unknown ids are ignored.
    static void RemoveListener(ListenerId id);
    [[nodiscard]] static bool HasListeners() { return listenerCount_ != 0; }
    [[nodiscard]] static bool HasHoldHeadListeners() { return headListenerCount_ != 0; }
    /// Hands `entry` to every judgment listener, in the order they were added.
    static void Record(const JudgmentEntry& entry) {
        if (listenerCount_ != 0) Dispatch(entry, false);
    }
    /// Hands a pressed hold head to every hold-head listener, in the order they were added.
    static void RecordHoldHead(const JudgmentEntry& entry) {
        if (headListenerCount_ != 0) Dispatch(entry, true);
    }

private:
    static ListenerId Add(Listener listener, bool heads);
    static void Dispatch(const JudgmentEntry& entry, bool heads);
    inline static int listenerCount_ = 0;
    inline static int headListenerCount_ = 0;
};

/// Collects every judgment while alive.
class JudgmentRecorder {
public:
    explicit JudgmentRecorder(std::size_t reserve = 4096);
    ~JudgmentRecorder();
    JudgmentRecorder(const JudgmentRecorder&) = delete;
    JudgmentRecorder& operator=(const JudgmentRecorder&) = delete;

    [[nodiscard]] const std::vector<JudgmentEntry>& entries() const { return entries_; }
    void Clear() { entries_.clear(); }

private:
    std::vector<JudgmentEntry> entries_;
    JudgmentLog::ListenerId id_;
};
