/*
 * Checks how the plot catalogue and the dialogue thread are read from JSON, written back and
 * validated. Reading and validating are separate steps: a document with missing fields still
 * parses, and the validator then returns a list of problems, each starting with the path of the
 * field, or an empty list. Optional fields must keep "absent" apart from "empty" all the way
 * through reading and writing. Only nesting that goes too deep is expected to fail in the parser
 * itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/storage/JsonRecord.h"
#include "state/PlotCatalogue.h"
#include "story/ThreadFile.h"

namespace {

using namespace Tovarin;

// Parses the text as T and writes it out again. The callers pass text that ToJson has already
// written, so spacing and key order cannot cause a difference. A failed parse is reported and
// gives "", which also makes the caller's comparison fail without reading a missing value.
template <class T>
std::string RoundTrip(const std::string& text) {
    auto parsed = engine::ParseJson<T>(text, "doc");
    EXPECT_TRUE(parsed.ok()) << parsed.error();
    return parsed.ok() ? engine::ToJson(*parsed) : "";
}

TEST(PlotCatalogue, AbsentAndEmptyFieldsStayApart) {
    // The three plots cover the three states of an optional field: left out, present but empty,
    // and filled. The two branches do the same for a missing and an empty Child.
    auto root = PlotClass::ParsePlotRoot(R"({
        "Chapters": [{"BigName": "A", "Branches": [{"id": 0, "Position": [1200, 5]},
                                                   {"id": 1, "Position": [1300, 5], "Child": []}]}],
        "Plots": [{"id": 0, "SongID": 0, "Name": "n"},
                  {"id": 1, "SongID": 0, "FilePath": "", "Rewards": []},
                  {"id": 2, "SongID": 0, "FilePath": "Plots/x", "Rewards": [0, 1]}]})",
                                         "PlotInfo");
    ASSERT_TRUE(root.ok()) << root.error();
    const auto& plots = root->Plots;
    EXPECT_FALSE(plots[0].FilePath.has_value()) << "no dialogue: the chart starts at once";
    EXPECT_FALSE(plots[0].Rewards.has_value());
    EXPECT_EQ(plots[1].FilePath, std::optional<std::string>(""));
    EXPECT_EQ(plots[1].Rewards, std::optional<std::vector<int>>(std::vector<int>{}));
    EXPECT_EQ(plots[2].Rewards, (std::optional<std::vector<int>>{{0, 1}}));
    EXPECT_FALSE(root->Chapters[0].Branches[0].Child.has_value());
    EXPECT_TRUE(root->Chapters[0].Branches[1].Child.has_value());

    const std::string text = engine::ToJson(*root);
    EXPECT_EQ(RoundTrip<PlotClass::PlotRoot>(text), text);
    // Plot 0 has no FilePath, so the first such key after "Plots" must be the empty one of plot 1.
    // Had plot 0 been written with a null or an empty value, the two positions would differ.
    EXPECT_EQ(text.find("\"FilePath\"", text.find("\"Plots\"")), text.find("\"FilePath\":\"\""))
        << "an absent FilePath is written as absent, an empty one as empty";
    // The second argument is the number of songs, so with 1 the only valid SongID is 0.
    EXPECT_TRUE(PlotClass::ValidatePlotRoot(*root, 1).empty());
}

TEST(PlotCatalogue, ReferencesThatPointNowhereAreNamed) {
    PlotClass::PlotRoot root;
    root.Plots.resize(2);
    root.Plots[1].id = 0;  // twice
    root.Plots[1].SongID = 3;
    // Plot numbers are checked against the count: with two plots 1 passes and 2 does not, even
    // though no plot here has the id 1.
    root.Plots[0].Rewards = std::vector<int>{1, 2};
    root.Chapters.resize(1);
    // One branch with three faults: id 5 with only two plots, a position of one number, and a
    // child 1. Child 0 passes although the branch has id 5, so children are counted by their place
    // in the chapter.
    root.Chapters[0].Branches = {PlotClass::Branch{5, {0}, std::vector<int>{0, 1}}};
    const auto problems = PlotClass::ValidatePlotRoot(root, 2);
    // The whole list is compared, so the order counts too: chapters come before plots, and the
    // entries follow their index.
    const std::vector<std::string> expected = {
        "Chapters[0].Branches[0].id: 5 is not a plot number (2 plots)",
        "Chapters[0].Branches[0].Position: needs [x, y], has 1 numbers",
        "Chapters[0].Branches[0].Child[1]: 1 is not a branch of this chapter (1 branches)",
        "Plots[0].Rewards[1]: 2 is not a plot number (2 plots)",
        "Plots[1].id: 0 is used twice",
        "Plots[1].SongID: 3 is not a song of the catalogue (2 songs)",
    };
    EXPECT_EQ(problems, expected);
}

// Each of the four events has a different shape: plain narration, empty strings with picture
// effects, a choice where only "Left" leads to further events, and a title with an empty Options
// list. Sounds holds one entry because events 0 and 3 have no Sound key and so use sound 0.
constexpr const char* kThread = R"({
  "id": "t", "summary": "s", "Sounds": ["Click"], "Characters": [{"Emotions": ["Chara/a"]}], "Targets": [],
  "CanSkip": true,
  "Curtains": [{"Background": "", "Video": "", "Music": "Music/m", "VideoLoop": false, "Events": [
    {"CharacterName": "", "Content": "Narration", "LastFor": -1},
    {"CharacterName": "A", "Content": "", "Title": "", "Sound": -1, "LastFor": 3,
     "imgMove": [0, 0, 10, 10, 1, 2], "imgScale": [1, 2, 1, 0], "imgAlpha": [0, 1, 1, 3]},
    {"CharacterName": "A", "Content": "Which?", "LastFor": -1, "Options": [
      {"Name": "Left", "TargetEvent": [{"CharacterName": "A", "Content": "Left it is", "Sound": 0, "LastFor": -1}]},
      {"Name": "Right"}]},
    {"CharacterName": "A", "Title": "Chapter end", "Options": []}
  ]}]})";

TEST(ThreadFile, AbsentAndEmptyFieldsStayApartAndASoundThreadValidates) {
    auto thread = Dialogue::ParseThread(kThread, "thread");
    ASSERT_TRUE(thread.ok()) << thread.error();
    const auto& events = thread->Curtains.at(0).Events;
    EXPECT_EQ(events[0].Sound, 0) << "an event without a Sound key plays sound 0";
    EXPECT_FALSE(events[0].Title.has_value());
    EXPECT_EQ(events[1].Title, std::optional<std::string>(""));
    EXPECT_EQ(events[1].Content, std::optional<std::string>(""));
    EXPECT_FALSE(events[3].Content.has_value());
    EXPECT_EQ(events[3].LastFor, 0) << "no LastFor key: advances by itself";
    ASSERT_TRUE(events[3].Options.has_value());
    EXPECT_TRUE(events[3].Options->empty());
    EXPECT_FALSE(events[0].Options.has_value());
    EXPECT_FALSE(events[2].Options->at(1).TargetEvent.has_value());
    EXPECT_EQ(events[2].Options->at(0).TargetEvent->at(0).Content, "Left it is");
    EXPECT_EQ(thread->Curtains[0].Background, std::optional<std::string>(""));

    const std::string text = engine::ToJson(*thread);
    EXPECT_EQ(RoundTrip<Dialogue::Thread>(text), text);
    // Comparing with an empty list, rather than asking `empty()`, makes a failure print the
    // problems found. Event 3 passes without Content and without LastFor.
    EXPECT_EQ(Dialogue::ValidateThread(*thread), std::vector<std::string>{});
    // The path is put under the language folder. No file needs to exist for this.
    EXPECT_EQ(Dialogue::ThreadPath("Plots/x"), "Languages/zh_hans/Plots/x");
}

TEST(ThreadFile, WhatThePlayerCannotPlayIsNamed) {
    // Each document has a single fault, and its other fields are chosen to stay quiet. In the
    // sound case both events fall back to sound 0 with no sounds listed, yet only Events[1] is
    // reported. The other cases can therefore leave Sound out of a curtain's first event, while
    // later events set it to -1.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"Characters": [], "Curtains": [{"Background": "", "Video": "", "Music": "", "Events": [{"CharacterName": "", "Content": "x", "LastFor": -1}]}]})",
         "Sounds: missing"},
        {R"({"Sounds": [], "Curtains": [{"Background": "", "Video": "", "Music": "", "Events": [{"CharacterName": "", "Content": "x", "LastFor": -1}]}]})",
         "Characters: missing"},
        {R"({"Sounds": [], "Characters": [], "Curtains": []})", "Curtains: needs at least one curtain"},
        {R"({"Sounds": [], "Characters": [{"Emotions": []}], "Curtains": [{"Background": "", "Video": "", "Music": "", "Events": [{"CharacterName": "", "Content": "x", "LastFor": -1}]}]})",
         "Characters[0].Emotions: needs at least one picture"},
        {R"({"Sounds": [], "Characters": [], "Curtains": [{"Video": "", "Music": "", "Events": [{"CharacterName": "", "Content": "x", "LastFor": -1}]}]})",
         "Curtains[0].Background: missing"},
        {R"({"Sounds": [], "Characters": [], "Curtains": [{"Background": "", "Video": "", "Music": "", "Events": []}]})",
         "Curtains[0].Events: needs at least one event"},
        {R"({"Sounds": [], "Characters": [], "Curtains": [{"Background": "", "Video": "", "Music": "", "Events": [{"Content": "x", "LastFor": -1}]}]})",
         "Curtains[0].Events[0].CharacterName: missing"},
        {R"({"Sounds": [], "Characters": [], "Curtains": [{"Background": "", "Video": "", "Music": "", "Events": [{"CharacterName": "", "LastFor": -1}]}]})",
         "Curtains[0].Events[0].Content: missing"},
        {R"({"Sounds": [], "Characters": [], "Curtains": [{"Background": "", "Video": "", "Music": "", "Events": [{"CharacterName": "", "Content": "x"}]}]})",
         "Curtains[0].Events[0].LastFor: the first event of a curtain must wait"},
        {R"({"Sounds": [], "Characters": [], "Curtains": [{"Background": "", "Video": "", "Music": "", "Events": [{"CharacterName": "", "Content": "x", "LastFor": -1}, {"CharacterName": "", "Content": "y", "LastFor": -1}]}]})",
         "Curtains[0].Events[1].Sound: 0 is not a sound index (0 sounds; -1 for none)"},
        {R"({"Sounds": [], "Characters": [{"Emotions": ["a"]}], "Curtains": [{"Background": "", "Video": "", "Music": "", "Events": [{"CharacterName": "", "Content": "x", "LastFor": -1}, {"CharacterName": "", "Content": "y", "Sound": -1, "CharacterTexture": 1, "imgAlpha": [0, 1, 1, 0]}]}]})",
         "Curtains[0].Events[1].CharacterTexture: 1 is not a character (1 characters)"},
        {R"({"Sounds": [], "Characters": [{"Emotions": ["a"]}], "Curtains": [{"Background": "", "Video": "", "Music": "", "Events": [{"CharacterName": "", "Content": "x", "LastFor": -1}, {"CharacterName": "", "Content": "y", "Sound": -1, "imgMove": [0, 0, 1, 1, 1]}]}]})",
         "Curtains[0].Events[1].imgMove: needs 6 numbers, has 5"},
        {R"({"Sounds": [], "Characters": [{"Emotions": ["a"]}], "Curtains": [{"Background": "", "Video": "", "Music": "", "Events": [{"CharacterName": "", "Content": "x", "LastFor": -1}, {"CharacterName": "", "Content": "y", "Sound": -1, "imgScale": [1, 2, 1, 4]}]}]})",
         "Curtains[0].Events[1].imgScale: ease 4 is not 0 to 3"},
        {R"({"Sounds": [], "Characters": [], "Curtains": [{"Background": "", "Video": "", "Music": "", "Events": [{"CharacterName": "", "Content": "x", "LastFor": -1}, {"CharacterName": "", "Content": "y", "Sound": -1, "Options": [{"Name": "o", "TargetEvent": [{"Content": "z", "Sound": -1}]}]}]}]})",
         "Curtains[0].Events[1].Options[0].TargetEvent[0].CharacterName: missing"},
    };
    for (const auto& [text, expected] : cases) {
        auto thread = Dialogue::ParseThread(text, "thread");
        // Even the documents with missing fields must parse, since it is the validator that has to
        // name the fault.
        ASSERT_TRUE(thread.ok()) << thread.error();
        const auto problems = Dialogue::ValidateThread(*thread);
        // Exactly one problem, so a fault must not set off further reports. The message looks at
        // the first entry only when there is one, because this check also fails on an empty list.
        ASSERT_EQ(problems.size(), 1u) << expected << "\n" << (problems.empty() ? "" : problems[0]);
        // Only the start is compared, which leaves the validator free to add an explanation after
        // it.
        EXPECT_TRUE(problems[0].starts_with(expected)) << problems[0];
    }
}

TEST(ThreadFile, ChoicesNestedBeyondTheLimitAreRefusedBeforeReading) {
    // Wraps an empty event in `levels` choices. Each choice opens four brackets, the curtain
    // around them four more and the event one: 20 levels make 4 + 80 + 1 = 85, below the limit of
    // 200, and 100000 levels make 400005.
    const auto nested = [](int levels) {
        std::string text = R"({"Curtains": [{"Events": [)";
        for (int i = 0; i < levels; ++i) text += R"({"Options": [{"TargetEvent": [)";
        text += "{}";
        for (int i = 0; i < levels; ++i) text += "]}]}";
        return text + "]}]}";
    };
    // Only parsing is checked here; these curtains lack the fields that the validator asks for.
    EXPECT_TRUE(Dialogue::ParseThread(nested(20), "deep").ok());
    // A parser that calls itself for each bracket could use up the stack on this text, so the test
    // expects an ordinary error result.
    auto deep = Dialogue::ParseThread(nested(100000), "deep");
    ASSERT_FALSE(deep.ok());
    // The "deep" in front is the name passed to ParseThread, which tells the reader which document
    // was refused.
    EXPECT_EQ(deep.error(), "deep: nested deeper than 200 levels");
}

}  // namespace
