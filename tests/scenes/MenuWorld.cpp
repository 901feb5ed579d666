#include "MenuWorld.h"

namespace menutest {

MenuWorld::MenuWorld(const std::string& scene, int width, int height, std::optional<Profile> profile)
    : SceneProbe("tovarin-menu") {
    Start({.width = width,
           .height = height,
           .content = testsupport::Fixture("select/content"),
           .overlays = {testsupport::Fixture("menu")}});
    if (profile) Store("Profile", *profile);
    Open(scene);
}

}  // namespace menutest
