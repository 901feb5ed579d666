#pragma once
// The story screen "Plots" (build index 6): one story chapter at a time and, opened by its
// start button over a blurred screen, the chapter's plot map with the info panel of the node
// tapped last.
//
// Objects found by name: "GameController", "Main Camera" with the menu backdrop, "Canvas" with
// "PlotChapter" (PlotChapter and ArrayDetecter; "ChapAnim" holds "HeadImage", "BigName",
// "SmallName", "Summary" and "BootButton" with its red dot "Image"; the arrows "Left" and
// "Right"), "PlotMap" (the map over the blur, animated by "EnableBlur" and "DisableBlur":
// "Viewport/Content" holds the nodes "Plotbutton [i]", each with "Line" and "RedDot";
// "PlotInfo" holds "Plot_Title", "Plot_SubTitle", "Plot_Summary", "PlotIllustration" and
// "PlotBootButton"), "Back" (closes the map, or leaves for the main menu; Escape does the
// same), "GeneratePlots", "RedDot" and "Load" (the transition cover with ToScene and ToMain).

#include "scenes/ScreenKit.h"

namespace engine {
class Scene;
}

namespace tovarin::scenes {

inline constexpr const char* kPlotsScene = "Plots";

/// Where the chapter screen's parts sit on a canvas of one shape.
struct PlotsPlan {
    UIBox back, heading;
    UIBox chapter;                     ///< "ChapAnim", the picture and texts of the chapter shown
    UIBox picture, bigName, smallName, summary, boot;  ///< inside "ChapAnim"
    UIBox left, right;                 ///< the arrows
    UIBox mapHeading, mapView, plotInfo;  ///< the map's chapter name, its scrolling area and the info panel
};
[[nodiscard]] PlotsPlan PlanPlots(ScreenShape shape);

void BuildPlots(engine::Scene& scene);

}  // namespace tovarin::scenes
