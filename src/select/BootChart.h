#pragma once
// Starts a chart that a scene names itself instead of one picked on the wheel. Boot() writes a
// complete chart choice into the shared state; then, in loading mode (on the selection screen),
// it freezes the screen's choice, shows the chart on the loading panel and presses "ToPlay";
// otherwise it leaves the redirection `ToScene` for the next redirectable scene change.
//
// The defaults are the introduction chart's, whose results lead to build index 5.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Texture.h"

namespace engine {
class RawImage;
class Text;
}  // namespace engine

class BootChart : public engine::Component {
public:
    std::string chartDisplayName = "Introduction";  ///< title on the play and results screens
    std::string choosedChart = "Test/introduction";  ///< chart folder under "Charts/"
    int chosenSongID = 22;                           ///< catalogue song id
    int songLevel = 3;                               ///< level shown and used for the rank
    int difficulty = 0;
    int ToScene = 5;                                 ///< redirection left outside loading mode
    std::string displayName = "Special";             ///< difficulty label on the play screen
    bool isLoading = false;                          ///< on the selection screen: play through "ToPlay"
    // The loading panel's objects, found when created in loading mode.
    engine::Handle<engine::Text> PanelTitle, PanelIlluster;
    engine::Handle<engine::RawImage> PanelIllust, PanelIllust_Blur;

    void Awake() override;
    /// Writes the choice and starts the chart (see the top of this file).
    void Boot();

    /// The packaged picture "Charts/<chart>/bg"; null (quietly) for a chart without one.
    [[nodiscard]] static std::shared_ptr<engine::Texture> ChartPicture(std::string_view chart);
};
