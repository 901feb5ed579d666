#pragma once
// The toast template "Notes/Tips", built in code and registered with the content store so that
// it loads by path like packaged content.

#include <memory>

#include "engine/core/Template.h"

namespace engine {
class ContentStore;
}

namespace tovarin::scenes {

/// The template: an overlay canvas "Tips" above every other UI, a panel with the message text
/// "Text", and an animator that fades the panel in and, on the trigger "tar", out (0.5 s).
std::shared_ptr<engine::Template> MakeTipsTemplate();

/// Registers MakeTipsTemplate() as the template at "Notes/Tips".
void RegisterTipsTemplate(engine::ContentStore& content);

}  // namespace tovarin::scenes
