/*
 * Checks that rich text is cut into runs with the right style and that the UTF-8 helpers treat
 * multi-byte text as whole characters. A table pairs each input with the runs ParseRichText should
 * return. The remaining tests walk runs with utf8::Next, compare stripped text, and feed the
 * helpers malformed bytes. A tag without a partner, or one the parser does not know, is expected
 * to stay in the output as plain text.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/ui/RichText.h"
#include "engine/ui/Utf8.h"

using namespace engine;

namespace {

const Color kRed{1, 0, 0, 1};
// Alpha 128 is the 80 at the end of the hex colours #00FF0080 and #00ff0080 in the table.
const Color kGreenHalf = Color::FromBytes(0, 255, 0, 128);

// No colour of its own is expressed as nullopt, which the test tells apart from an explicit
// colour.
TextRun Plain(std::string t) { return {std::move(t), false, std::nullopt}; }
TextRun Bold(std::string t, std::optional<Color> c = std::nullopt) { return {std::move(t), true, c}; }
TextRun Colored(std::string t, Color c) { return {std::move(t), false, c}; }

struct ParseCase {
    const char* name;
    std::string input;
    // Neighbouring text of equal style is expected as a single run: "<b><b>x</b>y</b>z" gives a
    // bold "xy" and a plain "z". Bold and colour are paired separately, so in
    // "<b><color=#FF0000>x</b>y</color>" the x is bold and red and the y stays red after bold has
    // ended.
    std::vector<TextRun> expected;
};

const std::vector<ParseCase>& Cases() {
    // Built on the first call and kept for the whole program, so the returned reference stays
    // valid.
    static const std::vector<ParseCase> cases = {
        {"empty", "", {}},
        {"plain", "Perfect!", {Plain("Perfect!")}},
        {"bold", "a<b>b</b>c", {Plain("a"), Bold("b"), Plain("c")}},
        {"colour_rgb", "<color=#FF0000>x</color>", {Colored("x", kRed)}},
        {"colour_rgba_lowercase", "<color=#00ff0080>x</color>", {Colored("x", kGreenHalf)}},
        {"nested", "<b>B<color=#FF0000>R</color>B</b>", {Bold("B"), Bold("R", kRed), Bold("B")}},
        {"nested_colours_restore_outer", "<color=#FF0000>r<color=#00FF0080>g</color>r</color>",
         {Colored("r", kRed), Colored("g", kGreenHalf), Colored("r", kRed)}},
        {"interleaved_pairs_per_kind", "<b><color=#FF0000>x</b>y</color>", {Bold("x", kRed), Colored("y", kRed)}},
        {"double_bold", "<b><b>x</b>y</b>z", {Bold("xy"), Plain("z")}},
        {"empty_pair_leaves_nothing", "a<b></b>c", {Plain("ac")}},
        {"unknown_tag_is_text", "<i>x</i>", {Plain("<i>x</i>")}},
        {"unknown_tag_inside_bold", "<b><size=3>x</b>", {Bold("<size=3>x")}},
        {"named_colour_is_text", "<color=red>x</color>", {Plain("<color=red>x</color>")}},
        {"short_hex_is_text", "<color=#F00>x</color>", {Plain("<color=#F00>x</color>")}},
        {"bad_hex_digit_is_text", "<color=#GG0000>x</color>", {Plain("<color=#GG0000>x</color>")}},
        {"stray_close_is_text", "a</b>b", {Plain("a</b>b")}},
        {"unclosed_open_is_text", "<b>a", {Plain("<b>a")}},
        {"unclosed_inner_of_closed_outer", "<b><color=#FF0000>x</b>", {Bold("<color=#FF0000>x")}},
        {"lone_angle_brackets", "1 < 2 > 0 <", {Plain("1 < 2 > 0 <")}},
        {"tag_without_end", "<b x", {Plain("<b x")}},
        {"uppercase_tag_is_text", "<B>x</B>", {Plain("<B>x</B>")}},
        {"chinese_bold", "你<b>好</b>世界", {Plain("你"), Bold("好"), Plain("世界")}},
        {"chinese_coloured_with_latin", "<color=#FF0000>完美 Perfect</color>！", {Colored("完美 Perfect", kRed), Plain("！")}},
        {"chinese_inside_broken_tag", "<b>中文</i>", {Plain("<b>中文</i>")}},
    };
    return cases;
}

// Adds the raw input to the name, since the markup is what one needs to see when a row fails.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name << " \"" << c.input << "\""; }

class RichTextTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(RichTextTable, ParsesIntoStyledRuns) {
    const ParseCase& c = GetParam();
    std::vector<TextRun> runs = ParseRichText(c.input);
    // Must stop the test on a mismatch, because the loop below uses one index for both vectors.
    ASSERT_EQ(runs.size(), c.expected.size()) << c.input;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].text, c.expected[i].text) << c.input << " run " << i;
        EXPECT_EQ(runs[i].bold, c.expected[i].bold) << c.input << " run " << i;
        // Also stops the test: the comparison below reads the expected colour once the parsed one
        // is present.
        ASSERT_EQ(runs[i].color.has_value(), c.expected[i].color.has_value()) << c.input << " run " << i;
        if (runs[i].color) {
            EXPECT_NEAR(runs[i].color->r, c.expected[i].color->r, 1e-6f);
            EXPECT_NEAR(runs[i].color->g, c.expected[i].color->g, 1e-6f);
            EXPECT_NEAR(runs[i].color->a, c.expected[i].color->a, 1e-6f);
        }
        EXPECT_EQ(utf8::Length(runs[i].text), utf8::Length(c.expected[i].text));
    }
}

INSTANTIATE_TEST_SUITE_P(RichText, RichTextTable, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RichText, RunsNeverSplitAUtf8Sequence) {
    // Every run must be valid UTF-8 on its own, whatever the tags do around multi-byte text.
    const std::string inputs[] = {"<b>判定</b>：<color=#FFCC00>大成功</color>", "<b>é</b>ü<b>😀</b>", "</b>中<b>"};
    for (const std::string& in : inputs) {
        for (const TextRun& r : ParseRichText(in)) {
            // There is no step in the loop header because Next moves pos forward itself. A run
            // that began or ended inside a character would decode to Replacement.
            for (std::size_t pos = 0; pos < r.text.size();) EXPECT_NE(utf8::Next(r.text, pos), utf8::Replacement) << in;
        }
        // Stripping may remove tags but not add characters. The third input has a stray close and
        // an unclosed open, and both count as text.
        EXPECT_EQ(utf8::Length(StripRichText(in)) <= utf8::Length(in), true);
    }
    EXPECT_EQ(StripRichText("<b>判定</b>：<color=#FFCC00>大成功</color>"), "判定：大成功");
}

TEST(Utf8, DecodesValidTextAndReplacesEachBadByte) {
    struct Case {
        std::string text;
        // Counts decoded characters, with one for each byte that cannot be decoded. The two bytes
        // E4 BD therefore count as 2, though they look like the start of a single character.
        std::size_t length;
    };
    const Case cases[] = {
        {"abc", 3},
        {"你好", 2},
        {"a😀b", 3},
        {"\xE4\xBD", 2},          // truncated 3-byte sequence: two bad bytes
        {"\xC0\xAF", 2},          // overlong encoding of '/'
        {"\xED\xA0\x80", 3},      // a surrogate
        {"x\x80y", 3},            // stray continuation byte
    };
    for (const Case& c : cases) EXPECT_EQ(utf8::Length(c.text), c.length) << c.text;
    std::size_t pos = 0;
    EXPECT_EQ(utf8::Next("\xE4\xBD", pos), utf8::Replacement);
    // After a bad byte the position moves on by one, not by the length the lead byte announced, so
    // decoding can pick up again at the next byte.
    EXPECT_EQ(pos, 1u);
}

TEST(Utf8, PopBackRemovesOneWholeCharacter) {
    std::string s = "ab你😀";
    // Removes the four bytes of the emoji together; the next call removes three.
    ASSERT_TRUE(utf8::PopBack(s));
    EXPECT_EQ(s, "ab你");
    ASSERT_TRUE(utf8::PopBack(s));
    EXPECT_EQ(s, "ab");
    std::string broken = "a\xE4\xBD";  // the broken tail goes one byte at a time
    utf8::PopBack(broken);
    EXPECT_EQ(broken, "a\xE4");
    std::string empty;
    // The return value tells whether there was something to remove.
    EXPECT_FALSE(utf8::PopBack(empty));
    std::string built;
    utf8::Append(built, U'界');
    utf8::Append(built, 0xD800);  // not a character
    // 0xD800 is a surrogate and has no UTF-8 form, so the three bytes of U+FFFD are appended in
    // its place.
    EXPECT_EQ(built, "界\xEF\xBF\xBD");
    // Takes a count of characters and gives bytes: two characters of three bytes each make 6.
    EXPECT_EQ(utf8::PrefixBytes("你好x", 2), 6u);
}

}  // namespace
