#pragma once
// The way back from the results screen: GotoExtra of the transition cover's scene change, to
// the story map (build index 6) in story mode, else to the song selection (4); a pending
// redirection in StaticThings::ToScene takes precedence, as after the introduction chart.
//
// A target the build does not hold (a redirection to nowhere, or the story map before it
// exists) would leave the player under a closed cover, so the redirection is dropped and the
// way leads to the song selection instead (logged).

#include "engine/core/Component.h"

class BackToChoose : public engine::Component {
public:
    static constexpr int kStoryMap = 6;
    static constexpr int kSongSelection = 4;

    void Back();
};
