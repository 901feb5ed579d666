#pragma once
// The story chapter screen: one story chapter at a time (its picture, title, subtitle and
// summary), paged by the arrows of an ArrayDetecter, and a start button that opens the
// chapter's plot map.
//
// When it starts, the screen loads the story catalogue, shows the remembered chapter
// (StaticThings::ChosenChapterMemo) and, 0.1 s later, in story mode (StaticThings::isPlotMode),
// fires "EnableBlur" on Blur and presses BootButton, so that returning from a plot's results
// reopens that chapter's map. Showing a chapter remembers it in ChosenChapterMemo and tells
// the map which chapter to build.

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "state/PlotRoot.h"

class ArrayDetecter;
class GeneratePlots;

class PlotChapter : public engine::Component {
public:
    /// Seconds from the start to the map's reopening in story mode.
    static constexpr float kReopenDelay = 0.1f;
    static constexpr const char* kBlurTrigger = "EnableBlur";

    /// The story catalogue, loaded when the screen starts.
    Tovarin::PlotClass::PlotRoot Chapters;
    engine::Handle<ArrayDetecter> AD;
    engine::Handle<GeneratePlots> generatePlots;
    engine::Handle<engine::Text> Title;
    engine::Handle<engine::Text> Subtitle;
    engine::Handle<engine::Text> Summary;
    engine::Handle<engine::RawImage> HeadImage;
    engine::Handle<engine::Button> BootButton;
    engine::Handle<engine::Animator> Blur;
    /// Story chapter number shown.
    int ChosenNumber = 0;

    void Start() override;
    /// The start routine (see the top of this file).
    engine::Coroutine Load();
    /// Shows the chapter at AD.Detector. An index outside the catalogue shows nothing new
    /// (logged).
    void ChapterChange();
};
