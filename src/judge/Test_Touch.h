#pragma once
// A diagnostic pointer marker: every frame it moves its own object to the first finger (or,
// without one, the mouse), measured from the screen's centre, and every 0.2 s it asks the UI
// event system what lies there. When the topmost object is a button it logs "Yes" and tints
// its image yellow; over anything else "No" and white; over nothing "External". Its own image
// must not take raycasts, or it would find itself.
//
// Off in normal play: the program adds it only when started with --touch-test.

#include <string>

#include "engine/core/Component.h"

class Test_Touch : public engine::Component {
public:
    /// Seconds between two UI queries.
    static constexpr float kQueryInterval = 0.2f;

    /// The answer of the last query: "Yes", "No" or "External"; empty before the first.
    std::string lastAnswer;

    void Update() override;

private:
    float sinceQuery_ = 0;
};
