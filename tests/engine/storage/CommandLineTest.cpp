/*
 * Builds command lines from word lists and checks how option values are collected and which
 * malformed uses become errors.
 */
#include "engine/storage/CommandLine.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(CommandLine, CollectsRepeatedValuesInOrderInBothForms) {
    // The list mixes both spellings, a separate word and an equals sign. The bare "--" ends the
    // options, so the overlay named after it must not appear in the result.
    const CommandLine line({"--headless", "--content-overlay", "mods/a", "--content-overlay=mods/b", "--content", "c",
                            "--", "--content-overlay", "ignored"});
    Result<std::vector<std::string>> overlays = line.Values("content-overlay");
    ASSERT_TRUE(overlays.ok()) << overlays.error();
    EXPECT_EQ(*overlays, (std::vector<std::string>{"mods/a", "mods/b"}));
    Result<std::optional<std::string>> content = line.Value("content");
    ASSERT_TRUE(content.ok());
    EXPECT_EQ(*content, std::optional<std::string>("c"));
    Result<std::optional<std::string>> data = line.Value("data");
    ASSERT_TRUE(data.ok());
    // An option that was not given is a success without a value, which keeps it distinct from a
    // malformed one.
    EXPECT_FALSE(data->has_value());
    // A longer option sharing the prefix is a different option.
    EXPECT_TRUE(CommandLine({"--contents=x"}).Values("content")->empty());
}

TEST(CommandLine, MalformedOptionsAreErrorsNamingTheOption) {
    struct Case {
        std::vector<std::string> args;
        const char* expected;
    };
    // A word that itself starts with dashes is not taken as a value, so "--data --headless" fails
    // like a lone "--data". Repeats are counted across both spellings, which gives 2 in the last
    // case.
    for (const Case& c : {Case{{"--data"}, "--data needs a value"},
                          Case{{"--data", "--headless"}, "--data needs a value"},
                          Case{{"--data", "a", "--data=b"}, "--data was given 2 times"}}) {
        Result<std::optional<std::string>> value = CommandLine(c.args).Value("data");
        ASSERT_FALSE(value.ok()) << c.expected;
        EXPECT_NE(value.error().find(c.expected), std::string::npos) << value.error();
    }
}

}  // namespace
}  // namespace engine
