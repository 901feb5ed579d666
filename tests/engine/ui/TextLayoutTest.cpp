#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UITestWorld.h"
#include "engine/ui/Text.h"

using namespace engine;
using engine::testing::UIWorld;

namespace {

// Every glyph 10 units wide, spaces too; lines 20 apart: widths are easy to read.
class FixedMetrics final : public FontMetrics {
public:
    // Character and font size are ignored. Bold is wider so that a test can tell whether a run was
    // measured in its own style.
    float Advance(char32_t, float, bool bold) const override { return bold ? 12.0f : 10.0f; }
    float LineHeight(float) const override { return 20; }
};

struct TextFixture : ::testing::Test {
    UIWorld w;
    Text* text = nullptr;

    void SetUp() override {
        GameObject& g = CreateUIObject(w.scene(), "Label");
        text = &g.AddComponent<Text>();
        text->metrics = std::make_shared<FixedMetrics>();
        Size(100, 100);
    }
    void Size(float width, float height) {
        RectTransform& rt = text->rectTransform();
        // With the pivot in the lower-left corner the rect runs from (0, 0) to (width, height), so
        // a line's topLeft can be read as a distance from that corner.
        rt.SetPivot({0, 0});
        rt.SetSizeDelta({width, height});
    }
    // Joins the runs of each line and drops their styles. It asks for a new layout at each call,
    // so a setting changed just before is taken into account.
    std::vector<std::string> Lines() {
        std::vector<std::string> out;
        for (const TextLine& l : text->Layout().lines) {
            std::string s;
            for (const TextRun& r : l.runs) s += r.text;
            out.push_back(s);
        }
        return out;
    }
};

using StringList = std::vector<std::string>;

TEST_F(TextFixture, WrapsLatinAtSpacesAndChineseBetweenAnyCharacters) {
    text->SetText("the quick brown fox");  // 10 per glyph, rect 100 wide: 10 glyphs a line
    EXPECT_EQ(Lines(), (StringList{"the quick ", "brown fox"}));
    // The space stays in the line's text, but the width covers the nine glyphs of "the quick".
    EXPECT_FLOAT_EQ(text->Layout().lines[0].width, 90) << "the trailing space does not count";

    text->SetText("一二三四五六七八九十甲乙丙");
    EXPECT_EQ(Lines(), (StringList{"一二三四五六七八九十", "甲乙丙"}));

    text->SetText("abc中文字符abcdefghij");  // a Latin word after CJK moves down whole
    // The first seven glyphs take 70, and the ten-letter word needs 100, so it does not fit behind
    // them.
    EXPECT_EQ(Lines(), (StringList{"abc中文字符", "abcdefghij"}));
    text->SetText("abcdefgh中文");  // a wide character may start the next line
    // Ten glyphs fill exactly 100, and a line that just fits is not broken.
    EXPECT_EQ(Lines(), (StringList{"abcdefgh中文"}));
    text->SetText("abcdefghi中文");
    EXPECT_EQ(Lines(), (StringList{"abcdefghi中", "文"}));

    text->SetText("abcdefghijklmno");  // no break opportunity: cut where it does not fit
    EXPECT_EQ(Lines(), (StringList{"abcdefghij", "klmno"}));

    text->SetText("one\ntwo");
    EXPECT_EQ(Lines(), (StringList{"one", "two"}));

    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    text->SetText("the quick brown fox");
    EXPECT_EQ(Lines(), (StringList{"the quick brown fox"}));
    // 19 glyphs of 10, with no wrapping.
    EXPECT_FLOAT_EQ(text->preferredWidth(), 190);
}

TEST_F(TextFixture, PunctuationStaysWithTheCharacterItClosesOrOpens) {
    struct Case {
        const char* text;
        StringList lines;
    };
    const Case cases[] = {
        // ten glyphs a line: the eleventh is closing punctuation, so the tenth moves down with it
        {"一二三四五六七八九十，甲", {"一二三四五六七八九", "十，甲"}},
        {"先用一二三四五六七八”里看", {"先用一二三四五六七", "八”里看"}},
        {"一二三四五六七八九十。", {"一二三四五六七八九", "十。"}},
        // an opening quote does not end a line: it moves down with what it opens
        {"一二三四五六七八九“十”", {"一二三四五六七八九", "“十”"}},
        // Latin text after a wide character breaks as before
        {"一二三四五六七八九十abc", {"一二三四五六七八九十", "abc"}},
        // nothing but punctuation: cut where it does not fit rather than overflow
        {"，，，，，，，，，，，，", {"，，，，，，，，，，", "，，"}},
    };
    for (const Case& c : cases) {
        text->SetText(c.text);
        EXPECT_EQ(Lines(), c.lines) << c.text;
    }
}

TEST_F(TextFixture, LinesKeepTheirStylesAcrossAWrap) {
    text->SetText("<b>bold words</b> <color=#FF0000>red</color>");  // bold glyphs are 12 wide
    auto layout = text->Layout();
    ASSERT_EQ(layout.lines.size(), 2u);
    ASSERT_EQ(layout.lines[0].runs.size(), 1u);
    // "bold " takes 5 x 12 = 60 and "words" another 60, which is more than 100, so the break falls
    // inside the bold run.
    EXPECT_EQ(layout.lines[0].runs[0].text, "bold ");
    EXPECT_TRUE(layout.lines[0].runs[0].bold);
    // Bold "words", the plain space and the red word: 60 + 10 + 30 = 100, which just fits.
    ASSERT_EQ(layout.lines[1].runs.size(), 3u);
    EXPECT_EQ(layout.lines[1].runs[0].text, "words");
    EXPECT_TRUE(layout.lines[1].runs[0].bold);
    EXPECT_EQ(layout.lines[1].runs[2].text, "red");
    EXPECT_TRUE(layout.lines[1].runs[2].color.has_value());

    text->richText = false;
    // With rich text off the tags are shown as ordinary characters.
    EXPECT_EQ(text->displayedText(), "<b>bold words</b> <color=#FF0000>red</color>");
}

TEST_F(TextFixture, TruncateDropsLinesThatDoNotFitAndOverflowKeepsThem) {
    Size(100, 50);  // two lines of 20 fit, the third would end at 60
    text->SetText("line one\nline two\nline three");
    EXPECT_EQ(Lines(), (StringList{"line one", "line two"}));
    EXPECT_TRUE(text->Layout().truncated);
    text->lineSpacing = 1.5f;  // second line ends at 30 + 20
    // Ending exactly at the rect's height of 50 still counts as fitting.
    EXPECT_EQ(Lines().size(), 2u);
    text->lineSpacing = 1.6f;
    // The second line now starts at 32 and would end at 52. Spacing stretches the step between
    // lines, not the height of the last one.
    EXPECT_EQ(Lines().size(), 1u);
    text->verticalOverflow = VerticalWrapMode::Overflow;
    EXPECT_EQ(Lines().size(), 3u);
    EXPECT_FALSE(text->Layout().truncated);
}

TEST_F(TextFixture, AlignmentPlacesTheBlockInTheRect) {
    Size(100, 100);
    text->SetText("ab\nabcd");  // widths 20 and 40, block height 40
    struct Case {
        TextAnchor anchor;
        // Lines are aligned one by one, and y points up. For MiddleCenter the lines start at (100
        // - 20) / 2 = 40 and (100 - 40) / 2 = 30, and the 40-high block has its top at 50 + 20 =
        // 70.
        float firstX, secondX, top;
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, 0, 0, 100},
        {TextAnchor::MiddleCenter, 40, 30, 70},
        {TextAnchor::LowerRight, 80, 60, 40},
    };
    for (const Case& c : cases) {
        text->alignment = c.anchor;
        auto l = text->Layout();
        ASSERT_EQ(l.lines.size(), 2u);
        EXPECT_FLOAT_EQ(l.lines[0].topLeft.x, c.firstX);
        EXPECT_FLOAT_EQ(l.lines[1].topLeft.x, c.secondX);
        EXPECT_FLOAT_EQ(l.lines[0].topLeft.y, c.top);
        EXPECT_FLOAT_EQ(l.lines[1].topLeft.y, c.top - 20);
    }
}

