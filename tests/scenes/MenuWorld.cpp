/*
 * Sets up a headless menu world: it writes a one-character content set, starts the engine on the
 * fixtures, stores a profile if one is given, and opens the scene last.
 */
#include "MenuWorld.h"

#include <string>

#include "engine/render/PngImage.h"
#include "engine/render/Texture.h"

namespace menutest {

MenuWorld::MenuWorld(const std::string& scene, int width, int height, std::optional<Profile> profile)
    : SceneProbe("tovarin-menu") {
    // One character, drawn below its box's centre as the packaged ones are.
    const auto png = engine::EncodePng(*engine::Texture::Create("skin", 2, 3, engine::Color::White()));
    // Built from the byte range, since a PNG holds zero bytes that would cut a C string short.
    WriteContent("Characters/One/Default.png", std::string(png.begin(), png.end()));
    WriteContent("Languages/zh_hans/CharacterList.json",
                 R"({"Clist":[{"name":"一","path":"Characters/One","scale":1,"p_y":-40,"dialog":["在"],)"
                 R"("skins":["Characters/One/Default"]}]})");
    Start({.width = width,
           .height = height,
           .content = testsupport::Fixture("select/content"),
           .overlays = {testsupport::Fixture("menu")}});
    if (profile) Store("Profile", *profile);
    Open(scene);
}

}  // namespace menutest
