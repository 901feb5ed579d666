/*
 * Parses multi-pass shader files, assembles the GLSL text of each stage and keeps a process-wide
 * library of shaders by name. Parse cuts a source into pieces that remember their starting line,
 * and ShaderPass later joins them behind a common header with #line directives. Find searches the
 * registered shaders, then those already found in content, and only then asks the current content
 * store, whose loader calls Parse as well. The library's maps and flag are guarded by one mutex,
 * which is not held while content is loaded.
 */
#include "engine/render/Shader.h"

#include <map>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/storage/ContentStore.h"

namespace engine {
namespace {

// GLSL ES requires #version to come before everything else but comments and white space, so this
// header opens both stages and Parse drops such lines from the source.
constexpr std::string_view kStageHeader =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2D;\n";

// The outputs v_uv and v_color must match the inputs in kStandardFragmentInputs by name and type,
// or the two stages will not link.
constexpr std::string_view kStandardVertex =
    "in vec3 a_position;\n"
    "in vec2 a_uv;\n"
    "in vec4 a_color;\n"
    "uniform mat4 u_matrix;\n"
    "out vec2 v_uv;\n"
    "out vec4 v_color;\n"
    "void main() {\n"
    "    v_uv = a_uv;\n"
    "    v_color = a_color;\n"
    "    gl_Position = u_matrix * vec4(a_position, 1.0);\n"
    "}\n";

constexpr std::string_view kStandardFragmentInputs =
    "in vec2 v_uv;\n"
    "in vec4 v_color;\n"
    "layout(location = 0) out vec4 fragColor;\n";

// Carriage returns are stripped at the end only, which lets directives in files with CRLF line
// endings be recognised.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

void AppendPiece(std::string& out, const ShaderSourcePiece& piece) {
    if (piece.text.empty()) return;
    out += "#line " + std::to_string(piece.line) + "\n";
    out += piece.text;
    if (out.back() != '\n') out += '\n';
}

// Shaders in registered survive ClearCache and win over those in found; std::less<> lets both maps
// be searched with a string_view without building a string.
struct Library {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<Shader>, std::less<>> registered;
    std::map<std::string, std::shared_ptr<Shader>, std::less<>> found;  // from content, by name
    bool builtinsLoaded = false;
};

Library& TheLibrary() {
    static Library lib;
    return lib;
}

// The caller must hold lib.mutex. The flag is set before the loop, so a built-in that does not
// parse is logged once and skipped rather than retried on each lookup.
void LoadBuiltinsLocked(Library& lib) {
    if (lib.builtinsLoaded) return;
    lib.builtinsLoaded = true;
    for (const BuiltinShaderSource& b : BuiltinShaderSources()) {
        auto parsed = Shader::Parse(std::string(b.name), b.source);
        if (!parsed.ok()) {
            Log::Error(parsed.error());
            continue;
        }
        lib.registered[std::string(b.name)] = std::make_shared<Shader>(std::move(parsed).value());
    }
}

}  // namespace

std::string ShaderPass::VertexStage() const {
    std::string out(kStageHeader);
    out += "#define VERTEX 1\n";
    AppendPiece(out, prelude);
    AppendPiece(out, shared);
    if (vertex)
        AppendPiece(out, *vertex);
    else
        out += kStandardVertex;
    return out;
}

std::string ShaderPass::FragmentStage() const {
    std::string out(kStageHeader);
    out += "#define FRAGMENT 1\n";
    // The standard inputs and fragColor are declared only along with the standard vertex stage; a
    // pass with its own #vertex section has to declare its fragment inputs and output itself.
    if (!vertex) out += kStandardFragmentInputs;
    AppendPiece(out, prelude);
    AppendPiece(out, shared);
    AppendPiece(out, fragment);
    return out;
}

// Works line by line: a directive changes the pass or the piece that current points to, and other
// text is appended to that piece. Section order is enforced here, so a pass has at most one
// #vertex, placed before its single #fragment.
Result<Shader> Shader::Parse(std::string name, std::string_view source) {
    Shader shader;
    shader.name = std::move(name);
    auto fail = [&](int line, const std::string& why) -> Result<Shader> {
        return Error{"shader \"" + shader.name + "\", line " + std::to_string(line) + ": " + why};
    };
    enum class Section { Prelude, Shared, Vertex, Fragment };
    Section section = Section::Prelude;
    ShaderSourcePiece prelude;
    ShaderSourcePiece* current = &prelude;
    bool sawFragment = false;

    // Checks the pass that is ending, so it runs at each #pass and once more after the last line.
    // It accepts an empty pass list, since the first #pass has nothing before it to finish.
    auto finishPass = [&](int line) -> std::optional<std::string> {
        if (shader.passes.empty()) return std::nullopt;
        if (!sawFragment) return "pass " + std::to_string(shader.passes.size() - 1) + " has no #fragment section (pass ends at line " + std::to_string(line) + ")";
        return std::nullopt;
    };

    int lineNo = 0;
    std::size_t pos = 0;
    while (pos <= source.size()) {
        std::size_t end = source.find('\n', pos);
        if (end == std::string_view::npos) end = source.size();
        std::string_view raw = source.substr(pos, end - pos);
        ++lineNo;
        std::string_view line = Trim(raw);
        // For "#blend  alpha" with a trailing carriage return, word is "#blend" and arg is
        // "alpha"; a line without blanks is all word and leaves arg empty.
        std::string_view word = line.substr(0, line.find_first_of(" \t"));
        std::string_view arg = word.size() < line.size() ? Trim(line.substr(word.size())) : std::string_view{};

        if (word == "#pass") {
            if (auto err = finishPass(lineNo)) return fail(lineNo, *err);
            ShaderPass p;
            p.name = std::string(arg);
            p.shared.line = lineNo + 1;
            shader.passes.push_back(std::move(p));
            section = Section::Shared;
            // Set again after every push_back, because growing the vector moves the passes and
            // would leave the old pointer dangling.
            current = &shader.passes.back().shared;
            sawFragment = false;
        } else if (word == "#blend" || word == "#grab") {
            if (section == Section::Prelude) return fail(lineNo, std::string(word) + " comes before the first #pass");
            ShaderPass& p = shader.passes.back();
            if (word == "#grab") {
                if (arg.empty()) return fail(lineNo, "#grab needs the name of the sampler to fill");
                p.grabTexture = std::string(arg);
            } else if (arg == "off") {
                p.blend = ShaderBlend::Off;
            } else if (arg == "alpha") {
                p.blend = ShaderBlend::Alpha;
            } else if (arg == "premultiplied") {
                p.blend = ShaderBlend::Premultiplied;
            } else if (arg == "additive") {
                p.blend = ShaderBlend::Additive;
            } else {
                return fail(lineNo, "#blend needs off, alpha, premultiplied or additive, not \"" + std::string(arg) + "\"");
            }
            current->text += '\n';  // keep the numbering
        } else if (word == "#vertex" || word == "#fragment") {
            if (section == Section::Prelude) return fail(lineNo, std::string(word) + " comes before the first #pass");
            ShaderPass& p = shader.passes.back();
            if (word == "#vertex") {
                if (p.vertex) return fail(lineNo, "a second #vertex section in one pass");
                if (sawFragment) return fail(lineNo, "#vertex must come before #fragment");
                // The section's text begins on the line after the directive, hence the + 1.
                p.vertex = ShaderSourcePiece{{}, lineNo + 1};
                current = &*p.vertex;
                section = Section::Vertex;
            } else {
                if (sawFragment) return fail(lineNo, "a second #fragment section in one pass");
                p.fragment.line = lineNo + 1;
                current = &p.fragment;
                section = Section::Fragment;
                sawFragment = true;
            }
        } else if (word == "#version") {
            current->text += '\n';  // the backend writes its own; keep the numbering
        } else {
            current->text.append(raw);
            current->text += '\n';
        }
        // Ends the loop after the last line, with or without a final newline; an empty source
        // still counts as one line and then fails for having no pass.
        if (end == source.size()) break;
        pos = end + 1;
    }
    if (shader.passes.empty()) return fail(lineNo, "no #pass");
    if (auto err = finishPass(lineNo)) return fail(lineNo, *err);
    // The prelude is complete only once the first #pass is reached, so every pass gets its copy at
    // the end.
    for (ShaderPass& p : shader.passes) p.prelude = prelude;
    return shader;
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    Library& lib = TheLibrary();
    {
        std::lock_guard lock(lib.mutex);
        LoadBuiltinsLocked(lib);
        if (auto it = lib.registered.find(name); it != lib.registered.end()) return it->second;
        if (auto it = lib.found.find(name); it != lib.found.end()) return it->second;
    }
    ContentStore* store = ContentStore::Current();
    if (!store) {
        Log::WarningOnce("shader-none-" + std::string(name),
                         "shader \"" + std::string(name) + "\" is not built in and no content is loaded");
        return nullptr;
    }
    auto shader = store->Load<Shader>("Shaders/" + std::string(name));
    if (!shader) return nullptr;  // the store said why
    std::lock_guard lock(lib.mutex);
    // The loader names the shader after the asset's path; this puts back the name the caller asked
    // for, which is also the key in found.
    shader->name = std::string(name);
    lib.found[std::string(name)] = shader;
    return shader;
}

// Parsing comes first, so a source with errors leaves the library as it was. Callers already
// holding the replaced shader keep the old object.
Result<void> Shader::Register(std::string name, std::string_view source) {
    auto parsed = Parse(name, source);
    if (!parsed.ok()) return Error{parsed.error()};
    Library& lib = TheLibrary();
    std::lock_guard lock(lib.mutex);
    // Built-ins must be in place before the new entry is stored; loaded later, they would
    // overwrite a registration of the same name.
    LoadBuiltinsLocked(lib);
    lib.found.erase(name);
    lib.registered[name] = std::make_shared<Shader>(std::move(parsed).value());
    return {};
}

// Shaders still held by a shared_ptr elsewhere stay alive; the next Find for such a name asks the
// content store again.
void Shader::ClearCache() {
    Library& lib = TheLibrary();
    std::lock_guard lock(lib.mutex);
    lib.found.clear();
}

// A file that cannot be read or parsed is logged here and yields null, which is why Find adds no
// message of its own.
void RegisterShaderLoader(ContentStore& content) {
    content.RegisterLoader<Shader>(
        [](const ResolvedAsset& asset) -> std::shared_ptr<Shader> {
            auto text = asset.ReadText();
            if (!text.ok()) {
                Log::Warning(text.error());
                return nullptr;
            }
            // The request is case-folded; name the shader after the file's own spelling.
            auto parsed = Shader::Parse(asset.path, *text);
            if (!parsed.ok()) {
                Log::Error(parsed.error());
                return nullptr;
            }
            return std::make_shared<Shader>(std::move(parsed).value());
        },
        {".glsl"});
}

}  // namespace engine