TEST_F(TextFixture, AOneLineNameShrinksToItsSmallestSizeThenEndsWithAnEllipsis) {
    // Glyphs half an em wide: at size 20 a glyph is 10 units, at 16 it is 8.
    class HalfEm final : public FontMetrics {
    public:
        float Advance(char32_t, float size, bool) const override { return size / 2; }
        float LineHeight(float size) const override { return size * 1.2f; }
    };
    text->metrics = std::make_shared<HalfEm>();
    text->fontSize = 20;
    text->minFontSize = 16;
    text->horizontalOverflow = HorizontalWrapMode::Ellipsis;
    Size(100, 40);
    struct Case {
        const char* text;
        float size;
        const char* shown;
    };
    const Case cases[] = {
        {"abcdefghij", 20, "abcdefghij"},            // fits as it is
        {"abcdefghijk", 18, "abcdefghijk"},          // 11 glyphs of 9 = 99
        {"abcdefghijkl", 16, "abcdefghijkl"},        // 12 of 8 = 96
        {"abcdefghijklm", 16, "abcdefghijk\u2026"},  // cut: 11 glyphs and the ellipsis = 96
        {"abcdefghij lmnop", 16, "abcdefghij\u2026"}, // no space before the ellipsis
    };
    for (const Case& c : cases) {
        text->SetText(c.text);
        const TextLayout& l = text->Layout();
        EXPECT_FLOAT_EQ(l.fontSize, c.size) << c.text;
        EXPECT_EQ(Lines(), StringList{c.shown}) << c.text;
        EXPECT_LE(l.width, 100.0f) << c.text;
        EXPECT_EQ(text->text(), c.text) << "the text itself stays whole";
    }
    // Without a smallest size the text keeps its size and is only cut; wrapping ignores both.
    text->minFontSize = 0;
    text->SetText("abcdefghijk");
    EXPECT_FLOAT_EQ(text->Layout().fontSize, 20);
    EXPECT_EQ(Lines(), StringList{"abcdefghi\u2026"});
    text->horizontalOverflow = HorizontalWrapMode::Wrap;
    text->minFontSize = 16;
    Size(100, 60);
    EXPECT_EQ(Lines(), (StringList{"abcdefghij", "k"}));
}

TEST(TextMetrics, TheEstimateGivesWideCharactersOneEm) {
    const auto& m = ApproximateFontMetrics::Instance();
    // A wide character advances by the full font size, here 20.
    EXPECT_FLOAT_EQ(m.Advance(U'中', 20, false), 20);
    EXPECT_LT(m.Advance(U'a', 20, false), 20);
    EXPECT_GT(m.Advance(U'a', 20, true), m.Advance(U'a', 20, false));
}

}  // namespace
