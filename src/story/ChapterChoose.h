#pragma once
// A song-list chapter button's choice: its click opens the song selection of chapter `ID`.
//
// OnClick sets StaticThings::chosenChapterID, goes to build index 4 through the ToScene on the
// transition cover "Load", and fires the trigger "tar" on the animator of "Main Camera" (the
// push-in that hides the change). While a transition of the cover runs, a click changes
// nothing: a second chapter tapped during the fade must not change the chapter the song
// selection opens on, nor start the camera's animation again.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

class ChapterChoose : public engine::Component {
public:
    /// Build index of the song selection.
    static constexpr int kSongChooseIndex = 4;
    /// Trigger of the camera's push-in on "Main Camera".
    static constexpr const char* kCameraTrigger = "tar";

    /// The chapter's index in StaticThings::ChapterList.Chapters.
    int ID = 0;
    /// The scene's transition cover, found by name when the component starts.
    engine::Handle<engine::GameObject> Load;

    void Start() override;
    /// A click without a cover (or without a ToScene on it) is logged and does nothing.
    void OnClick();
};
