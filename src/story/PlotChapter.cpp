/*
 * Shows one story chapter and keeps the pager, the map and the remembered number in step with it.
 * Load first sets the pager and the map from the remembered number, then calls ChapterChange; from
 * then on the pager's Detector is the source that ChapterChange copies to the others.
 */
#include "story/PlotChapter.h"

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/storage/ContentStore.h"
#include "state/StaticThings.h"
#include "story/ArrayDetecter.h"
#include "story/GeneratePlots.h"
#include "story/StoryData.h"

void PlotChapter::Start() { StartCoroutine(Load()); }

engine::Coroutine PlotChapter::Load() {
    Chapters = tovarin::story::LoadStoryCatalogue();
    const int remembered = StaticThings::ChosenChapterMemo;
    if (AD) {
        AD->Array = static_cast<int>(Chapters.Chapters.size());
        AD->Detector = remembered;
        AD->DetectEnd();
    }
    if (generatePlots) generatePlots->ChapterID = remembered;
    // ChapterChange reads this only when there is no pager.
    ChosenNumber = remembered;
    ChapterChange();

    co_await engine::WaitForSeconds{kReopenDelay};
    if (StaticThings::isPlotMode) {
        if (Blur) Blur->SetTrigger(kBlurTrigger);
        if (BootButton) BootButton->Press();
    }
}

void PlotChapter::ChapterChange() {
    const int shown = AD ? AD->Detector : ChosenNumber;
    // Returning before anything is stored leaves ChosenNumber, the map's chapter and the memo as
    // they were.
    if (shown < 0 || static_cast<std::size_t>(shown) >= Chapters.Chapters.size()) {
        engine::Log::WarningOnce("PlotChapter.range", "story chapter " + std::to_string(shown) + " is not in the catalogue");
        return;
    }
    ChosenNumber = shown;
    if (generatePlots) generatePlots->ChapterID = shown;
    StaticThings::ChosenChapterMemo = shown;

    const auto& chapter = Chapters.Chapters[static_cast<std::size_t>(shown)];
    if (HeadImage) HeadImage->texture = engine::Resources::Load<engine::Texture>(chapter.ImagePath);
    if (Title) Title->SetText(chapter.BigName);
    if (Subtitle) Subtitle->SetText(chapter.SmallName);
    if (Summary) Summary->SetText(chapter.Summary);
}
