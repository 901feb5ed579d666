/*
 * Draws scenes through OpenGL ES: cameras with their image passes, then the overlay UI, plus blits
 * and read-back between render targets. Drawing code asks Batch for geometry under a DrawState and
 * appends to it; Flush sends the gathered triangles through DrawGeometryNow, which sets the GL
 * state and issues the draw call. Bind records the current target in active_, which uniforms,
 * blits and grab copies read. Pending geometry belongs to the target bound when it was gathered,
 * so it must be flushed before the target changes. The GL context must be current throughout, from
 * Create to the destructor.
 */
#include "engine/gl/GlDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <variant>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/gl/GlyphAtlas.h"
#include "engine/gl/UiDrawer.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TemporaryRenderTargets.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LineRenderer.h"
#include "engine/ui/UIEventSystem.h"

namespace engine {
namespace {

// Checked when a batch is asked for, not while it grows, so one large addition can go past it.
// Indices have 32 bits, so that does no harm.
constexpr std::size_t kMaxBatchVertices = 65536;

// Maps 0..1 to -1..1 on x and y (0 to -1, 0.5 to 0, 1 to 1), so BlitInto's unit quad fills the
// viewport.
Matrix4x4 UnitToClip() {
    Matrix4x4 m;
    m.m[0][0] = 2;
    m.m[0][3] = -1;
    m.m[1][1] = 2;
    m.m[1][3] = -1;
    return m;
}

std::shared_ptr<Shader> Builtin(std::string_view name) {
    auto s = Shader::Find(name);
    return s;
}

/// Whether a camera's image effect takes part in its image passes now.
bool Runs(const ImageEffect& e) { return e.enabled() && !e.leavesPictureUnchanged(); }

// A blend mode declared by the shader wins; the caller's choice applies when the shader leaves it
// at Default.
ShaderBlend Resolve(ShaderBlend declared, ShaderBlend fallback) {
    return declared == ShaderBlend::Default ? fallback : declared;
}

void ApplyBlend(ShaderBlend b) {
    switch (b) {
        case ShaderBlend::Default:
        case ShaderBlend::Alpha:
            glEnable(GL_BLEND);
            // Alpha has its own factors so that coverage adds up properly in the target: 0.5 drawn
            // over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75. With the colour factors it would stay at 0.5.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case ShaderBlend::Off: glDisable(GL_BLEND); break;
        case ShaderBlend::Premultiplied:
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case ShaderBlend::Additive:
            glEnable(GL_BLEND);
            // The target's alpha is kept as it is; added light does not change coverage.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
    }
}

}  // namespace

// Decides whether two draws can share a batch. The matrix is compared byte by byte, so values that
// differ in the last bit merely cost an extra draw call. texelSize takes no part: a batch carries
// that of the state which opened it.
bool GlDevice::DrawState::operator==(const DrawState& o) const {
    return shader == o.shader && pass == o.pass && texture == o.texture && material == o.material &&
           blend == o.blend && depthTest == o.depthTest && depthWrite == o.depthWrite && scissor == o.scissor &&
           std::memcmp(matrix.m, o.matrix.m, sizeof matrix.m) == 0;
}

// The flag is shared with the resources, so that objects outliving the device can see that the
// context is no longer theirs to use.
GlDevice::GlDevice() : alive_(std::make_shared<bool>(true)) {}

Result<std::unique_ptr<GlDevice>> GlDevice::Create() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // GL returns no version string when no context is current on this thread.
    if (!version) return Error{"no OpenGL context is current"};
    std::string v = version;
    GLint major = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    // A context older than 3.0 does not know GL_MAJOR_VERSION and leaves `major` at 0, so it is
    // refused here too.
    if (v.find("OpenGL ES") == std::string::npos || major < 3)
        return Error{"OpenGL ES 3.0 is needed; the context is \"" + v + "\""};
    std::unique_ptr<GlDevice> d(new GlDevice());
    d->description_ = v + " (" + (renderer ? renderer : "unknown renderer") + ")";
    d->resources_ = std::make_unique<GlResources>(d->alive_);
    // Building the built-in shaders now makes an unusable driver fail at creation, with the
    // shader's name, rather than in the middle of a frame.
    for (std::string_view name : {Shader::kSprite, Shader::kUI, Shader::kText, Shader::kBlit, Shader::kUnlit}) {
        auto s = Builtin(name);
        if (!s || !d->resources_->Program(*s, 0))
            return Error{"the built-in shader \"" + std::string(name) + "\" does not build on " + d->description_};
    }
    glGenVertexArrays(1, &d->vao_);
    glGenBuffers(1, &d->vbo_);
    glGenBuffers(1, &d->ibo_);
    // The vertex array remembers the index buffer binding and the attribute layout.
    // DrawGeometryNow relies on this: it binds the array again and uploads indices without binding
    // ibo_ itself.
    glBindVertexArray(d->vao_);
    glBindBuffer(GL_ARRAY_BUFFER, d->vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d->ibo_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    // The offsets follow DrawVertex: position at 0 (three floats), uv at 12 (two floats), colour
    // at 20 (four bytes), 24 bytes in all.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), reinterpret_cast<void*>(0));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), reinterpret_cast<void*>(12));
    // Normalised, so the shader reads a byte of 255 as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(DrawVertex), reinterpret_cast<void*>(20));
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    // A fragment at the same depth as the stored one passes, so of two opaque surfaces in one
    // plane the later one shows.
    glDepthFunc(GL_LEQUAL);
    d->ui_ = std::make_unique<UiDrawer>(*d);
    // One more than the limit, because ThrottleFrames adds the new fence before it removes the
    // oldest.
    d->framesInFlight_.reserve(kFramesInFlight + 1);
    Graphics::SetDevice(d.get());
    return d;
}

GlDevice::~GlDevice() {
    // Another device may have been registered since; that one is left in place.
    if (Graphics::device() == this) Graphics::SetDevice(nullptr);
    // Everything that owns GL objects is let go while alive_ is still true, because afterwards its
    // holders leave the context alone and would not delete anything.
    TemporaryRenderTargets::DropFree();
    atlas_.reset();
    offscreenScreen_.reset();
    resources_.reset();
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    for (GLsync fence : framesInFlight_) glDeleteSync(fence);
    *alive_ = false;  // objects still held elsewhere no longer touch the context
}

void GlDevice::SetScreen(int width, int height, bool offscreen) {
    // At least one pixel, so that a minimised window gives no zero-sized target or division by
    // zero.
    screenW_ = std::max(width, 1);
    screenH_ = std::max(height, 1);
    if (!offscreen) {
        offscreenScreen_.reset();
        return;
    }
    // The offscreen texture is kept while its size stays the same, so calling this each frame does
    // not create a new one.
    if (!offscreenScreen_ || offscreenScreen_->width() != screenW_ || offscreenScreen_->height() != screenH_)
        offscreenScreen_ = RenderTexture::Create("screen", screenW_, screenH_, 24);
}

void GlDevice::Finish() {
    Flush();
    glFinish();
}

// The atlas belongs to one font, so a new font starts with a new atlas; null removes it.
void GlDevice::SetFont(std::shared_ptr<Font> font) {
    atlas_ = font ? std::make_unique<GlyphAtlas>(std::move(font)) : nullptr;
}

// The screen is either the offscreen texture or framebuffer 0, the window's own. The area starts
// out as the whole target; DrawCameraInto narrows it for a camera.
GlDevice::Target GlDevice::ScreenTarget() const {
    if (offscreenScreen_) {
        GlTargetObject& t = resources_->Target(*offscreenScreen_);
        return {t.fbo, 0, 0, t.width, t.height, t.width, t.height};
    }
    return {0, 0, 0, screenW_, screenH_, screenW_, screenH_};
}

GlDevice::Target GlDevice::TargetOf(RenderTexture& rt) {
    GlTargetObject& t = resources_->Target(rt);
    return {t.fbo, 0, 0, t.width, t.height, t.width, t.height};
}

// Code that calls glBindFramebuffer directly must end with a Bind, or active_ and the viewport no
// longer describe what GL draws into.
void GlDevice::Bind(const Target& t) {
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glViewport(t.x, t.y, t.width, t.height);
    active_ = t;
}

// One over the size, then the size: a 256 by 128 texture gives (1/256, 1/128, 256, 128).
Vector4 GlDevice::TexelSize(const Texture& t) const {
    float w = static_cast<float>(std::max(t.width(), 1)), h = static_cast<float>(std::max(t.height(), 1));
    return {1 / w, 1 / h, w, h};
}

// Returns the open batch when the state matches and there is room, else flushes and opens a new
// one. Callers append to the result at once and do not keep the reference, as a later call may
// draw and clear it. They must also offset indices by the vertices already present.
DrawGeometry& GlDevice::Batch(const DrawState& state) {
    if (!batchState_ || !(*batchState_ == state) || batch_.vertices.size() >= kMaxBatchVertices) {
        Flush();
        batchState_ = state;
    }
    return batch_;
}

void GlDevice::Flush() {
    if (!batchState_) return;
    // Taken out first: drawing may flush again (a grab pass copies the target).
    DrawState state = *batchState_;
    // With the state cleared, a nested Flush returns at once and cannot swap drawing_ away while
    // its data is being uploaded.
    batchState_.reset();
    // Swapping the two buffers and clearing them keeps their memory for the next batch.
    std::swap(batch_, drawing_);
    batch_.Clear();
    if (!drawing_.indices.empty())
        DrawGeometryNow(state, drawing_.vertices.data(), drawing_.vertices.size(), drawing_.indices.data(),
                        drawing_.indices.size());
    drawing_.Clear();
}

// Fills the uniforms this program has: first the built-in ones, then the material's properties by
// name. `unit` is the next free texture unit; it comes in as 1, because unit 0 is the main
// texture's, and goes out past the material's textures so that the caller can add the grab
// texture.
void GlDevice::SetUniforms(GlProgram& program, const DrawState& state, int& unit) {
    // A uniform the shader does not have, or declares with another type, is skipped; setting it
    // with the wrong call would be a GL error.
    auto set4 = [](const GlProgram::Uniform* u, Vector4 v) {
        if (u && u->type == GL_FLOAT_VEC4) glUniform4f(u->location, v.x, v.y, v.z, v.w);
    };
    // Matrices are stored row by row, with the translation in the last column, so GL is asked to
    // transpose them.
    if (program.matrix) glUniformMatrix4fv(program.matrix->location, 1, GL_TRUE, &state.matrix.m[0][0]);
    if (program.mainTex) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, state.texture);
        glUniform1i(program.mainTex->location, 0);
    }
    set4(program.mainTexTexelSize, state.texelSize);
    Color c = state.material ? state.material->color : Color::White();
    set4(program.color, {c.r, c.g, c.b, c.a});
    set4(program.screenParams, {static_cast<float>(active_.width), static_cast<float>(active_.height),
                                1.0f / static_cast<float>(std::max(active_.width, 1)),
                                1.0f / static_cast<float>(std::max(active_.height, 1))});
    // Without a running engine, as when only the device is in use, there is no clock to read and
    // the time uniform is left alone.
    if (program.time && Engine::HasCurrent()) {
        const TimeState& t = Engine::Current().time();
        auto s = static_cast<float>(t.time);
        set4(program.time, {s, std::sin(s), std::cos(s), t.deltaTime});
    }
    if (!state.material) return;
    const ShaderProperties& props = state.material->properties;
    for (const auto& [name, value] : props.floats())
        if (const auto* u = program.Find(name)) {
            // The declared type picks the call. For an int or bool uniform the float is cut, so
            // 2.7 becomes 2.
            if (u->type == GL_FLOAT)
                glUniform1f(u->location, value);
            else if (u->type == GL_INT || u->type == GL_BOOL)
                glUniform1i(u->location, static_cast<GLint>(value));
        }
    for (const auto& [name, v] : props.vectors())
        if (const auto* u = program.Find(name)) {
            // A shader may declare fewer components than the property holds; the leading ones are
            // used.
            if (u->type == GL_FLOAT_VEC4)
                glUniform4f(u->location, v.x, v.y, v.z, v.w);
            else if (u->type == GL_FLOAT_VEC3)
                glUniform3f(u->location, v.x, v.y, v.z);
            else if (u->type == GL_FLOAT_VEC2)
                glUniform2f(u->location, v.x, v.y);
            else if (u->type == GL_FLOAT)
                glUniform1f(u->location, v.x);
        }
    for (const auto& [name, tex] : props.textures())
        if (const auto* u = program.Find(name); u && u->type == GL_SAMPLER_2D) {
            // A texture property set to null samples the white texture, so it has no effect in a
            // multiplication.
            GLuint id = tex ? resources_->TextureId(*tex) : resources_->white();
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
            glBindTexture(GL_TEXTURE_2D, id);
            glUniform1i(u->location, unit++);
            if (tex && u->texelSize >= 0) {
                const Vector4 t = TexelSize(*tex);
                glUniform4f(u->texelSize, t.x, t.y, t.z, t.w);
            }
        }
}

