#pragma once
// A headless engine on the real scenes of the game, opened on "Main" or "Chapter", with the
// selection fixture's songs in a catalogue of three chapters and a string table whose
// "coming soon" line is set (tests/fixtures/menu over tests/fixtures/select/content). Each
// world has a private data folder; every game static is reset when it is made and when it goes.

#include <optional>
#include <string>

#include "state/Profile.h"
#include "support/SceneProbe.h"

namespace menutest {

class MenuWorld : public testsupport::SceneProbe {
public:
    MenuWorld(const std::string& scene, int width = 1280, int height = 720, std::optional<Profile> profile = std::nullopt);
};

}  // namespace menutest
