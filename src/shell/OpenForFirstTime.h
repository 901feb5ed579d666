#pragma once
// The title screen's touch to start, and the first-run decision. A returning player, whose
// profile holds the tag "New", goes to "Main" through ToMain on the transition cover "Load".
// A first-time player gets "New" stored in the profile (so the introduction is offered once
// per profile) with the introduction song opened for replays on the wheel, the introduction chart set up (BootIntroduction on the same object), the
// settings stored, and goes to the play screen (build index 1) through ToScene on "Load".

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "shell/SceneTransition.h"

class OpenForFirstTime : public engine::Component {
public:
    static constexpr const char* kFirstRunTag = "New";
    static constexpr const char* kCoverName = kLoadName;
    static constexpr int kPlayingBuildIndex = 1;
    /// The unlock level the first run gives the introduction song (EASY and NORMAL playable).
    static constexpr int kIntroductionLevel = 2;

    /// The transition cover "Load", found when the component starts.
    engine::Handle<engine::GameObject> Button;
    /// A zero-length tween of the object's own local x to 0, made when it starts.
    engine::Tween preTest;
    /// The shared-state profile held "New" when the component started.
    bool ifIntro = false;

    void Start() override;
    /// Goes on into the game (see the top of this file).
    void TouchToStart();

private:
    void FirstRun();
};
