#pragma once
// Privacy-policy consent on the title screen. The preference entry "Policy" holds "true" once
// the player has agreed, "false" after refusing, and is absent before either (read as "").
// Until it is "true", the touch to start shows the policy panel `pvc` and the agreement panel
// `agr` instead of going on; after agreeing, the next touch starts the game.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

class OpenForFirstTime;

class PrivatePolicy : public engine::Component {
public:
    static constexpr const char* kPolicyKey = "Policy";
    /// The toast shown after refusing, and how long it stays.
    static constexpr const char* kRefusedNotice = "需要先同意隐私政策才能开始游戏，再次点击屏幕即可查看";
    static constexpr float kRefusedNoticeSeconds = 3.5f;

    /// The value of "Policy", read when the component starts and changed by Agree and Refuse.
    std::string didAcceptPolicy;
    /// The scene's touch to start, run once the policy is accepted.
    engine::Handle<OpenForFirstTime> oftft;
    /// The policy panel and the agreement panel, hidden until needed.
    engine::Handle<engine::GameObject> pvc, agr;

    void Start() override;
    /// Runs oftft's TouchToStart when the policy is accepted, else shows both panels.
    void CheckBeforeLoad();
    /// Stores "true" (flushed at once, so a consent is never lost) and hides the panels.
    void Agree();
    /// Stores "false", hides the panels and tells the player, in a toast, that the game needs
    /// the consent; the next touch shows the panels again.
    void Refuse();

private:
    void Store(const char* value);
    void ShowPanels(bool shown);
};