// Sets all the state this draw needs rather than relying on the previous one, so calls can come in
// any order. It draws immediately into the bound target: a caller that bypasses Batch must flush
// first to keep the drawing order.
void GlDevice::DrawGeometryNow(const DrawState& state, const DrawVertex* vertices, std::size_t vertexCount,
                               const std::uint32_t* indices, std::size_t indexCount) {
    if (indexCount == 0) return;
    GlProgram* program = state.shader ? resources_->Program(*state.shader, state.pass) : nullptr;
    // A shader that is missing or does not build is replaced by the sprite shader, so the object
    // still appears.
    if (!program) program = resources_->Program(*Builtin(Shader::kSprite), 0);
    if (!program) return;

    // A grab pass reads what has been drawn so far.
    std::shared_ptr<RenderTexture> grab;
    if (!program->pass->grabTexture.empty()) {
        // The grab is as large as the active area, not the whole target, since that area is what
        // gets copied.
        grab = RenderTexture::GetTemporary(active_.width, active_.height);
        // This has to come before the state below is set: the copy turns the scissor test off and
        // binds framebuffers, then binds the active target again.
        CopyActiveTarget(grab);
    }
    glUseProgram(program->id);
    int unit = 1;
    SetUniforms(*program, state, unit);
    if (grab)
        if (const auto* u = program->grab; u && u->type == GL_SAMPLER_2D) {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
            glBindTexture(GL_TEXTURE_2D, resources_->TextureId(*grab));
            glUniform1i(u->location, unit++);
        }
    ApplyBlend(state.blend);
    if (state.depthTest)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    // Set for each draw, and it also governs glClear; code that clears depth therefore turns the
    // mask on first.
    glDepthMask(state.depthWrite ? GL_TRUE : GL_FALSE);
    if (state.scissor) {
        glEnable(GL_SCISSOR_TEST);
        const auto& s = *state.scissor;
        // GL rejects a negative scissor size and would keep the old rectangle; zero makes the draw
        // clip to nothing.
        glScissor(s[0], s[1], std::max(s[2], 0), std::max(s[3], 0));
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Giving the buffer a new store each time lets the driver hand out fresh memory instead of
    // waiting for draws that still read the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount * sizeof(DrawVertex)), vertices, GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount * sizeof(std::uint32_t)), indices,
                 GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    // Leaves unit 0 active, so later texture binds do not land on a unit used by the material.
    glActiveTexture(GL_TEXTURE0);
    ++current_.drawCalls;
    current_.triangles += static_cast<int>(indexCount / 3);
    // Returned after the draw call is issued, so no other user can take the texture while this
    // draw still needs it.
    if (grab) RenderTexture::ReleaseTemporary(grab);
}

// Draws one frame in a fixed order: clear the screen, cameras into textures, cameras onto the
// screen, the overlay UI, then the end-of-frame work.
void GlDevice::RenderFrame(Scene& scene) {
    // Geometry gathered since the last frame belongs to the target that is still bound, so it goes
    // out before the screen is bound.
    Flush();
    if (!UIEventSystem::current()) Canvas::ForceUpdateCanvases(scene);
    const Target screen = ScreenTarget();
    Bind(screen);
    // glClear obeys the scissor rectangle and the depth mask, and the last draw may have left
    // either in a state that would limit it.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClearDepthf(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Cameras with a target texture first, each group in drawing order.
    Camera::allCameras(scene, allCameras_);
    // Texture cameras go first so that a screen camera showing such a texture shows this frame's
    // picture. The two loops keep the drawing order within each group.
    cameras_.clear();
    for (Camera* c : allCameras_)
        if (c->targetTexture) cameras_.push_back(c);
    for (Camera* c : allCameras_)
        if (!c->targetTexture) cameras_.push_back(c);
    for (Camera* cam : cameras_) DrawCameraInto(*cam);

    // Each camera leaves its own area bound, so the whole screen is bound again for the overlay.
    Bind(screen);
    ui_->DrawOverlay(scene);
    // The overlay's last batch may still use atlas glyphs and textures, so it is drawn before the
    // atlas and the resources end their frame.
    Flush();
    if (atlas_) atlas_->EndFrame();
    resources_->EndFrame();
    ThrottleFrames();
    // The finished counts are published and counting starts again. Blits made between two frames
    // are therefore counted in the next one.
    last_ = current_;
    current_ = {};
}

// Keeps the CPU from running far ahead of the GPU. Each frame leaves a fence behind its commands;
// once there are more than kFramesInFlight, the oldest is waited for. With a limit of 2, the third
// frame waits for the first.
void GlDevice::ThrottleFrames() {
    if (GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)) framesInFlight_.push_back(fence);
    glFlush();
    while (framesInFlight_.size() > kFramesInFlight) {
        // A lost or hung GPU must not hang the game: give up on a frame after a second.
        glClientWaitSync(framesInFlight_.front(), GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000ull);
        // Dropped whether the wait succeeded or timed out, so the list does not grow past the
        // limit.
        glDeleteSync(framesInFlight_.front());
        framesInFlight_.erase(framesInFlight_.begin());
    }
}

