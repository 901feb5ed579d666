/*
 * Recycles render targets through one pool. Get takes a matching target off the free list or makes
 * one, marks it temporary and records it weakly. Release clears the mark and puts the target on
 * the free list with the current frame number, which EndFrame advances before dropping those that
 * sat too long. The mark tells a handed-out target from a released or ordinary one, so it must
 * change together with the lists.
 */
#include "engine/render/TemporaryRenderTargets.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct FreeTarget {
    std::shared_ptr<RenderTexture> target;
    std::int64_t releasedAtFrame;
};

struct Pool {
    // Handed-out targets, weakly: a target dropped without a release simply dies.
    std::vector<std::weak_ptr<RenderTexture>> inUse;
    std::vector<FreeTarget> free;
    std::int64_t frame = 0;
    std::uint64_t made = 0;
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

int NormalisedDepth(int bits) { return bits <= 0 ? 0 : (bits <= 16 ? 16 : 24); }

}  // namespace

RenderTexture::RenderTexture(std::string name, int width, int height, int depthBits, RenderTextureFormat format)
    : Texture(std::move(name), width, height), depthBits_(NormalisedDepth(depthBits)), format_(format) {
    if (depthBits != depthBits_ && depthBits != 0)
        Log::WarningOnce("rt-depth-" + std::to_string(depthBits),
                         "render target depth of " + std::to_string(depthBits) + " bits is not 0, 16 or 24; using " +
                             std::to_string(depthBits_));
}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depthBits,
                                                           RenderTextureFormat format, FilterMode filter) {
    return TemporaryRenderTargets::Get(width, height, depthBits, format, filter);
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& target) {
    TemporaryRenderTargets::Release(target);
}

std::shared_ptr<RenderTexture> TemporaryRenderTargets::Get(int width, int height, int depthBits,
                                                           RenderTextureFormat format, FilterMode filter) {
    Pool& p = ThePool();
    // Size and depth take the form a target stores before the search: a request for depth 20 would
    // otherwise not match the 24 an earlier one was given, and would make a new target each time.
    width = std::clamp(width, 1, Texture::kMaxSize);
    height = std::clamp(height, 1, Texture::kMaxSize);
    depthBits = NormalisedDepth(depthBits);
    auto match = std::find_if(p.free.begin(), p.free.end(), [&](const FreeTarget& f) {
        const RenderTexture& t = *f.target;
        return t.width() == width && t.height() == height && t.depthBits() == depthBits && t.format() == format &&
               t.filterMode == filter;
    });
    std::shared_ptr<RenderTexture> rt;
    if (match != p.free.end()) {
        rt = std::move(match->target);
        p.free.erase(match);
    } else {
        rt = RenderTexture::Create("temporary " + std::to_string(++p.made), width, height, depthBits, format);
        rt->filterMode = filter;
        rt->wrapMode = WrapMode::Clamp;
    }
    rt->temporary_ = true;
    std::erase_if(p.inUse, [](const std::weak_ptr<RenderTexture>& w) { return w.expired(); });
    p.inUse.push_back(rt);
    return rt;
}

void TemporaryRenderTargets::Release(const std::shared_ptr<RenderTexture>& target) {
    if (!target || !target->temporary_) {
        // A second release finds the mark already cleared; while the target is still on the free
        // list it is ignored without a warning.
        if (target && std::none_of(ThePool().free.begin(), ThePool().free.end(),
                                   [&](const FreeTarget& f) { return f.target == target; }))
            Log::WarningOnce("rt-release-" + target->name,
                             "render target \"" + target->name + "\" was not made by GetTemporary; not released");
        return;
    }
    Pool& p = ThePool();
    std::erase_if(p.inUse, [&](const std::weak_ptr<RenderTexture>& w) { return w.expired() || w.lock() == target; });
    target->temporary_ = false;
    // The free list now shares ownership, so the target outlives the caller's pointer. The caller
    // must stop using it, since Get may hand it out again.
    p.free.push_back({target, p.frame});
}

void TemporaryRenderTargets::EndFrame() {
    Pool& p = ThePool();
    ++p.frame;
    // A target released at frame 10 has age 15 at frame 25 and stays; at frame 26 it goes.
    std::erase_if(p.free, [&](const FreeTarget& f) { return p.frame - f.releasedAtFrame > kKeepFrames; });
}

void TemporaryRenderTargets::DropFree() { ThePool().free.clear(); }

// Expired entries are only removed in Get and Release, so the count has to skip them.
int TemporaryRenderTargets::inUseCount() {
    auto& list = ThePool().inUse;
    return static_cast<int>(std::count_if(list.begin(), list.end(), [](const auto& w) { return !w.expired(); }));
}
int TemporaryRenderTargets::freeCount() { return static_cast<int>(ThePool().free.size()); }

}  // namespace engine
