#pragma once
// The song chapter list "Chapter" (build index 2): one card per chapter of the song catalogue,
// side by side in "Chap/Chapters" and scrolled by dragging when they do not fit. A card opens
// the song selection of its chapter; "Back" returns to the main menu.
//
// Objects: "GameController" (created first, so the start-up load has filled the catalogue
// before the cards are made), "Main Camera" (its animator's trigger "tar" pushes the camera
// in through the floating background while the screen changes), "Chap" (the scrolling canvas
// with ChapterButton; the cards "Chapter1".."ChapterN" under "Chap/Chapters"), "Canvas" (the
// heading and "Back"), "Load" (the transition cover with ToScene and ToMain).

#include "scenes/ScreenKit.h"

namespace engine {
class Scene;
}

namespace tovarin::scenes {

inline constexpr const char* kChapterScene = "Chapter";

/// Where the chapter list's controls sit on a canvas of one shape, and how large the strip of
/// cards is drawn (tall screens show it larger).
struct ChapterPlan {
    UIBox back, heading, hint, pages;
    float stripScale = 1;
};
[[nodiscard]] ChapterPlan PlanChapter(ScreenShape shape);

void BuildChapter(engine::Scene& scene);

}  // namespace tovarin::scenes
