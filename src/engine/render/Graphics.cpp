/*
 * Routes drawing requests to the installed GraphicsDevice and copes when there is none. The Blit
 * overloads, RenderCamera, ReadPixels and lastFrameStats test one shared device pointer, then
 * forward or fall back. ExecuteCommandList is the larger part: it walks the commands in order,
 * keeps the temporaries they name in a local map, resolves both ends of every blit through that
 * map, and returns whatever is still held when the list ends.
 */
#include "engine/render/Graphics.h"

#include <map>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"

namespace engine {
namespace {

// Not owned: SetDevice stores the raw pointer and nothing here deletes it. Null means headless, so
// calls through it are guarded by a null test.
GraphicsDevice* g_device = nullptr;

std::shared_ptr<Texture> BlankLike(const std::shared_ptr<RenderTexture>& source) {
    // Without a source the size comes from the screen, and with no current engine either it stays
    // 0 by 0, because Screen is only asked when an engine exists.
    int w = 0, h = 0;
    std::string name = "screen";
    if (source) {
        w = source->width();
        h = source->height();
        name = source->name;
    } else if (Engine::HasCurrent()) {
        w = Screen::width();
        h = Screen::height();
    }
    return Texture::Create(name + " pixels", w, h, Color::Clear());
}

}  // namespace

void Graphics::SetDevice(GraphicsDevice* device) { g_device = device; }

GraphicsDevice* Graphics::device() { return g_device; }

void Graphics::Blit(const std::shared_ptr<Texture>& source, const std::shared_ptr<RenderTexture>& destination) {
    // With no material the device makes a plain copy; -1 is the same pass value the other overload
    // defaults to.
    Blit(source, destination, nullptr, -1);
}

void Graphics::Blit(const std::shared_ptr<Texture>& source, const std::shared_ptr<RenderTexture>& destination,
                    const std::shared_ptr<Material>& material, int pass) {
    if (!source) {
        Log::WarningOnce("blit-null-source", "Graphics::Blit without a source texture; nothing drawn");
        return;
    }
    if (g_device) g_device->Blit(*source, destination, material.get(), pass);
}

void Graphics::ExecuteCommandList(const CommandList& list) {
    // Temporaries live only for this call, so one list cannot see a name taken by another. The
    // transparent comparator permits lookups without building a std::string key.
    std::map<std::string, std::shared_ptr<RenderTexture>, std::less<>> temps;
    auto who = [&] { return "command list \"" + list.name + "\""; };
    // Returns a success flag beside the texture, because a null texture is a valid answer: it
    // stands for the active target. False means the blit must be skipped, and the reason has been
    // logged for the two cases below.
    auto lookup = [&](const RenderTargetId& id, bool destination) -> std::pair<bool, std::shared_ptr<Texture>> {
        switch (id.kind()) {
            case RenderTargetId::Kind::Current: return {true, nullptr};
            case RenderTargetId::Kind::Temporary:
                if (auto it = temps.find(id.name()); it != temps.end()) return {true, it->second};
                Log::WarningOnce("cmd-temp-" + list.name + "-" + id.name(),
                                 who() + ": temporary \"" + id.name() + "\" is used before it is taken; skipped");
                return {false, nullptr};
            case RenderTargetId::Kind::Texture:
                if (!id.texture()) {
                    Log::WarningOnce("cmd-null-" + list.name, who() + ": a blit names no texture; skipped");
                    return {false, nullptr};
                }
                // Only destinations need to be render targets; a source may be any texture. This
                // test is what makes the static cast in the Blit case valid.
                if (destination && !std::dynamic_pointer_cast<RenderTexture>(id.texture())) {
                    Log::WarningOnce("cmd-notarget-" + list.name + "-" + id.texture()->name,
                                     who() + ": texture \"" + id.texture()->name +
                                         "\" is not a render target and cannot be drawn into; skipped");
                    return {false, nullptr};
                }
                return {true, id.texture()};
        }
        return {false, nullptr};
    };

    for (const CommandList::Command& c : list.commands()) {
        switch (c.op) {
            case CommandList::Command::Op::GetTemporary: {
                // Taking a name twice hands the earlier target back first; overwriting the entry
                // alone would lose it before the final release loop could reach it.
                if (auto it = temps.find(c.name); it != temps.end()) RenderTexture::ReleaseTemporary(it->second);
                temps[c.name] = RenderTexture::GetTemporary(c.width, c.height, c.depthBits, c.format, c.filter);
                break;
            }
            case CommandList::Command::Op::ReleaseTemporary:
                // Releasing a name that is not held does nothing. Erasing the entry keeps the loop
                // at the end from releasing the same target twice.
                if (auto it = temps.find(c.name); it != temps.end()) {
                    RenderTexture::ReleaseTemporary(it->second);
                    temps.erase(it);
                }
                break;
            case CommandList::Command::Op::Blit: {
                auto [srcOk, src] = lookup(c.source, false);
                auto [dstOk, dstTexture] = lookup(c.destination, true);
                // Tested after both lookups, so a headless run still logs bad names. The break
                // leaves the switch, not the loop, and later commands still run.
                if (!srcOk || !dstOk || !g_device) break;
                auto dst = std::static_pointer_cast<RenderTexture>(dstTexture);
                if (!src) {
                    // From the active target: copy it first, then draw through the material.
                    if (!c.material) {
                        // With both ends on the active target and no material there is nothing to
                        // change, so no copy is made.
                        if (dst) g_device->CopyActiveTarget(dst);
                        break;
                    }
                    // The material draws from a separate copy, since a null destination would
                    // otherwise make the same target both source and output. The copy takes the
                    // destination's size, or the screen's when there is none: a 256 by 128
                    // destination gets a 256 by 128 copy.
                    auto copy = dst ? RenderTexture::GetTemporary(dst->width(), dst->height())
                                    : RenderTexture::GetTemporary(Screen::width(), Screen::height());
                    g_device->CopyActiveTarget(copy);
                    g_device->Blit(*copy, dst, c.material.get(), c.pass);
                    RenderTexture::ReleaseTemporary(copy);
                    break;
                }
                g_device->Blit(*src, dst, c.material.get(), c.pass);
                break;
            }
        }
    }
    // Covers names the list took but never released.
    for (auto& [name, rt] : temps) RenderTexture::ReleaseTemporary(rt);
}

std::shared_ptr<Texture> Graphics::ReadPixels(const std::shared_ptr<RenderTexture>& source) {
    // A device may also return null, in which case the caller still gets the blank texture.
    if (g_device)
        if (auto t = g_device->ReadPixels(source)) return t;
    return BlankLike(source);
}

void Graphics::RenderCamera(Camera& camera) {
    if (g_device) g_device->RenderCamera(camera);
}

FrameStats Graphics::lastFrameStats() { return g_device ? g_device->lastFrameStats() : FrameStats{}; }

void Camera::Render() { Graphics::RenderCamera(*this); }

}  // namespace engine
