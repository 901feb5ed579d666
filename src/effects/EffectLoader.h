#pragma once
// The driver of a chart's effect timeline, a component of the play scene.
//
// When it starts it reads "Charts/" + StaticThings::choosedChart + "/Effect" (EffectList) and
// attaches one ScreenEffect at strength 0 to the main camera's object per effect type in use,
// in the order the types first appear in the file (`Scripts`, with `AddSort` mapping a type to
// its pass). Then, every frame, each entry whose `st` the play clock (ChartLoader::runTime)
// has passed, strictly, sets its pass's strength to `sv` and tweens it to `ev` over
// (et - st) / 1000 s with the tween service's default ease; the entry is then removed.
//
// Overlapping entries of one type: the tween created last wins the frames they share. A
// running tween that ends after the new entry's `et` goes on and takes over again when the new
// one ends; one that would end by then is stopped, since the strength that a rise-then-fall
// pair ("0 -> 0.8 until t", "0.8 -> 0 from t - 300 until t") leaves must not depend on which
// tween frame timing lets finish last.
//
// The timeline plays only in story mode (StaticThings::isPlotMode). Outside it, or without an
// effect file, the driver removes itself at the end of its first frame; the passes are still
// attached (at strength 0) when the file names effects, and no strength changes.
//
// The clock is first read on the driver's second frame: on the first, the play clock may
// still hold the previous play's end time (it is process-wide and the ChartLoader may run after
// this component), which would start every entry at once.
//
// Bad content: entries whose Type is none of kEffectNames are dropped (one warning per
// type); a file that is not a valid effect list is logged and plays nothing.
//
// Scene set-up: `shaders` holds the shader of each name of `ShaderName`, at the same index
// (FindShaders() gives the packaged ones). Left empty, each pass takes the packaged shader of
// its type ("Shaders/<Type>"), so a chart without a timeline looks nothing up. A missing
// shader makes its pass a plain copy.

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "effects/EffectRecords.h"
#include "effects/ScreenEffect.h"
#include "engine/core/Component.h"
#include "engine/render/Shader.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

class EffectLoader : public engine::Component {
public:
    /// The effect names, in the order of `ShaderName`.
    static constexpr std::array<std::string_view, 11> kEffectNames = {
        "Chromatic", "CircleBlur", "Fisheye", "Glitch",    "Grayscale", "Noise",
        "Pixelate",  "RadialBlur", "Shockwave", "Vignette", "Bloom"};

    std::array<engine::Ease, 4> EaseTypes{};                 ///< not read
    std::vector<std::shared_ptr<engine::Shader>> shaders;    ///< by ShaderName index; empty: the packaged ones
    std::vector<std::string> ShaderName;                     ///< kEffectNames, set on Start
    std::optional<EffectList> Impact;                        ///< entries not yet begun
    std::map<std::string, int, std::less<>> AddSort;         ///< type -> index in Scripts
    std::vector<engine::Handle<ScreenEffect>> Scripts;       ///< the passes, in first-use order

    /// The packaged shader of each effect name ("Shaders/<name>"), in kEffectNames order;
    /// null where one is missing or broken (logged by Shader::Find).
    static std::vector<std::shared_ptr<engine::Shader>> FindShaders();

    void Start() override;
    void Update() override;

private:
    struct RunningTween {
        engine::Tween tween;
        float et = 0;  ///< the entry's end on the play clock
    };
    std::vector<std::vector<RunningTween>> running_;  // per pass, the tweens its entries started
    bool clockReadable_ = false;
};
