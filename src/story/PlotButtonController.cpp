/*
 * Ties one map node to the info panel and start button that all nodes share. Start finds the
 * shared objects and draws the line, TogglePanel stores the node's plot number in
 * GeneratePlots::ChosenPlot and fills the panel, and Boot goes on only where pl.id equals that
 * number.
 */
#include "story/PlotButtonController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/storage/ContentStore.h"
#include "shell/ToScene.h"
#include "state/StaticThings.h"
#include "story/GeneratePlots.h"
#include "story/RedDot.h"
#include "story/StoryData.h"
#include "story/UILineRenderer.h"

using tovarin::story::FindComponent;

void PlotButtonController::Start() {
    engine::Scene& s = scene();
    PlotInfoPanel = engine::Handle<engine::GameObject>(s.FindIncludingInactive("PlotInfo"));
    Title = FindComponent<engine::Text>(s, "Plot_Title");
    Subtitle = FindComponent<engine::Text>(s, "Plot_SubTitle");
    Summary = FindComponent<engine::Text>(s, "Plot_Summary");
    IllComp = FindComponent<engine::RawImage>(s, "PlotIllustration");
    boot = FindComponent<engine::Button>(s, "PlotBootButton");

    const auto& songs = StaticThings::ChapterList.SongInfos;
    // A song number outside the list leaves Illust null, and TogglePanel then hands the panel a
    // null texture.
    if (pl.SongID >= 0 && static_cast<std::size_t>(pl.SongID) < songs.size())
        Illust = engine::Resources::Load<engine::Texture>("Charts/" + songs[static_cast<std::size_t>(pl.SongID)].FilePath + "/bg");

    if (Line && !Children.empty()) {
        // One continuous path, so it returns to the node's origin before each next child. From
        // Position (100, 50), a child at (300, 50) gives (0, 0), (300, 0), (0, 0).
        std::vector<engine::Vector2> points;
        for (engine::Vector2 child : Children) {
            points.push_back({0, 0});
            points.push_back({(child.x - Position.x) * kLineScale, (child.y - Position.y) * kLineScale});
        }
        points.push_back({0, 0});
        Line->SetPositions(std::move(points));
    }
    if (Text) Text->SetText(pl.DisplayName);
    if (subText) subText->SetText(pl.Name);
    if (boot) boot->onClick.AddListener(*this, [this] { Boot(); });
}

void PlotButtonController::TogglePanel() {
    // Dots go by branch index (plotID), while ChosenPlot below takes the plot number (pl.id).
    if (RedDot::rd && GeneratePlots::gp) RedDot::rd->SetMark(GeneratePlots::gp->ChapterID, plotID, false);
    GeneratePlots::ChosenPlot = pl.id;
    if (Title) Title->SetText(pl.DisplayName);
    if (Subtitle) Subtitle->SetText("/" + pl.Name);
    if (Summary) Summary->SetText(pl.Summary);
    if (IllComp) IllComp->texture = Illust;
    if (PlotInfoPanel)
        if (auto* animator = PlotInfoPanel->GetComponent<engine::Animator>()) animator->SetTrigger(kPanelTrigger);
}

void PlotButtonController::Boot() {
    if (pl.id != GeneratePlots::ChosenPlot) return;
    engine::GameObject* load = scene().FindIncludingInactive(kLoadName);
    auto* transition = load ? load->GetComponent<ToScene>() : nullptr;
    if (!transition) {
        engine::Log::WarningOnce("PlotButtonController.NoLoad", "plot map: no \"Load\" with a ToScene; the plot does not start");
        return;
    }
    // A press during a running transition ends here, before any shared state changes.
    if (SceneTransition::AnyRunning(*load)) return;
    // GotoExtra gets the play index in both cases; the choice between dialogue and play is carried
    // by StaticThings::ToScene.
    StaticThings::ToScene = pl.FilePath ? kDialogueIndex : kPlayingIndex;
    transition->GotoExtra(kPlayingIndex);
    tovarin::story::SetPlotChart(pl);
    StaticThings::PlotToUnlock = pl.Rewards;
    if (engine::GameObject* controller = scene().FindIncludingInactive("GameController"))
        if (auto* state = controller->GetComponent<StaticThings>()) state->SaveSettings();
}
