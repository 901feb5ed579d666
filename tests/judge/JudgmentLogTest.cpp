/*
 * Exercises the static judgment log through which listeners hear entries, with a small helper
 * building the entries. Record reaches the judgment listeners and RecordHoldHead the hold-head
 * listeners, and both kinds are taken off by id. The log outlives a test, so the first two tests
 * remove what they add; the first one also expects to start with no listener.
 */
#include <gtest/gtest.h>

#include <vector>

#include "judge/JudgmentLog.h"

namespace {

JudgmentEntry Entry(int id, Judgment j) {
    JudgmentEntry e;
    e.noteID = id;
    e.judgment = j;
    e.noteType = "Tap";
    return e;
}

TEST(JudgmentLog, ListenersHearEntriesInOrderUntilRemovedEvenFromInsideACall) {
    EXPECT_FALSE(JudgmentLog::HasListeners());
    std::vector<int> heard;
    // Declared before the first listener because its lambda captures both by reference and uses
    // them before or after they are assigned.
    JudgmentLog::ListenerId second = 0, third = 0;
    const auto first = JudgmentLog::AddListener([&](const JudgmentEntry& e) {
        heard.push_back(e.noteID);
        if (e.noteID == 2) {
            // The second listener was added later, so it has not yet heard entry 2 when it is
            // removed, and -2 never appears.
            JudgmentLog::RemoveListener(second);
            // Added during a call: hears from the next entry on.
            third = JudgmentLog::AddListener([&](const JudgmentEntry& later) { heard.push_back(100 + later.noteID); });
        }
    });
    second = JudgmentLog::AddListener([&](const JudgmentEntry& e) { heard.push_back(-e.noteID); });
    JudgmentLog::Record(Entry(1, Judgment::Good));
    JudgmentLog::Record(Entry(2, Judgment::Miss));
    JudgmentLog::Record(Entry(3, Judgment::Bad));
    // Entry 1 reaches both listeners (1, -1), entry 2 only the first, entry 3 the first and the
    // third (3, 103).
    EXPECT_EQ(heard, (std::vector<int>{1, -1, 2, 3, 103}));
    JudgmentLog::RemoveListener(first);
    JudgmentLog::RemoveListener(third);
    JudgmentLog::RemoveListener(999);
    EXPECT_FALSE(JudgmentLog::HasListeners());
}

TEST(JudgmentLog, HoldHeadsReachOnlyTheirOwnListeners) {
    std::vector<int> judged, heads;
    const auto j = JudgmentLog::AddListener([&](const JudgmentEntry& e) { judged.push_back(e.noteID); });
    const auto h = JudgmentLog::AddHoldHeadListener([&](const JudgmentEntry& e) {
        heads.push_back(e.noteID);
        JudgmentLog::RemoveListener(j);  // either kind is removed by its id, also from a call
    });
    EXPECT_TRUE(JudgmentLog::HasListeners());
    EXPECT_TRUE(JudgmentLog::HasHoldHeadListeners());
    JudgmentLog::Record(Entry(1, Judgment::Good));
    JudgmentLog::RecordHoldHead(Entry(2, Judgment::PurePerfect));
    JudgmentLog::Record(Entry(3, Judgment::Good));
    // The hold head's listener removed this one during entry 2, so entry 3 is not heard.
    EXPECT_EQ(judged, (std::vector<int>{1}));
    EXPECT_EQ(heads, (std::vector<int>{2}));
    // The hold-head listener is still registered here and must not count as a judgment listener.
    EXPECT_FALSE(JudgmentLog::HasListeners());
    JudgmentLog::RemoveListener(h);
    EXPECT_FALSE(JudgmentLog::HasHoldHeadListeners());
}

TEST(JudgmentLog, RecorderKeepsEntriesAndNamesJudgments) {
    {
        JudgmentRecorder rec(8);
        JudgmentLog::Record(Entry(7, Judgment::PurePerfect));
        ASSERT_EQ(rec.entries().size(), 1u);
        EXPECT_EQ(rec.entries()[0].noteID, 7);
    }
    const char* names[] = {"purePerfect", "perfect", "good", "bad", "miss"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(JudgmentName(static_cast<Judgment>(i)), names[i]);
}

}  // namespace
