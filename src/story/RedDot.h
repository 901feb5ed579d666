#pragma once
// The red dots of the story screen: a three-level tree of marks (root, story chapters, plot
// nodes). Each frame the marks of the children are combined into their parents (a parent is
// red when any child is) and every node's dot is shown exactly when its mark is set; then the
// start button's dot, which all chapter nodes share, follows the chapter the map shows.
//
// The plot map sets the marks of plot nodes (newly unlocked: on; tapped: off) and gives each
// plot node the "RedDot" child of its map node as its dot. Marks are not stored: each entry
// into the screen starts without any.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

struct RedDotClass {
    /// Index in the parent: the story chapter number, or the branch index in the chapter.
    int plotID = 0;
    std::string name;  ///< not read
    /// The dot that shows this node's mark; may be absent or gone.
    engine::Handle<engine::GameObject> Image;
    bool isRed = false;
    std::vector<RedDotClass> Dots;
};

class RedDot : public engine::Component {
public:
    /// The start button's dot on the story chapter screen, shared by every chapter node.
    static constexpr const char* kStartDotPath = "Canvas/PlotChapter/ChapAnim/BootButton/Image";

    /// The root; its own Image (optional) is set in the scene.
    RedDotClass redDotClass;
    /// The RedDot of the current screen.
    inline static RedDot* rd = nullptr;

    /// Builds the tree from the story catalogue.
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    /// Combines and shows the marks at and below `node`.
    void SearchEach(RedDotClass& node);

    /// The node of chapter `chapter`, branch `branch`; null outside the tree.
    RedDotClass* Node(int chapter, int branch);
    /// Sets the mark of a plot node; a node outside the tree is ignored.
    void SetMark(int chapter, int branch, bool red);

    static void ResetStatics() { rd = nullptr; }
};
