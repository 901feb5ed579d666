/*
 * Turns the engine's textures, render targets and shaders into GL objects when a draw first asks
 * for them, and keeps each one in its owner's backendData for later calls. Every object carries
 * the alive flag of the context that made it: a lookup ignores objects with another flag and
 * builds new ones, and destructors delete GL names only while the flag holds. Texture uploads are
 * also listed weakly, so that EndFrame can free the ones that can be made again, and the next
 * lookup uploads them afresh. Lookups bind textures and may bind framebuffers, so they must run on
 * the context's thread.
 */
#include "engine/gl/GlResources.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {
namespace {

// False both when the flag has been destroyed and when it still exists but was set to false;
// either way the GL names went with their context and must not be passed to GL again.
bool Alive(const std::weak_ptr<const bool>& a) {
    auto p = a.lock();
    return p && *p;
}

// The reported length includes the terminating NUL and is 0 when there is no log, so the buffer
// has at least one character and the trailing NULs and newlines are stripped: "bad\n\0" becomes
// "bad", and no log becomes an empty string.
std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    if (program)
        glGetProgramInfoLog(object, length, nullptr, log.data());
    else
        glGetShaderInfoLog(object, length, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    return log;
}

// Returns 0 on failure, with nothing left to delete; `error` is written only then. On success the
// caller owns the shader object.
GLuint Compile(GLenum stage, const std::string& source, std::string& error) {
    GLuint s = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = (stage == GL_VERTEX_SHADER ? "vertex stage: " : "fragment stage: ") + InfoLog(s, false);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

// Looks up the uniforms once so that draws need no search by name. It needs `pass` and the full
// uniform map to be set beforehand; a uniform the linked program does not use has no entry in the
// map.
void GlProgram::ResolveBuiltins() {
    // Pointers into an unordered_map stay valid however it grows.
    matrix = Find("u_matrix");
    mainTex = Find("_MainTex");
    mainTexTexelSize = Find("_MainTex_TexelSize");
    color = Find("_Color");
    screenParams = Find("_ScreenParams");
    time = Find("_Time");
    grab = pass && !pass->grabTexture.empty() ? Find(pass->grabTexture) : nullptr;
    // Pairs each sampler with its size uniform by name: "_MainTex" gets the location of
    // "_MainTex_TexelSize", provided that one is a vec4.
    for (auto& [name, u] : uniforms) {
        if (u.type != GL_SAMPLER_2D) continue;
        if (const Uniform* t = Find(name + "_TexelSize"); t && t->type == GL_FLOAT_VEC4) u.texelSize = t->location;
    }
}

// The id is 0 while EndFrame has the GPU copy freed, so there may be nothing to delete.
GlTextureObject::~GlTextureObject() {
    if (id && Alive(alive)) glDeleteTextures(1, &id);
}

GlTargetObject::~GlTargetObject() {
    if (!Alive(alive)) return;
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color) glDeleteTextures(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
}

GlShaderObject::~GlShaderObject() {
    if (!Alive(alive)) return;
    for (auto& p : passes)
        if (p && p->id) glDeleteProgram(p->id);
}

// The white texture is one opaque pixel that TextureId hands out when a texture has nothing to
// draw. It is held by an object with the same alive flag, so it is deleted by the same rule as the
// others.
GlResources::GlResources(GlAliveFlag alive) : alive_(std::move(alive)) {
    whiteObject_ = std::make_shared<GlTextureObject>();
    whiteObject_->alive = alive_;
    glGenTextures(1, &white_);
    whiteObject_->id = white_;
    const std::uint8_t px[4] = {255, 255, 255, 255};
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    ApplySampling(white_, FilterMode::Point, WrapMode::Clamp);
    // OpenGL ES 3.0 can sample RGBA16F textures but can render into them only with one of these
    // extensions; Target falls back to 8 bits without them.
    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    std::string extensions = ext ? ext : "";
    halfFloatTargets_ = extensions.find("GL_EXT_color_buffer_half_float") != std::string::npos ||
                        extensions.find("GL_EXT_color_buffer_float") != std::string::npos;
}

// Leaves `id` bound to the active texture unit. The minifying filter must be set even for
// defaults: GL's initial one expects mipmaps, and these textures have only level 0, so they would
// count as incomplete.
void GlResources::ApplySampling(GLuint id, FilterMode filter, WrapMode wrap) {
    glBindTexture(GL_TEXTURE_2D, id);
    GLint f = filter == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLint w = wrap == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
}

// Returns a GL name that is ready to sample, uploading or updating it first if needed. A render
// texture goes through Target, which may build it and so change the framebuffer binding.
GLuint GlResources::TextureId(const Texture& texture) {
    auto& t = const_cast<Texture&>(texture);  // backendData is the backend's cache
    if (auto* rt = dynamic_cast<RenderTexture*>(&t)) {
        GlTargetObject& target = Target(*rt);
        if (target.filter != rt->filterMode || target.wrap != rt->wrapMode) {
            ApplySampling(target.color, rt->filterMode, rt->wrapMode);
            target.filter = rt->filterMode;
            target.wrap = rt->wrapMode;
        }
        return target.color;
    }
    auto* obj = BackendObject<GlTextureObject>(t);
    // Comparing the flags themselves, not just whether they are alive, also rejects an object
    // whose own context has gone, since its lock gives null.
    if (obj && obj->alive.lock() != alive_) obj = nullptr;  // made by an earlier context
    const bool resident = obj && obj->id != 0;
    if (!resident && !t.hasPixels()) {
        Log::WarningOnce("gl-nopixels-" + t.name, "texture \"" + t.name + "\" has no pixels to draw; drawing white");
        return white_;
    }
    if (!obj) {
        auto made = std::make_shared<GlTextureObject>();
        made->alive = alive_;
        textures_.push_back(made);
        obj = made.get();
        t.backendData = std::move(made);
    }
    // Stamped before the upload, so that EndFrame does not free a texture drawn in this frame.
    obj->lastUsed = frame_;
    // A changed revision uploads again only if there are pixels to take; otherwise the last upload
    // goes on being drawn.
    if (!resident || (obj->revision != t.revision() && t.hasPixels())) {
        std::span<const std::uint8_t> pixels = t.pixels();  // made by the pixel source if need be
        if (pixels.empty()) {
            // The revision is not updated here, so the next call tries the upload again.
            if (resident) return obj->id;  // keep the last upload
            Log::WarningOnce("gl-nopixels-" + t.name, "texture \"" + t.name + "\" has no pixels to draw; drawing white");
            return white_;
        }
        if (!resident) {
            glGenTextures(1, &obj->id);
            // EndFrame frees the GL name but leaves the old size. Zeroing it sends the new name,
            // which has no storage yet, to glTexImage2D instead of glTexSubImage2D.
            obj->width = obj->height = 0;
        }
        glBindTexture(GL_TEXTURE_2D, obj->id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // With an unchanged size the existing storage is overwritten rather than allocated again.
        if (obj->width == t.width() && obj->height == t.height())
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.width(), t.height(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        else
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        obj->width = t.width();
        obj->height = t.height();
        obj->revision = t.revision();
        // Only a texture with a pixel source may be freed by EndFrame, since TextureId can then
        // fetch its pixels again.
        obj->remakeable = t.hasPixelSource();
        ApplySampling(obj->id, t.filterMode, t.wrapMode);
        obj->filter = t.filterMode;
        obj->wrap = t.wrapMode;
        if (!t.readable) t.ReleasePixels();  // the GL copy is the only one drawing needs
    } else if (obj->filter != t.filterMode || obj->wrap != t.wrapMode) {
        ApplySampling(obj->id, t.filterMode, t.wrapMode);
        obj->filter = t.filterMode;
        obj->wrap = t.wrapMode;
    }
    return obj->id;
}

// Readies pixels ahead of TextureId without making GL calls itself. It skips textures that already
// hold pixels, have no source or are render targets, and those whose upload in this context is up
// to date, as decoding them would be wasted.
void GlResources::Prepare(const Texture& texture) const {
    if (texture.holdsPixels() || !texture.hasPixelSource() || dynamic_cast<const RenderTexture*>(&texture)) return;
    const auto* obj = BackendObject<GlTextureObject>(texture);
    const bool current = obj && obj->alive.lock() == alive_ && obj->id != 0 && obj->revision == texture.revision();
    if (!current) texture.PreparePixels();
}

namespace {

// Four bytes per RGBA8 pixel, so 1024 x 1024 counts as 4,194,304. Widening before multiplying
// keeps large sizes from overflowing int.
std::size_t Bytes(const GlTextureObject& o) {
    return static_cast<std::size_t>(o.width) * static_cast<std::size_t>(o.height) * 4;
}

}  // namespace

// Counts by the same test as EndFrame, so this is the total that is held against the budget.
std::size_t GlResources::remakeableBytes() const {
    std::size_t total = 0;
    for (const auto& weak : textures_)
        if (auto o = weak.lock(); o && o->id != 0 && o->remakeable) total += Bytes(*o);
    return total;
}

// Frees remakeable textures, those drawn longest ago first, until the total fits the budget. With
// a budget of 10 and sizes 6 (frame 3), 4 (frame 5) and 5 (this frame), the total is 15; freeing
// the 6 leaves 9, and the rest stay.
void GlResources::EndFrame() {
    std::vector<std::shared_ptr<GlTextureObject>>& freeable = freeable_;
    freeable.clear();
    std::size_t total = 0;
    std::erase_if(textures_, [](const std::weak_ptr<GlTextureObject>& w) { return w.expired(); });
    for (const auto& weak : textures_) {
        auto o = weak.lock();
        if (!o || o->id == 0 || !o->remakeable) continue;
        total += Bytes(*o);
        // Textures drawn this frame count towards the total but are not candidates, so the total
        // can stay above the budget. The comparison must come before frame_ advances.
        if (o->lastUsed < frame_) freeable.push_back(std::move(o));
    }
    ++frame_;
    if (total <= residentBudget_) {
        freeable.clear();
        return;
    }
    std::sort(freeable.begin(), freeable.end(), [](const auto& a, const auto& b) { return a->lastUsed < b->lastUsed; });
    for (const auto& o : freeable) {
        if (total <= residentBudget_) break;
        total -= Bytes(*o);
        glDeleteTextures(1, &o->id);
        // The object stays in the texture's backendData; id 0 tells TextureId to upload again.
        o->id = 0;
    }
    // The list is a member to reuse its memory, but its shared pointers must be dropped, or they
    // would keep the objects of destroyed textures alive.
    freeable.clear();
}

// Returns the existing target while size, depth and colour format match; otherwise builds a new
// one, and the old contents are lost. The reference is good only until the next rebuild. Building
// leaves the new framebuffer bound and changes the viewport, scissor test, clear values and depth
// mask, so a caller must set its own afterwards.
GlTargetObject& GlResources::Target(RenderTexture& rt) {
    auto* obj = BackendObject<GlTargetObject>(rt);
    if (obj && obj->alive.lock() != alive_) obj = nullptr;  // made by an earlier context
    // Compares what the GPU can give rather than what was asked for, so an RGBA16F target that
    // fell back to 8 bits still matches and is not rebuilt on every call.
    const bool wantHalf = rt.format() == RenderTextureFormat::RGBA16F && halfFloatTargets_;
    if (obj && obj->width == rt.width() && obj->height == rt.height() && obj->depthBits == rt.depthBits() &&
        obj->halfFloat == wantHalf)
        return *obj;
    if (rt.format() == RenderTextureFormat::RGBA16F && !halfFloatTargets_)
        Log::WarningOnce("gl-nohalf", "this GPU cannot draw into half-float targets; using 8-bit colour");

    auto made = std::make_shared<GlTargetObject>();
    made->alive = alive_;
    made->width = std::max(rt.width(), 1);
    made->height = std::max(rt.height(), 1);
    made->depthBits = rt.depthBits();
    made->halfFloat = wantHalf;
    made->filter = rt.filterMode;
    made->wrap = rt.wrapMode;
    glGenTextures(1, &made->color);
    glBindTexture(GL_TEXTURE_2D, made->color);
    if (wantHalf)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, made->width, made->height, 0, GL_RGBA, GL_HALF_FLOAT, nullptr);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, made->width, made->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    ApplySampling(made->color, rt.filterMode, rt.wrapMode);
    glGenFramebuffers(1, &made->fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, made->fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, made->color, 0);
    if (made->depthBits > 0) {
        glGenRenderbuffers(1, &made->depth);
        glBindRenderbuffer(GL_RENDERBUFFER, made->depth);
        // 24 depth bits give a 24-bit buffer; 1 to 16 give a 16-bit one.
        glRenderbufferStorage(GL_RENDERBUFFER, made->depthBits > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16,
                              made->width, made->height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, made->depth);
    }
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        Log::WarningOnce("gl-fbo-" + rt.name, "render target \"" + rt.name + "\" is incomplete (status " +
                                                  std::to_string(status) + "); drawing into it does nothing");
    // Start defined: clear black, like a fresh target on every platform.
    glViewport(0, 0, made->width, made->height);
    // Scissor and depth mask also limit glClear; left as the last draw set them, they could leave
    // part of the target undefined.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClearDepthf(1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | (made->depthBits ? GL_DEPTH_BUFFER_BIT : 0));
    // Taken before the move empties `made`. The assignment then drops this texture's hold on its
    // previous target.
    obj = made.get();
    rt.backendData = std::move(made);
    return *obj;
}

// The first call builds all passes of the shader, later ones only look up. Returns null for a pass
// out of range and for one that failed to build, so callers must check.
GlProgram* GlResources::Program(Shader& shader, int pass) {
    auto* obj = static_cast<GlShaderObject*>(shader.backendData.get());
    if (obj && obj->alive.lock() != alive_) obj = nullptr;  // built by an earlier context
    if (!obj) {
        auto made = std::make_shared<GlShaderObject>();
        made->alive = alive_;
        made->passes.resize(shader.passes.size());
        for (std::size_t i = 0; i < shader.passes.size(); ++i) {
            const ShaderPass& p = shader.passes[i];
            std::string error;
            GLuint vs = Compile(GL_VERTEX_SHADER, p.VertexStage(), error);
            // Skipped if the vertex stage failed, so `error` keeps that stage's message.
            GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, p.FragmentStage(), error) : 0;
            if (!vs || !fs) {
                if (vs) glDeleteShader(vs);
                Log::Error("shader \"" + shader.name + "\" pass " + std::to_string(i) + " does not compile: " + error);
                // The slot stays null, so a broken pass is logged once per build and not compiled
                // again at every draw.
                continue;
            }
            auto prog = std::make_unique<GlProgram>();
            // Points into shader.passes, so that vector must not be resized or replaced while the
            // program is in use.
            prog->pass = &p;
            prog->id = glCreateProgram();
            glAttachShader(prog->id, vs);
            glAttachShader(prog->id, fs);
            // Locations take effect only at linking, so they are bound first; fixing them lets one
            // vertex layout serve every program.
            glBindAttribLocation(prog->id, 0, "a_position");
            glBindAttribLocation(prog->id, 1, "a_uv");
            glBindAttribLocation(prog->id, 2, "a_color");
            glLinkProgram(prog->id);
            // GL keeps attached shaders until the program is deleted, so the handles can be given
            // up here whether or not linking worked.
            glDeleteShader(vs);
            glDeleteShader(fs);
            GLint ok = 0;
            glGetProgramiv(prog->id, GL_LINK_STATUS, &ok);
            if (!ok) {
                Log::Error("shader \"" + shader.name + "\" pass " + std::to_string(i) +
                           " does not link: " + InfoLog(prog->id, true));
                glDeleteProgram(prog->id);
                continue;
            }
            GLint count = 0;
            glGetProgramiv(prog->id, GL_ACTIVE_UNIFORMS, &count);
            for (GLint u = 0; u < count; ++u) {
                char name[256];
                GLsizei len = 0;
                GLint size = 0;
                GLenum type = 0;
                glGetActiveUniform(prog->id, static_cast<GLuint>(u), sizeof name, &len, &size, &type, name);
                std::string n(name, static_cast<std::size_t>(len));
                // GL reports an array under its first element; "u_x[0]" is stored as "u_x", which
                // glGetUniformLocation accepts as well.
                if (n.size() > 3 && n.compare(n.size() - 3, 3, "[0]") == 0) n.resize(n.size() - 3);
                prog->uniforms[n] = {glGetUniformLocation(prog->id, n.c_str()), type};
            }
            prog->ResolveBuiltins();
            made->passes[i] = std::move(prog);
        }
        obj = made.get();
        shader.backendData = std::move(made);
    }
    if (pass < 0 || static_cast<std::size_t>(pass) >= obj->passes.size()) return nullptr;
    return obj->passes[static_cast<std::size_t>(pass)].get();
}

}  // namespace engine
