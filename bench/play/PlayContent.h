#pragma once
// Generated charts for the play benchmarks, written as packaged content: "Charts/<name>/Ultra"
// with a silent "audio" of the chart's length.
//
// A chart has 8 triangles, notes of every kind spread evenly over its length, motion and
// speed events and a tempo map. `notes` and `events` set its size, `lengthMs` its length, so
// charts of one density show the same notes on screen however long they are.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/runtime/Runtime.h"

namespace playbench {

struct ChartSize {
    int notes = 20000;
    int events = 4000;
    double lengthMs = 240000;
    /// An effect timeline ("Effect") whose effects are all due after the end, so that outside
    /// story mode (and until then) every pass stays at strength 0.
    bool idleEffects = false;
    /// The folder's name under "Charts/".
    [[nodiscard]] std::string name() const { return "Bench" + std::to_string(notes) + (idleEffects ? "Fx" : ""); }
};

/// A content folder (made once per process) holding the chart `size`.
std::filesystem::path Content(const ChartSize& size);

/// The play scene's shared state for a chart of `size`: ULTRA, speed 100, lane length
/// `noteDistance`, auto play with hit sounds.
void ChooseChart(const ChartSize& size, int noteDistance);

/// A runtime on `backend` (headless when null) with the game's scenes registered, on the
/// content of `size`. Logs are silenced while it lives.
std::unique_ptr<engine::Runtime> OpenRuntime(const ChartSize& size, std::unique_ptr<engine::Backend> backend = nullptr,
                                             std::unique_ptr<engine::AudioDevice> audio = nullptr);
/// Ends the runtime and restores the statics.
void CloseRuntime(std::unique_ptr<engine::Runtime>& runtime);

/// Notes with a spawned object, over every triangle of the active scene.
int NotesOnScreen(engine::Engine& eng);

}  // namespace playbench
