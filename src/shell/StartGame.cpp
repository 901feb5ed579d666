/*
 * Passes the header's frame rate and scene name straight to the engine.
 */
#include "shell/StartGame.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"

void StartGame::Start() { engine::Application::SetTargetFrameRate(kFrameRate); }

void StartGame::Begining() { engine::Scenes::LoadScene(kMainScene); }
