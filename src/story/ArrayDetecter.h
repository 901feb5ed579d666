#pragma once
// The pager behind the story chapter screen's arrows: Detector is the index shown among Array
// entries. Add and Minus page by a step and then DetectEnd shows "Right" exactly when an entry
// follows and "Left" exactly when one comes before, so with steps of 1 the index stays in
// 0..Array-1. Detector itself is not clamped.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

class ArrayDetecter : public engine::Component {
public:
    engine::Handle<engine::GameObject> Left;
    engine::Handle<engine::GameObject> Right;
    /// The current index.
    int Detector = 0;
    /// The number of entries.
    int Array = 0;

    void Start() override { DetectEnd(); }

    void Add(int num);
    void Minus(int num);
    /// Shows Right when Array != Detector + 1 and Left when Detector != 0.
    void DetectEnd();
};
