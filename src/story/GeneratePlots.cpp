/*
 * Opens earned plots when the screen starts and builds the nodes of one chapter when asked. Start
 * works on a copy of the stored profile, held in stored_ only while it runs. Open writes each new
 * plot both to that copy, which is then saved, and to the shared-state profile, which IsOpen and
 * so Generate read. Generate takes its chapter from ChapterID, which has to be set before the
 * call.
 */
#include "story/GeneratePlots.h"


#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/storage/JsonRecord.h"
#include "engine/storage/PreferenceStore.h"
#include "state/StaticThings.h"
#include "state/StoredWrites.h"
#include "state/Toast.h"
#include "story/PlotButtonController.h"
#include "story/RedDot.h"
#include "story/StoryData.h"
#include "story/UiPosition.h"

namespace {

using tovarin::story::InRange;

/// Whether the save record holds a score of at least 45000000 for `song` on difficulty 0, 1
/// or 2.
bool Mastered(const Save& save, int song) {
    if (!InRange(song, save.Scores)) return false;
    const auto& scores = save.Scores[static_cast<std::size_t>(song)].scores;
    // A song with fewer than three stored difficulties is checked only as far as its list goes.
    for (std::size_t d = 0; d < 3 && d < scores.size(); ++d)
        if (scores[d].score >= GeneratePlots::kRewardScore) return true;
    return false;
}

/// Writes the preference store through the stored-state writer: a failed write stays in memory,
/// is retried at the next save and scene change, and the player is told.
void FlushPreferences() { tovarin::SaveStoredState(); }

void Mark(int chapter, int branch) {
    if (RedDot::rd) RedDot::rd->SetMark(chapter, branch, true);
}

}  // namespace

bool GeneratePlots::IsOpen(int id) {
    const auto& plots = StaticThings::profile.Plots;
    return InRange(id, plots) && plots[static_cast<std::size_t>(id)] == 1;
}

void GeneratePlots::OnDestroy() {
    // Another instance may have taken gp since, so an instance clears it only while it is still
    // the registered one.
    if (gp == this) gp = nullptr;
}

bool GeneratePlots::Open(Profile& stored, int plot) {
    if (!InRange(plot, stored.Plots)) {
        engine::Log::WarningOnce("GeneratePlots.reward." + std::to_string(plot),
                                 "plot map: reward " + std::to_string(plot) + " is not a plot number");
        return false;
    }
    // The stored copy alone decides whether a plot is new; the shared-state profile is not asked.
    if (stored.Plots[static_cast<std::size_t>(plot)] != 0) return false;
    stored.Plots[static_cast<std::size_t>(plot)] = 1;
    auto& shared = StaticThings::profile.Plots;
    // The shared list can be shorter than the stored one, so it grows just enough: opening plot 19
    // in a list of 10 makes it 20 long, with zeros between.
    if (!InRange(plot, shared)) shared.resize(static_cast<std::size_t>(plot) + 1, 0);
    shared[static_cast<std::size_t>(plot)] = 1;
    return true;
}

void GeneratePlots::Announce() { SendMessage(kUnlockMessage, kUnlockMessageSeconds); }

void GeneratePlots::Start() {
    gp = this;
    pr = tovarin::story::LoadStoryCatalogue();
    stored_ = tovarin::story::ReadStoredProfile();
    if (!stored_) {
        engine::Log::Warning("plot map: no stored profile; nothing is unlocked");
        return;
    }
    Profile& P = *stored_;
    // Plots takes the catalogue's length before any Open, whose range check would refuse plots
    // beyond a shorter stored list. With 20 plots in the catalogue, 15 stored entries are kept and
    // followed by five zeros.
    P.Plots = StaticThings::UpdateSongs(&P.Plots, static_cast<int>(pr.Plots.size()));
    const Save S = tovarin::story::ReadStoredSave().value_or(Save{});

    std::vector<int> opened;
    for (const auto& chapter : pr.Chapters) {
        for (const auto& branch : chapter.Branches) {
            if (!InRange(branch.id, pr.Plots)) continue;
            const auto& Q = pr.Plots[static_cast<std::size_t>(branch.id)];
            // The plot itself need not be open; the score on its song is enough.
            if (!Q.Rewards || !Mastered(S, Q.SongID)) continue;
            for (int r : *Q.Rewards) {
                // Two plots may name the same reward. The second Open returns false, so the reward
                // is announced and collected once.
                if (!Open(P, r)) continue;
                Announce();
                opened.push_back(r);
            }
        }
    }
    // This needs stored_ and the resized Plots, and has to come before the profile is written
    // below.
    Chapter3Unlock();
    // Rewards are plot numbers but dots go by chapter and branch index, so the catalogue is
    // searched for the branches that show an opened plot. If plot 7 was opened and is branch 2 of
    // chapter 1, Mark(1, 2) is called.
    for (std::size_t i = 0; i < pr.Chapters.size(); ++i) {
        const auto& branches = pr.Chapters[i].Branches;
        for (std::size_t j = 0; j < branches.size(); ++j)
            if (std::ranges::find(opened, branches[j].id) != opened.end()) Mark(static_cast<int>(i), static_cast<int>(j));
    }
    // Written even when nothing was opened, so the resized list is stored too.
    engine::PlayerPrefs::SetString("Profile", engine::ToJson(P));
    FlushPreferences();
    stored_.reset();
}

