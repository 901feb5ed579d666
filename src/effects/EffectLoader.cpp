/*
 * Turns a chart's effect file into strength changes on screen passes. Start parses the entries
 * into Impact and gives each type an index, held in AddSort and shared by Scripts and running_.
 * Update then begins the entries that are due and erases them, so Impact holds only what is still
 * to come and no entry begins twice.
 */
#include "effects/EffectLoader.h"

#include <algorithm>
#include <set>

#include "chart/ChartLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/storage/ContentStore.h"
#include "engine/tween/Tweens.h"
#include "state/StaticThings.h"

namespace {

/// The effect file's text, or none when the chart has no effect file (the usual case, so
/// not worth a warning).
std::optional<std::string> ReadEffectFile(const std::string& path) {
    engine::ContentStore* store = engine::ContentStore::Current();
    if (!store) return std::nullopt;
    std::optional<engine::ResolvedAsset> asset = store->Resolve(path);
    if (!asset) return std::nullopt;
    engine::Result<std::string> text = asset->ReadText();
    if (!text) {
        engine::Log::Error(text.error());
        return std::nullopt;
    }
    return std::move(*text);
}

}  // namespace

std::vector<std::shared_ptr<engine::Shader>> EffectLoader::FindShaders() {
    std::vector<std::shared_ptr<engine::Shader>> found;
    // Null results are kept too, so that an index here matches the same index in kEffectNames.
    for (std::string_view name : kEffectNames) found.push_back(engine::Shader::Find(name));
    return found;
}

void EffectLoader::Start() {
    ShaderName.assign(kEffectNames.begin(), kEffectNames.end());

    const std::string path = "Charts/" + StaticThings::choosedChart + "/Effect";
    std::optional<std::string> text = ReadEffectFile(path);
    // Destruction is only requested here, so Start can go on and attach the passes; Update checks
    // for the request and does nothing.
    if (!text || !StaticThings::isPlotMode) scene().Destroy(*this);
    if (!text) return;

    engine::Result<EffectList> parsed = engine::ParseRecord<EffectList>(*text, path);
    if (!parsed) {
        engine::Log::Error("effect timeline not played: " + parsed.error());
        return;
    }
    Impact = std::move(*parsed);

    // Entries of unknown types would have no pass to drive: drop them once, here.
    std::set<std::string, std::less<>> unknown;
    std::erase_if(Impact->Effects, [&](const EffectClass& e) {
        if (std::ranges::find(ShaderName, e.Type) != ShaderName.end()) return false;
        // insert reports true only for a type not seen before, which limits the warning to one per
        // type.
        if (unknown.insert(e.Type).second)
            engine::Log::Warning(path + ": effect type \"" + e.Type + "\" is unknown; its entries are skipped");
        return true;
    });

    engine::Camera* camera = engine::Camera::main(scene());
    if (!camera && !Impact->Effects.empty())
        engine::Log::Error(path + ": the scene has no main camera; the screen effects are not shown");
    for (const EffectClass& e : Impact->Effects) {
        if (AddSort.contains(e.Type)) continue;
        // This index selects the shader and differs from the pass index: if Noise comes first in
        // the file, its pass is 0 but its shader index is 5. The search cannot fail, since unknown
        // types were erased above.
        const auto index = static_cast<std::size_t>(std::ranges::find(ShaderName, e.Type) - ShaderName.begin());
        AddSort.emplace(e.Type, static_cast<int>(Scripts.size()));
        ScreenEffect* pass = nullptr;
        if (camera) {
            pass = &camera->gameObject().AddComponent<ScreenEffect>();
            pass->strength = 0;
            if (index < shaders.size()) pass->shader = shaders[index];
            else if (shaders.empty()) pass->shader = engine::Shader::Find(e.Type);
        }
        // Without a camera an empty handle is still added, keeping Scripts in step with AddSort;
        // Update then erases due entries without a tween.
        Scripts.emplace_back(pass);
    }
    running_.resize(Scripts.size());
}

void EffectLoader::Update() {
    if (IsDestroyRequested() || !Impact) return;
    if (!clockReadable_) {
        clockReadable_ = true;
        return;
    }
    std::vector<EffectClass>& entries = Impact->Effects;
    // Going backwards, an erase does not shift the entries still to be visited. Of two entries due
    // in the same frame, the later one in the file therefore begins first.
    for (std::size_t i = entries.size(); i-- > 0;) {
        const EffectClass& e = entries[i];
        if (!(ChartLoader::runTime > e.st)) continue;
        const auto sort = AddSort.find(e.Type);
        if (sort != AddSort.end())
            if (ScreenEffect* pass = Scripts[static_cast<std::size_t>(sort->second)].Get()) {
                // An earlier tween that would end within this entry's span only shows through
                // when frame timing lets it finish a frame after this one: stop it. One that
                // runs past this entry's end goes on, and takes over when this one ends.
                std::vector<RunningTween>& running = running_[static_cast<std::size_t>(sort->second)];
                // With a new entry ending at 2000, a running tween that ends at 2000 is killed and
                // one that ends at 2500 stays. Finished tweens are dropped from the list as well.
                std::erase_if(running, [&](RunningTween& r) {
                    if (r.tween.IsActive() && r.et <= e.et) r.tween.Kill();
                    return !r.tween.IsActive();
                });
                pass->strength = e.sv;
                // An entry from 1000 to 1500 gets a tween of 0.5 s. That length is not shortened
                // when the frame comes late, so the tween may end a little after et.
                running.push_back({engine::Tweens::Value(pass, &pass->strength, e.ev, (e.et - e.st) / 1000.0f), e.et});
            }
        // e refers into this vector, so nothing may use it after the erase.
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
    }
}