// Draws a camera on request, possibly in the middle of other drawing, such as from an image
// effect. The target in use before is bound again afterwards, so the interrupted code can go on.
void GlDevice::RenderCamera(Camera& camera) {
    Flush();
    Target saved = active_;
    DrawCameraInto(camera);
    Bind(saved);
}

void GlDevice::DrawCameraInto(Camera& cam) {
    Flush();
    Target output = cam.targetTexture ? TargetOf(*cam.targetTexture) : ScreenTarget();
    {
        // The camera's area of its target, in whole pixels inside the target.
        Rect r = cam.pixelRect();
        // The edges are rounded, not the width. Two cameras that meet at x = 100.5 both round it
        // to 101, so there is neither a gap nor an overlap between them.
        int x0 = std::clamp(static_cast<int>(std::lround(r.xMin())), 0, output.targetWidth);
        int y0 = std::clamp(static_cast<int>(std::lround(r.yMin())), 0, output.targetHeight);
        int x1 = std::clamp(static_cast<int>(std::lround(r.xMax())), 0, output.targetWidth);
        int y1 = std::clamp(static_cast<int>(std::lround(r.yMax())), 0, output.targetHeight);
        output.x = x0;
        output.y = y0;
        output.width = x1 - x0;
        output.height = y1 - y0;
    }
    if (output.width <= 0 || output.height <= 0) return;

    // An enabled full-screen pass or a running image effect means the camera must first draw into
    // a texture that the passes can read; otherwise it draws straight into its output.
    bool effects = std::any_of(cam.passes.begin(), cam.passes.end(), [](const FullScreenPass& p) { return p.enabled; });
    if (!effects)
        for (const auto& c : cam.gameObject().components())
            if (auto* e = dynamic_cast<ImageEffect*>(c.get()); e && Runs(*e)) effects = true;

    std::shared_ptr<RenderTexture> image;
    Target draw = output;
    if (effects) {
        // Sized to the camera's area, so inside it the picture starts at 0, 0 even when the camera
        // covers just a part of its target.
        image = RenderTexture::GetTemporary(output.width, output.height, 24);
        draw = TargetOf(*image);
        if (cam.clearFlags != CameraClearFlags::SolidColor) {
            // The picture starts as what the output holds, as it would without passes.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, output.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, draw.fbo);
            // The scissor test also limits what a framebuffer blit writes, so a leftover rectangle
            // would cut the copy.
            glDisable(GL_SCISSOR_TEST);
            glBlitFramebuffer(output.x, output.y, output.x + output.width, output.y + output.height, 0, 0, draw.width,
                              draw.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
    }
    Bind(draw);
    // The viewport does not limit glClear. Without the scissor a camera covering half the screen
    // would wipe the other half as well.
    glEnable(GL_SCISSOR_TEST);
    glScissor(draw.x, draw.y, draw.width, draw.height);
    glDepthMask(GL_TRUE);
    glClearDepthf(1);
    switch (cam.clearFlags) {
        case CameraClearFlags::SolidColor: {
            Color c = cam.backgroundColor;
            glClearColor(c.r, c.g, c.b, c.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case CameraClearFlags::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT); break;
        case CameraClearFlags::Nothing: break;
    }
    glDisable(GL_SCISSOR_TEST);

    // Applied right to left: world to camera space, then camera to clip space.
    const Matrix4x4 viewProjection = cam.projectionMatrix() * cam.worldToCameraMatrix();
    DrawRenderers(cam, viewProjection);
    // What is still batched must reach the picture before the image passes read it.
    Flush();
    ++current_.cameras;

    if (effects) {
        RunImagePasses(cam, image, output);
        RenderTexture::ReleaseTemporary(image);
    }
    // The passes bind targets of their own; the camera's output is left as the active target.
    Bind(output);
}

// Draws the camera's visible items in list order. Sprites and lines share batches, while each mesh
// is drawn at once with its own matrix. Canvases are merged in between, and Flush is called
// wherever a direct draw must not overtake the batch.
void GlDevice::DrawRenderers(Camera& cam, const Matrix4x4& viewProjection) {
    list_.Build(cam.scene(), cam);
    static const std::shared_ptr<Shader> sprite = Builtin(Shader::kSprite);
    static const std::shared_ptr<Shader> unlit = Builtin(Shader::kUnlit);
    const Vector3 forward = cam.transform().forward();
    // Looks the material's shader up by name. Without a material, or when the name is not found,
    // the fallback for that kind of renderer is used.
    auto shaderOf = [](const Material* m, const std::shared_ptr<Shader>& fallback) {
        if (!m) return fallback.get();
        auto s = Shader::Find(m->shader);
        return s ? s.get() : fallback.get();
    };
    // Camera and world canvases take their place among the renderers by sorting layer, order
    // and distance, as one more transparent renderer each.
    std::vector<UiDrawer::Unit>& canvases = cameraUnits_;
    // The merge below looks at the front canvas alone, so it relies on the units arriving in
    // drawing order.
    ui_->CameraUnits(cam.scene(), cam, canvases);
    std::size_t nextCanvas = 0;
    auto canvasFirst = [](const UiDrawer::Unit& u, const RenderItem& item) {
        const Renderer& r = *item.renderer;
        if (u.sortingLayer != r.sortingLayer) return u.sortingLayer < r.sortingLayer;
        if (u.sortingOrder != r.sortingOrder) return u.sortingOrder < r.sortingOrder;
        // Within one layer and order an opaque item goes before the canvas. Among transparent ones
        // the farther is drawn first: a canvas at depth 10 comes before a sprite at 5, and at
        // equal depth the renderer comes first.
        return item.transparent && u.depth > item.viewDepth;
    };
    // Pictures in view that must be decoded first decode side by side while drawing goes on.
    for (const RenderItem& item : list_.items())
        if (item.sprite && item.sprite->sprite->texture &&
            !OutsideView(viewProjection, item.localToWorld, item.sprite->localBounds()))
            resources_->Prepare(*item.sprite->sprite->texture);
    for (const RenderItem& item : list_.items()) {
        while (nextCanvas < canvases.size() && canvasFirst(canvases[nextCanvas], item)) {
            // Sprites gathered so far lie behind this canvas and must be drawn before it.
            Flush();
            ui_->DrawCameraUnit(canvases[nextCanvas++], viewProjection);
        }
        if (item.sprite) {
            const SpriteRenderer& r = *item.sprite;
            const Sprite& s = *r.sprite;
            // Out of view: not drawn, and its picture is not even decoded.
            if (OutsideView(viewProjection, item.localToWorld, r.localBounds())) continue;
            DrawState st;
            st.shader = shaderOf(r.material.get(), sprite);
            st.texture = s.texture ? resources_->TextureId(*s.texture) : resources_->white();
            st.texelSize = s.texture ? TexelSize(*s.texture) : Vector4{1, 1, 1, 1};
            st.material = r.material.get();
            st.blend = Resolve(st.shader->passes[0].blend, ShaderBlend::Alpha);
            st.depthTest = true;
            // Sprite corners are moved to world space on the CPU, so sprites with different
            // transforms can have the same matrix and share one batch.
            st.matrix = viewProjection;
            DrawGeometry& g = Batch(st);
            const auto color = PackColor(r.color);
            if (r.drawMode == SpriteDrawMode::Simple) {
                Rect uv = s.uvRect();
                Rect local = r.localBounds();
                // A flip swaps the texture edges and leaves the rectangle alone: an area from x
                // 0.25 with width 0.5 becomes x 0.75 with width -0.5.
                if (r.flipX) uv = {uv.xMax(), uv.y, -uv.width, uv.height};
                if (r.flipY) uv = {uv.x, uv.yMax(), uv.width, -uv.height};
                g.AddQuad(item.localToWorld, local, uv, color);
            } else {
                Mesh m = r.BuildMesh();
                // The batch may already hold other sprites, so the mesh's own indices are shifted
                // past them.
                auto base = static_cast<std::uint32_t>(g.vertices.size());
                for (std::size_t i = 0; i < m.vertices.size(); ++i) {
                    Vector3 p = item.localToWorld.MultiplyPoint3x4(m.vertices[i]);
                    g.vertices.push_back({p.x, p.y, p.z, m.uvs[i].x, m.uvs[i].y, color});
                }
                for (std::uint32_t idx : m.triangles) g.indices.push_back(base + idx);
            }
        } else if (item.mesh) {
            // Meshes skip the batch, so what was gathered before them has to be drawn first.
            Flush();
            const MeshRenderer& r = *item.meshRenderer;
            const Mesh& mesh = *item.mesh;
            // Checked before the loops below, which index the uvs and colours by vertex. The
            // warning is keyed by object name, so a broken mesh does not fill the log every frame.
            if (auto problem = mesh.Validate()) {
                Log::WarningOnce("gl-mesh-" + r.gameObject().name,
                                 "mesh of \"" + r.gameObject().name + "\" is not drawn: " + *problem);
                continue;
            }
            const Material* mat = r.material.get();
            DrawState st;
            st.shader = shaderOf(mat, unlit);
            st.texture = mat && mat->mainTexture ? resources_->TextureId(*mat->mainTexture) : resources_->white();
            st.texelSize = mat && mat->mainTexture ? TexelSize(*mat->mainTexture) : Vector4{1, 1, 1, 1};
            st.material = mat;
            const bool transparent = r.isTransparent();
            st.blend = Resolve(st.shader->passes[0].blend, transparent ? ShaderBlend::Alpha : ShaderBlend::Off);
            st.depthTest = true;
            // Transparent meshes test depth but do not write it, so they do not hide transparent
            // things drawn after them.
            st.depthWrite = !transparent;
            // Mesh vertices stay in local space, and the object's transform goes into the matrix
            // instead.
            st.matrix = viewProjection * item.localToWorld;
            // The material colour is _Color; the renderer's tint goes into the vertices.
            scratch_.Clear();
            const Color tint = r.color;
            for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
                const Vector3& p = mesh.vertices[i];
                Vector2 uv = mesh.uvs.empty() ? Vector2{} : mesh.uvs[i];
                Color c = mesh.colors.empty() ? Color::White() : mesh.colors[i];
                c = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
                scratch_.vertices.push_back({p.x, p.y, p.z, uv.x, uv.y, PackColor(c)});
            }
            // Only the vertices are rebuilt, for the tint; the triangle list is used straight from
            // the mesh.
            DrawGeometryNow(st, scratch_.vertices.data(), scratch_.vertices.size(), mesh.triangles.data(),
                            mesh.triangles.size());
        } else if (auto* line = dynamic_cast<LineRenderer*>(item.renderer)) {
            DrawState st;
            st.shader = sprite.get();
            st.texture = resources_->white();
            st.texelSize = {1, 1, 1, 1};
            st.blend = ShaderBlend::Alpha;
            st.depthTest = true;
            st.matrix = viewProjection;
            // The strip is built in world space to face this camera, so it is made anew for each
            // camera and can join a batch.
            AddLineStrip(Batch(st), *line, forward);
        }
    }
    Flush();
    while (nextCanvas < canvases.size()) ui_->DrawCameraUnit(canvases[nextCanvas++], viewProjection);
}

void GlDevice::RunImagePasses(Camera& cam, const std::shared_ptr<RenderTexture>& image, const Target& output) {
    // An effect may draw another camera with passes of its own: one list per level.
    if (passDepth_ == passSteps_.size()) passSteps_.emplace_back();
    // Taken with the depth raised, so a nested call works on the next list; the matching decrement
    // is at the end.
    std::vector<PassStep>& steps = passSteps_[passDepth_++];
    steps.clear();
    for (const FullScreenPass& p : cam.passes)
        if (p.enabled) steps.push_back({&p, {}});
    // Effects follow all the full-screen passes, in component order. They are held through
    // handles, because running one effect calls component code that may change the components.
    for (const auto& c : cam.gameObject().components())
        if (auto* e = dynamic_cast<ImageEffect*>(c.get()); e && Runs(*e)) steps.push_back({nullptr, Handle<ImageEffect>(e)});

    // The camera's own output as an effect's destination: its target texture when the camera
    // covers all of it, else null (the active target, bound to the camera's area).
    std::shared_ptr<RenderTexture> outputTexture;
    if (cam.targetTexture && output.x == 0 && output.y == 0 && output.width == output.targetWidth &&
        output.height == output.targetHeight)
        outputTexture = cam.targetTexture;

    Material passMaterial;
    // Each step reads the previous result and writes a new temporary texture, and the last writes
    // the output. Three steps go image to A, A to B, B to output.
    std::shared_ptr<RenderTexture> source = image;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const bool last = i + 1 == steps.size();
        std::shared_ptr<RenderTexture> next;
        Target destination = output;
        if (!last) {
            next = RenderTexture::GetTemporary(image->width(), image->height());
            destination = TargetOf(*next);
        }
        if (steps[i].pass) {
            passMaterial.shader = steps[i].pass->shader;
            passMaterial.properties = steps[i].pass->properties;
            BlitInto(*source, destination, &passMaterial, -1);
            ++current_.blits;
        } else if (ImageEffect* e = steps[i].effect.Get()) {
            // Bound before the effect runs, because a blit to a null destination goes to the
            // active target. That is how the last effect reaches a camera area that has no texture
            // of its own.
            Bind(destination);
            e->OnRenderImage(source, last ? outputTexture : next);
            // Whatever the effect left in the batch belongs to this destination, which changes
            // with the next step.
            Flush();
        }
        // Once read, an intermediate texture can be reused. The first image is left out because
        // DrawCameraInto releases it.
        if (source != image) RenderTexture::ReleaseTemporary(source);
        source = next;
    }
    if (source && source != image) RenderTexture::ReleaseTemporary(source);
    steps.clear();  // no handles kept past the frame
    --passDepth_;
}

// Draws a quad textured with `source` over the destination's whole viewport. It leaves the
// destination bound and neither flushes nor counts; Blit and RunImagePasses see to that around it.
void GlDevice::BlitInto(const Texture& source, const Target& destination, const Material* material, int pass) {
    static const std::shared_ptr<Shader> copy = Builtin(Shader::kBlit);
    Shader* shader = copy.get();
    if (material) {
        auto found = Shader::Find(material->shader);
        if (found) shader = found.get();
    }
    int firstPass = 0, endPass = shader->passCount();  // pass -1: every pass in turn
    // A valid number selects one pass. With three passes, 1 runs just the second, -1 runs all
    // three, and 3 falls through to the plain copy.
    if (pass >= 0 && pass < shader->passCount()) {
        firstPass = pass;
        endPass = pass + 1;
    } else if (pass >= 0) {
        Log::WarningOnce("gl-pass-" + shader->name + std::to_string(pass),
                         "shader \"" + shader->name + "\" has no pass " + std::to_string(pass) + "; copying instead");
        shader = copy.get();
        endPass = 1;
    }
    // Sampling a texture while drawing into it gives undefined results in GL. A texture without
    // backend data has not been a target yet, and framebuffer 0 is the window, which is not a
    // texture.
    if (const auto* rt = dynamic_cast<const RenderTexture*>(&source); rt && rt->backendData &&
        BackendObject<GlTargetObject>(*rt)->fbo == destination.fbo && destination.fbo != 0) {
        Log::WarningOnce("gl-blit-self", "a blit reads and writes the same render target; nothing drawn");
        return;
    }
    Bind(destination);
    const GLuint texture = resources_->TextureId(source);
    // Position and uv are the same at each corner, so the source's bottom-left lands at the
    // destination's bottom-left.
    const DrawVertex quad[4] = {
        {0, 0, 0, 0, 0, {255, 255, 255, 255}},
        {0, 1, 0, 0, 1, {255, 255, 255, 255}},
        {1, 1, 0, 1, 1, {255, 255, 255, 255}},
        {1, 0, 0, 1, 0, {255, 255, 255, 255}},
    };
    const std::uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    // Every pass reads the same source and draws over the same destination; a pass does not see
    // the previous one's result as its main texture.
    for (int p = firstPass; p < endPass; ++p) {
        DrawState st;
        st.shader = shader;
        st.pass = p;
        st.texture = texture;
        st.texelSize = TexelSize(source);
        st.material = material;
        // Blending is off unless the shader asks for it, so a plain copy replaces the destination,
        // alpha included.
        st.blend = Resolve(shader->passes[static_cast<std::size_t>(p)].blend, ShaderBlend::Off);
        st.matrix = UnitToClip();
        DrawGeometryNow(st, quad, 4, indices, 6);
    }
}

void GlDevice::Blit(const Texture& source, const std::shared_ptr<RenderTexture>& destination, const Material* material,
                    int pass) {
    // Pending geometry may be meant for the active target or for the very texture about to be
    // read.
    Flush();
    const Target saved = active_;
    // A null destination means the active target, with its current area.
    BlitInto(source, destination ? TargetOf(*destination) : active_, material, pass);
    ++current_.blits;
    Bind(saved);
}

// Copies the active area, not the whole target, and scales it to the destination when the sizes
// differ. Colour alone is copied.
void GlDevice::CopyActiveTarget(const std::shared_ptr<RenderTexture>& destination) {
    if (!destination) return;
    Flush();
    const Target src = active_;
    const Target dst = TargetOf(*destination);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, src.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, dst.fbo);
    glBlitFramebuffer(src.x, src.y, src.x + src.width, src.y + src.height, 0, 0, dst.width, dst.height,
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
    ++current_.blits;
    // GL_FRAMEBUFFER covers both the read and the draw binding, so this one call undoes the two
    // separate binds above.
    Bind(src);
}

// Returns the pixels of a render texture, or of the screen when `source` is null, as a new
// texture. glReadPixels has to wait until the GPU has finished the drawing, so calling this in
// every frame is slow.
std::shared_ptr<Texture> GlDevice::ReadPixels(const std::shared_ptr<RenderTexture>& source) {
    Flush();
    const Target saved = active_;
    Target from = source ? TargetOf(*source) : ScreenTarget();
    std::shared_ptr<RenderTexture> converted;
    if (source && BackendObject<GlTargetObject>(*source)->halfFloat) {
        // Half floats read back as bytes only through an 8-bit copy.
        converted = RenderTexture::GetTemporary(from.width, from.height);
        Target to = TargetOf(*converted);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, from.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to.fbo);
        glDisable(GL_SCISSOR_TEST);
        glBlitFramebuffer(0, 0, from.width, from.height, 0, 0, to.width, to.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        from = to;
    }
    // Four bytes per pixel: 640 by 480 takes 1,228,800 bytes. The product is formed in size_t so
    // that large sizes do not overflow an int.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(from.width) * static_cast<std::size_t>(from.height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, from.fbo);
    // RGBA rows are a multiple of 4 bytes long, so this alignment adds no padding and the buffer
    // size above is exact.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // GL delivers the bottom row first, and the rows are handed on in that order.
    glReadPixels(0, 0, from.width, from.height, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    // The 8-bit copy is what gets read, so it is released after the read.
    if (converted) RenderTexture::ReleaseTemporary(converted);
    Bind(saved);
    return Texture::FromPixels((source ? source->name : std::string("screen")) + " pixels", from.width, from.height,
                               std::move(bytes));
}

}  // namespace engine
