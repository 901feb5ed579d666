#pragma once
// A tiny headless play scene for the chart and judgment tests: an engine with its services, a
// private data folder and a content folder of its own, minimal templates for triangles,
// notes, touch targets, tempo lines, bursts and markers, and a camera looking along +z.
//
//     test::PlayWorld w;
//     TriangleLoader& t = w.AddTriangle(R"({"charts":[...],"timingPoints":[]})");
//     w.SetClock(500);   // play clock at 500 ms (no ChartLoader: the test drives the clock)
//     w.Frame();
//
// Every game static is reset when the world is made and when it goes.

#include <filesystem>
#include <memory>
#include <string>

#include "chart/ChartRecords.h"
#include "chart/TriangleLoader.h"
#include "engine/core/Template.h"
#include "engine/runtime/Runtime.h"

namespace engine {
class HeadlessBackend;
class Camera;
}  // namespace engine

namespace test {

class PlayWorld {
public:
    PlayWorld();
    ~PlayWorld();

    engine::Engine& engine() { return runtime_->engine(); }
    engine::Scene& scene() { return engine().activeScene(); }
    engine::HeadlessBackend& backend() { return *backend_; }
    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path contentFolder() const { return folder_ / "content"; }
    std::filesystem::path dataFolder() const { return folder_ / "data"; }

    /// Writes a content file (folders made as needed).
    void WriteContent(const std::string& relativePath, const std::string& bytes);
    /// Writes a silent WAV of `seconds` at "Charts/<folder>/audio".
    void WriteMusic(const std::string& folder, double seconds);

    /// A triangle made from the template with the parsed chart (must be valid) and number
    /// `number`; it builds itself on the next frame.
    TriangleLoader& AddTriangle(const std::string& chartJson, int number = 0);
    /// Sets the play clock: runTime = noteTime = ms (StaticThings offsets are the test's).
    void SetClock(float ms);
    /// Runs one frame.
    void Frame();
    /// Runs frames with the clock advanced by `stepMs` before each, until the clock reaches `toMs`.
    void RunClock(float fromMs, float toMs, float stepMs);

    /// The main camera at the origin looking along +z.
    engine::Camera& camera() { return *camera_; }

    std::shared_ptr<engine::Template> triangle, note, collider, tempoLine, burst, marker;

private:
    std::filesystem::path folder_;
    engine::HeadlessBackend* backend_ = nullptr;
    std::unique_ptr<engine::Runtime> runtime_;
    engine::Camera* camera_ = nullptr;
};

/// A chart with one triangle whose entry holds the given JSON members (missing arrays empty).
std::string OneTriangle(const std::string& members, const std::string& timingPoints = "[]");

}  // namespace test