void GeneratePlots::Chapter3Unlock() {
    if (!stored_) return;
    Profile& P = *stored_;
    struct NamedPlot {
        const char* username;
        int plot, chapter, branch;
    };
    for (const NamedPlot& n : {NamedPlot{"Lok", 17, 2, 3}, NamedPlot{"Kez", 19, 2, 5}}) {
        // The name is tested first because Open changes both profiles; it must not run for another
        // player.
        if (P.username != n.username || !Open(P, n.plot)) continue;
        Announce();
        Mark(n.chapter, n.branch);
    }
}

void GeneratePlots::Generate() {
    // The old nodes go before the checks below, so a call that fails them leaves an empty map.
    for (auto& node : buttonList)
        if (node) scene().Destroy(*node);
    buttonList.clear();
    if (!Prefab || !Content) {
        engine::Log::WarningOnce("GeneratePlots.scene", "plot map: no node template or content layer; no map is built");
        return;
    }
    if (!InRange(ChapterID, pr.Chapters)) {
        engine::Log::WarningOnce("GeneratePlots.chapter", "plot map: story chapter " + std::to_string(ChapterID) +
                                                              " is not in the catalogue");
        return;
    }
    const auto& branches = pr.Chapters[static_cast<std::size_t>(ChapterID)].Branches;
    // A missing coordinate counts as 0: a Position holding only 300 gives (300, 0), and its node
    // is placed at x = 300 − 1200 = −900.
    auto positionOf = [](const Tovarin::PlotClass::Branch& b) {
        return engine::Vector2{b.Position.size() > 0 ? static_cast<float>(b.Position[0]) : 0,
                               b.Position.size() > 1 ? static_cast<float>(b.Position[1]) : 0};
    };
    for (std::size_t i = 0; i < branches.size(); ++i) {
        const auto& branch = branches[i];
        // Closed branches are skipped but still counted in i, so names and dot indices follow the
        // catalogue: with branch 1 closed, the nodes are numbered 0 and 2.
        if (!IsOpen(branch.id) || !InRange(branch.id, pr.Plots)) continue;
        const engine::Vector2 at = positionOf(branch);
        engine::GameObject& node = scene().Instantiate(*Prefab, &Content->transform());
        node.name = "Plotbutton [" + std::to_string(i) + "]";
        tovarin::story::SetLocalPosition(node, {at.x - kMapOffsetX, at.y});
        if (RedDot::rd)
            if (RedDotClass* dot = RedDot::rd->Node(ChapterID, static_cast<int>(i))) {
                // The nodes are new on each call, so the chapter's dot is pointed at the new
                // node's child, or at nothing when the template has none.
                engine::Transform* child = node.transform().Find("RedDot");
                dot->Image = engine::Handle<engine::GameObject>(child ? &child->gameObject() : nullptr);
            }
        if (auto* controller = node.GetComponent<PlotButtonController>()) {
            controller->pl = pr.Plots[static_cast<std::size_t>(branch.id)];
            controller->plotID = static_cast<int>(i);
            // Kept without the map offset, like the children's positions; the line uses only their
            // differences, so the offset cancels out.
            controller->Position = at;
            // Child holds branch indices within this chapter, not plot numbers. Closed or
            // out-of-range children get no line.
            controller->Children.clear();
            if (branch.Child)
                for (int k : *branch.Child)
                    if (InRange(k, branches) && IsOpen(branches[static_cast<std::size_t>(k)].id))
                        controller->Children.push_back(positionOf(branches[static_cast<std::size_t>(k)]));
        }
        buttonList.emplace_back(&node);
    }
    FlushPreferences();
}

void GeneratePlots::SendMessage(std::string str, float time) { StartCoroutine(MSGStopTime(std::move(str), time)); }

engine::Coroutine GeneratePlots::MSGStopTime(std::string str, float time) {
    return ShowToast(scene(), LoadTipsTemplate(), std::move(str), time);
}
