#pragma once
// A process-wide list of observers of judgments, for reports and replays (the headless
// scenario runner listens here). One entry per judged or missed note, in the order they
// happen: tap, drag, flick and triangle-note judgments, hold ends (a hold whose head was
// never hit ends as a miss when its tail arrives) and the misses the note pass counts.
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
};

class JudgmentLog {
public:
    using Listener = std::function<void(const JudgmentEntry&)>;
    using ListenerId = std::uint64_t;

    /// Adds a listener; returns the id that removes it.
    static ListenerId AddListener(Listener listener);
    /// Removes a listener (also from inside a listener call); unknown ids are ignored.
    static void RemoveListener(ListenerId id);
    [[nodiscard]] static bool HasListeners() { return listenerCount_ != 0; }
    /// Hands `entry` to every listener, in the order they were added.
    static void Record(const JudgmentEntry& entry) {
        if (listenerCount_ != 0) Dispatch(entry);
    }

private:
    static void Dispatch(const JudgmentEntry& entry);
    inline static int listenerCount_ = 0;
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
