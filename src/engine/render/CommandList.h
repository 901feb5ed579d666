#pragma once
// A recorded list of drawing commands that runs later in one go (Graphics::ExecuteCommandList),
// for work that must happen in the middle of drawing: copy what has been drawn so far, blur
// it through temporary targets, put the result into a texture.
//
//   CommandList cmd("UIBlurMasked");
//   cmd.GetTemporary("_ScreenCopy", w, h);
//   cmd.GetTemporary("_BlurTemp", w, h);
//   cmd.Blit(RenderTargetId::Current(), RenderTargetId::Temporary("_ScreenCopy"));
//   cmd.Blit(RenderTargetId::Temporary("_ScreenCopy"), RenderTargetId::Temporary("_BlurTemp"), material, 0);
//   cmd.Blit(RenderTargetId::Temporary("_BlurTemp"), RenderTargetId::Temporary("_ScreenCopy"), material, 0);
//   cmd.Blit(RenderTargetId::Temporary("_ScreenCopy"), RenderTargetId(imageTexture));
//   Graphics::ExecuteCommandList(cmd);
//
// Running a list: temporaries are taken from the pool (RenderTexture::GetTemporary) under
// their names; a name taken again releases its earlier target first; every temporary still
// held when the list ends is released. "Current" is the active target when the list runs: what
// the camera or canvas being drawn draws into, the screen outside drawing. Without a drawing
// backend the temporaries are still taken and released with their sizes, and nothing is drawn.

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace engine {

/// What a command reads from or draws into.
class RenderTargetId {
public:
    enum class Kind { Current, Temporary, Texture };

    /// The active target when the list runs.
    static RenderTargetId Current() { return RenderTargetId(Kind::Current); }
    /// A temporary taken by this list with GetTemporary.
    static RenderTargetId Temporary(std::string name) {
        RenderTargetId id(Kind::Temporary);
        id.name_ = std::move(name);
        return id;
    }
    /// A texture (as a source) or a render target (as a destination).
    RenderTargetId(std::shared_ptr<Texture> texture) : kind_(Kind::Texture), texture_(std::move(texture)) {}

    [[nodiscard]] Kind kind() const { return kind_; }
    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] const std::shared_ptr<Texture>& texture() const { return texture_; }

private:
    explicit RenderTargetId(Kind kind) : kind_(kind) {}
    Kind kind_;
    std::string name_;
    std::shared_ptr<Texture> texture_;
};

class CommandList {
public:
    struct Command {
        enum class Op { GetTemporary, ReleaseTemporary, Blit };
        Op op = Op::Blit;
        // GetTemporary / ReleaseTemporary
        std::string name;
        int width = 0, height = 0, depthBits = 0;
        FilterMode filter = FilterMode::Bilinear;
        RenderTextureFormat format = RenderTextureFormat::RGBA8;
        // Blit
        RenderTargetId source = RenderTargetId::Current();
        RenderTargetId destination = RenderTargetId::Current();
        std::shared_ptr<Material> material;  ///< none: a plain copy
        int pass = -1;
    };

    explicit CommandList(std::string listName = {}) : name(std::move(listName)) {}

    std::string name;

    /// Removes every command.
    void Clear() { commands_.clear(); }
    /// Takes a temporary target (sizes below 1 become 1) under `name`.
    void GetTemporary(std::string tempName, int width, int height, int depthBits = 0,
                      FilterMode filter = FilterMode::Bilinear, RenderTextureFormat format = RenderTextureFormat::RGBA8);
    void ReleaseTemporary(std::string tempName);
    /// Copies `source` into `destination`, scaled to the destination's size.
    void Blit(RenderTargetId source, RenderTargetId destination);
    /// Draws `source` into `destination` through `material`'s shader, pass `pass` (-1: every
    /// pass in turn). The material's parameters are read when the list runs.
    void Blit(RenderTargetId source, RenderTargetId destination, std::shared_ptr<Material> material, int pass = -1);

    [[nodiscard]] const std::vector<Command>& commands() const { return commands_; }
    [[nodiscard]] std::size_t size() const { return commands_.size(); }

private:
    std::vector<Command> commands_;
};

}  // namespace engine
