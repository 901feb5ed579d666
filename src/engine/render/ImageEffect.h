#pragma once
// A camera image pass written in code: a component on a camera's object whose
// OnRenderImage turns the camera's picture into the next one, usually with Graphics::Blit
// through a material. Effects run after the camera's FullScreenPass list, in the order the
// components were added; disabled ones are skipped, and so are those that say they leave the
// picture unchanged as they stand (an effect eased down to nothing), so that they cost no
// full-screen pass. A camera without a pass to run draws straight into its output. Headless, cameras draw nothing and no
// effect is called.
//
//   class Grey final : public ImageEffect {
//   public:
//       std::shared_ptr<Material> material = Material::Create("Grayscale");
//       void OnRenderImage(const std::shared_ptr<RenderTexture>& source,
//                          const std::shared_ptr<RenderTexture>& destination) override {
//           material->properties.SetFloat("_Strength", 1);
//           Graphics::Blit(source, destination, material, 0);
//       }
//   };

#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Texture.h"

namespace engine {

class ImageEffect : public Component {
public:
    /// Writes the picture for `source` into `destination` (null: the camera's own output,
    /// which is then the active target). An effect that writes nothing leaves the
    /// destination's content undefined. `source` stays valid only during the call.
    virtual void OnRenderImage(const std::shared_ptr<RenderTexture>& source,
                               const std::shared_ptr<RenderTexture>& destination) = 0;
    /// True while OnRenderImage would give back its source unchanged: the pass is then skipped.
    [[nodiscard]] virtual bool leavesPictureUnchanged() const { return false; }
};

/// Implemented by components that must prepare something each time their object is about to
/// be drawn (a UI graphic's blur of what lies behind it). The drawing code calls it on every
/// enabled component of a drawn object that implements it, just before drawing the object;
/// headless nothing is drawn and nothing is called.
class WillRenderObject {
public:
    virtual ~WillRenderObject() = default;
    virtual void OnWillRenderObject() = 0;
};

}  // namespace engine
