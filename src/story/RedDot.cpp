/*
 * Keeps a tree of marks, with a node per chapter and per branch, and turns the marks into visible
 * dots each frame. SetMark writes only to branch nodes, and Update carries their marks upwards
 * through SearchEach. Awake sizes the tree from the catalogue, and Node checks indices against
 * that size.
 */
#include "story/RedDot.h"

#include "engine/core/Scene.h"
#include "story/GeneratePlots.h"
#include "story/StoryData.h"

void RedDot::Awake() {
    rd = this;
    const Tovarin::PlotClass::PlotRoot catalogue = tovarin::story::LoadStoryCatalogue();
    engine::GameObject* startDot = scene().FindIncludingInactive(kStartDotPath);
    redDotClass.Dots.clear();
    for (std::size_t c = 0; c < catalogue.Chapters.size(); ++c) {
        RedDotClass chapter;
        chapter.plotID = static_cast<int>(c);
        chapter.Image = engine::Handle<engine::GameObject>(startDot);
        for (std::size_t b = 0; b < catalogue.Chapters[c].Branches.size(); ++b) {
            RedDotClass branch;
            branch.plotID = static_cast<int>(b);
            chapter.Dots.push_back(std::move(branch));
        }
        redDotClass.Dots.push_back(std::move(chapter));
    }
}

void RedDot::OnDestroy() {
    // Cleared only if it still points here, so a newer instance that has registered itself is
    // kept.
    if (rd == this) rd = nullptr;
}

// Children come first because a parent's mark is derived from theirs; a node without children
// keeps the mark it was given. The loop does not stop at the first red child, so that every
// child's dot is refreshed.
void RedDot::SearchEach(RedDotClass& node) {
    if (!node.Dots.empty()) {
        bool any = false;
        for (RedDotClass& child : node.Dots) {
            SearchEach(child);
            any = any || child.isRed;
        }
        node.isRed = any;
    }
    if (node.Image) node.Image->SetActive(node.isRed);
}

void RedDot::Update() {
    SearchEach(redDotClass);
    if (redDotClass.Dots.empty()) return;
    RedDotClass& first = redDotClass.Dots.front();
    if (!first.Image) return;
    const int shown = GeneratePlots::gp ? GeneratePlots::gp->ChapterID : 0;
    RedDotClass* current = shown >= 0 && static_cast<std::size_t>(shown) < redDotClass.Dots.size()
                               ? &redDotClass.Dots[static_cast<std::size_t>(shown)]
                               : nullptr;
    // SearchEach leaves the shared dot as the last chapter set it. If chapter 0 is red, chapter 1
    // is not and 0 is shown, the dot is off until this line turns it on.
    first.Image->SetActive(current && current->isRed);
}

RedDotClass* RedDot::Node(int chapter, int branch) {
    if (chapter < 0 || static_cast<std::size_t>(chapter) >= redDotClass.Dots.size()) return nullptr;
    auto& dots = redDotClass.Dots[static_cast<std::size_t>(chapter)].Dots;
    if (branch < 0 || static_cast<std::size_t>(branch) >= dots.size()) return nullptr;
    return &dots[static_cast<std::size_t>(branch)];
}

void RedDot::SetMark(int chapter, int branch, bool red) {
    if (RedDotClass* node = Node(chapter, branch)) node->isRed = red;
}
