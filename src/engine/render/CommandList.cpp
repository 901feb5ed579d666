/*
 * Records drawing commands as plain data in call order; nothing here touches a target or a
 * texture.
 */
#include "engine/render/CommandList.h"

namespace engine {

void CommandList::GetTemporary(std::string tempName, int width, int height, int depthBits, FilterMode filter,
                               RenderTextureFormat format) {
    Command c;
    c.op = Command::Op::GetTemporary;
    c.name = std::move(tempName);
    c.width = width;
    c.height = height;
    c.depthBits = depthBits;
    c.filter = filter;
    c.format = format;
    commands_.push_back(std::move(c));
}

void CommandList::ReleaseTemporary(std::string tempName) {
    Command c;
    c.op = Command::Op::ReleaseTemporary;
    c.name = std::move(tempName);
    commands_.push_back(std::move(c));
}

// A plain copy is recorded as a blit with no material and pass -1, so both kinds share one command
// shape.
void CommandList::Blit(RenderTargetId source, RenderTargetId destination) {
    Blit(std::move(source), std::move(destination), nullptr, -1);
}

void CommandList::Blit(RenderTargetId source, RenderTargetId destination, std::shared_ptr<Material> material,
                       int pass) {
    Command c;
    c.op = Command::Op::Blit;
    c.source = std::move(source);
    c.destination = std::move(destination);
    // The command shares ownership of the material, which keeps it alive until the list is cleared
    // or destroyed.
    c.material = std::move(material);
    c.pass = pass;
    commands_.push_back(std::move(c));
}

}  // namespace engine
