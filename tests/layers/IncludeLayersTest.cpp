/*
 * Runs the include checker over a made-up stack of areas, with file paths and source text given as
 * strings, so all but the last test read nothing from disk. The tests share the stack's text, and
 * each parses its own checker from it. The last test parses the project's real area list and walks
 * its source tree, gathering cycles and breaches into one report that has to stay empty.
 */
#include "layers/IncludeLayers.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace {

using layers::IncludeLayers;

// A small stack: two engine areas, a lower game area, a play layer of two folders, a screen.
const char* const kStack =
    "engine/core|engine/core|\n"
    "engine/ui|engine/ui|engine/core\n"
    "state|state|engine\n"
    "play|chart judge|engine state\n"
    "scenes|scenes|engine state play\n";

// The first row's empty last field gives engine/core no uses, on which the "it may use: nothing"
// message below rests.
IncludeLayers Stack() { return IncludeLayers(layers::ParseAreas(kStack)); }

TEST(IncludeLayers, IncludesDownwardAndWithinAnAreaPass) {
    const IncludeLayers stack = Stack();
    // The angle-bracket include belongs to no area and still has to pass, unlike a quoted one such
    // as "kit/Palette.h" in the next test.
    EXPECT_TRUE(stack.CheckFile("scenes/Menu.cpp",
                                "#include \"scenes/Menu.h\"\n#include \"chart/Lanes.h\"\n"
                                "#include \"judge/Hit.h\"\n#include \"state/Save.h\"\n"
                                "#include \"engine/ui/Text.h\"\n#include <vector>\n")
                    .empty());
    // chart and judge are one area, so they read each other both ways.
    EXPECT_TRUE(stack.CheckFile("chart/Lanes.cpp", "#include \"judge/Hit.h\"\n").empty());
    EXPECT_TRUE(stack.CheckFile("judge/Hit.cpp", "#include \"chart/Lanes.h\"\n").empty());
    // engine/ui uses engine/core, state uses the engine: so state may read engine/core too.
    EXPECT_TRUE(stack.CheckFile("engine/ui/Text.cpp", "  #  include \"engine/core/Log.h\"\n").empty());
}

TEST(IncludeLayers, AnIncludeAgainstTheLayersNamesFileLineAndAreas) {
    const IncludeLayers stack = Stack();
    struct Case {
        const char* path;
        const char* text;
        const char* message;
    } cases[] = {
        {"state/Save.cpp", "#include \"state/Save.h\"\n\n#include \"judge/Hit.h\"\n",
         "src/state/Save.cpp:3: includes \"judge/Hit.h\": area state may not use area play (it may use: engine)"},
        {"chart/Lanes.h", "#include \"scenes/Menu.h\"\n", "src/chart/Lanes.h:1: includes \"scenes/Menu.h\": area play may not use area scenes"},
        {"engine/core/Log.cpp", "#include \"engine/ui/Text.h\"\n",
         "src/engine/core/Log.cpp:1: includes \"engine/ui/Text.h\": area engine/core may not use area engine/ui (it may use: nothing)"},
        {"engine/ui/Text.cpp", "#include \"state/Save.h\"\n", "area engine/ui may not use area state"},
        {"state/Save.cpp", "#include \"kit/Palette.h\"\n", "src/state/Save.cpp:1: includes \"kit/Palette.h\", which lies in no declared area"},
        {"kit/Palette.cpp", "", "src/kit/Palette.cpp: the file lies in no declared area"},
    };
    for (const Case& c : cases) {
        const auto breaches = stack.CheckFile(c.path, c.text);
        ASSERT_EQ(breaches.size(), 1u) << c.path << ": " << c.text;
        // Searching for a part lets a case leave out the file and line, as the engine/ui one does.
        EXPECT_NE(breaches[0].find(c.message), std::string::npos) << breaches[0];
    }
}

TEST(IncludeLayers, UsesThatComeBackToAnAreaAreReported) {
    EXPECT_TRUE(Stack().Cycles().empty());
    // Each area on the loop gets a message that starts from itself, so a, b and c give three.
    const auto cycles = IncludeLayers(layers::ParseAreas("a|a|b\nb|b|c\nc|c|a\nd|d|a\n")).Cycles();
    ASSERT_EQ(cycles.size(), 3u) << "a, b and c; d only reaches the cycle";
    EXPECT_EQ(cycles[0], "areas use each other: a -> b -> c -> a");
}

TEST(IncludeLayers, CommentedIncludesAndOtherTextAreNotIncludes) {
    EXPECT_TRUE(Stack().CheckFile("state/Save.cpp", "// #include \"scenes/Menu.h\"\nconst char* s = \"#include \\\"scenes/A.h\\\"\";\n").empty());
}

TEST(IncludeLayers, TheSourceTreeKeepsToTheDeclaredLayers) {
    std::ifstream file(TOVARIN_AREAS_FILE);
    ASSERT_TRUE(file) << "no declared areas at " << TOVARIN_AREAS_FILE;
    std::ostringstream text;
    text << file.rdbuf();
    const auto areas = layers::ParseAreas(text.str());
    // Stops before the tree walk, whose report would mean nothing without areas.
    ASSERT_FALSE(areas.empty());
    const IncludeLayers layers(areas);
    std::string report;
    for (const std::string& cycle : layers.Cycles()) report += cycle + "\n";
    for (const std::string& breach : layers.CheckTree(TOVARIN_SOURCE_TREE)) report += breach + "\n";
    EXPECT_TRUE(report.empty()) << "Includes against the declared layers (src/CMakeLists.txt and src/README.md):\n"
                                << report;
}

}  // namespace
