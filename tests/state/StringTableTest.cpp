/*
 * Checks how text is cut into numbered lines, how a line that does not exist is read, and how a
 * JSON array of strings is parsed. The first test works on a table built in memory, the second
 * loads tables while a game run on a temporary data folder is alive. The last looks only at the
 * result object: its strings on success, its error text on failure.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "state/LanguageRecords.h"
#include "state/StateTestSupport.h"
#include "state/StringTable.h"

namespace {

TEST(StringTable, SplitsAtLineFeedsAndReadsMissingLinesAsEmptyOnceLogged) {
    EXPECT_EQ(StringTable::Split("a\nb"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(StringTable::Split("a\nb\n"), (std::vector<std::string>{"a", "b", ""}))
        << "a final line feed adds one empty line and leaves the others where they were";
    EXPECT_EQ(StringTable::Split("a\r\n"), (std::vector<std::string>{"a\r", ""}));
    EXPECT_EQ(StringTable::Split(""), (std::vector<std::string>{""}));

    // Clears what was already logged once, so a warning from an earlier test cannot hide one
    // counted below.
    engine::Log::ResetOnce();
    engine::LogCapture log;
    const StringTable table({"zero", "one"}, "Languages/xx/Strings");
    EXPECT_EQ(table.Line(1), "one");
    EXPECT_EQ(table.Line(7), "");
    EXPECT_EQ(table.Line(7), "");
    EXPECT_EQ(table.Line(-1), "");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2) << log.Text();
    EXPECT_TRUE(log.Contains("Languages/xx/Strings has no line 7"));
}

TEST(StringTable, LoadsThePackagedTableOfALanguage) {
    tovarin::testing::TempFolder dir;
    tovarin::testing::GameRun run(dir.path() / "data");
    const StringTable table = StringTable::Load("zh_hans");
    EXPECT_EQ(table.size(), 9) << "eight lines and the empty one after the last line feed";
    EXPECT_EQ(table.Line(4), "硬币不足");
    EXPECT_EQ(table.Line(5), "");
    EXPECT_EQ(StringTable::Load("xx").size(), 0) << "a missing table reads as empty";
}

TEST(StringClass, ReadsABareArrayOfStrings) {
    auto two = Tovarin::Language::ReadStringClass("[\"first\", \"second\"]", "Text");
    ASSERT_TRUE(two.ok()) << two.error();
    EXPECT_EQ(two->strings, (std::vector<std::string>{"first", "second"}));
    // Empty text, an object, a number as element, and a valid array with more text after it. The
    // last fails only if the reader also checks what follows the closing bracket.
    for (const char* bad : {"", "{\"strings\": []}", "[1]", "[\"a\"], \"strings\": [\"b\"]"}) {
        auto r = Tovarin::Language::ReadStringClass(bad, "Text");
        EXPECT_FALSE(r.ok()) << bad;
        EXPECT_TRUE(r.error().starts_with("Text: ")) << r.error();
    }
}

}  // namespace
