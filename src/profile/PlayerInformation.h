#pragma once
// The main menu's player area: the player's name (editable), coins and ranking value; a tap
// opens the player board over a blurred copy of the screen. MainManager writes the line of
// the song played last.
//
// The name field takes at most kNameLimit characters (CJK included) and no control
// characters. An empty name is stored as it is; the field then shows its placeholder.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "state/Profile.h"
#include "state/Save.h"

namespace engine {
class GameObject;
class InputField;
class Text;
}  // namespace engine
class CameraBlurCapture;

class PlayerInformation : public engine::Component {
public:
    /// Characters a name may have.
    static constexpr int kNameLimit = 16;
    /// Follows the ranking value.
    static constexpr const char* kRankSuffix = "<color=#FF7200>  Rank</color>";
    /// Seconds the board's picture takes to fade in and out.
    static constexpr float kFadeSeconds = 0.5f;

    Profile pfl;  ///< the shared state's profile when the component was made; not read afterwards
    engine::Handle<engine::Text> RankingScore;
    engine::Handle<engine::InputField> Username;
    engine::Handle<engine::Text> Coins;
    float rank = 0;
    std::vector<Score> sc;  ///< every stored score, highest rank first
    bool CanClick = true;
    std::shared_ptr<engine::Template> PlayerBoard;  ///< child 0 a raw image, child 1 a close button
    engine::Handle<engine::GameObject> Initialized; ///< the board made from PlayerBoard
    CameraBlurCapture* cameraBlurCapture = nullptr;

    PlayerInformation();
    void Start() override;

    /// Shows the coins of the stored profile.
    void Refresh();
    /// Stores the field's text as the player's name (not flushed).
    void Rename();
    /// Opens the board (only when CanClick and no board is open).
    void Click();
    /// Fades the board out and destroys it.
    void Exit();

    /// The ranking text of `rank`: its shortest decimal text, at most 5 characters.
    [[nodiscard]] static std::string RankText(float rank);
};

class MainManager : public engine::Component {
public:
    engine::Handle<engine::Text> LastPlay;
    engine::Handle<engine::Text> PlotProgress;  ///< not used

    void Start() override;
};
