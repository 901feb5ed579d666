#pragma once
// One node of the plot map: its two labels, its lines to the open children, the info panel it
// fills when tapped, and the start of its plot.
//
// When the node starts it finds the panel ("PlotInfo", "Plot_Title", "Plot_SubTitle",
// "Plot_Summary", "PlotIllustration", "PlotBootButton"), loads its song's illustration, draws
// its line (out to each open child and back, at 1.5 times the map distance) and registers
// Boot on the panel's start button. Every node registers there; Boot acts only for the node
// tapped last (GeneratePlots::ChosenPlot), and a node gone with a later Generate no longer
// answers.

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "state/PlotRoot.h"

class UILineRenderer;

class PlotButtonController : public engine::Component {
public:
    /// The line runs to each child at this many times the map distance.
    static constexpr float kLineScale = 1.5f;
    static constexpr const char* kPanelTrigger = "IsOn";
    /// Build indices the start goes to: the dialogue, or the play screen.
    static constexpr int kDialogueIndex = 3;
    static constexpr int kPlayingIndex = 1;

    Tovarin::PlotClass::Plot pl;
    /// Branch index in the chapter.
    int plotID = 0;
    /// The branch's Position.
    engine::Vector2 Position;
    engine::Handle<engine::Text> Text;
    engine::Handle<engine::Text> subText;
    engine::Handle<UILineRenderer> Line;
    /// Position of each open child branch, in Child order.
    std::vector<engine::Vector2> Children;
    std::shared_ptr<engine::Texture> Illust;
    engine::Handle<engine::GameObject> PlotInfoPanel;
    engine::Handle<engine::Text> Title;
    engine::Handle<engine::Text> Subtitle;
    engine::Handle<engine::Text> Summary;
    engine::Handle<engine::RawImage> IllComp;
    engine::Handle<engine::Button> boot;

    void Start() override;
    /// Opens the info panel for this node and clears its red dot.
    void TogglePanel();
    /// Starts the plot when this node was tapped last.
    void Boot();
};
