#pragma once
// The diagnostic pointer marker of --touch-test: after every scene load it adds an overlay
// canvas above everything with a small marker that carries Test_Touch.

#include "engine/core/Engine.h"

namespace tovarin::app {

class TouchMarker final : public engine::EngineService {
public:
    void OnSceneLoaded(engine::Scene& scene) override;
};

}  // namespace tovarin::app
