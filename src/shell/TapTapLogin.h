#pragma once
// The account login of the title screen. With isTapTapLogin false the platform is never
// touched: the controls that lead on into the game are shown at once. Otherwise it sets up the
// platform and its anti-addiction kit, tries the account remembered on the device, and else
// offers the login button. A login copies the account's nickname into the stored profile.
//
// Control states (Exit changes only when isTapTapLogin):
//
// | operation       | Enter  | TapLoginButton | Touchto | Exit   |
// |-----------------|--------|----------------|---------|--------|
// | SuccessfulLogin | shown  | hidden         | shown   | shown  |
// | Appreset        | hidden | shown          | hidden  | hidden |
//
// Anti-addiction results: 1030 shows ExitPanel and hides Enter; 9002 logs out (Appreset).
// Platform calls are waited for on the main thread; kit results, which may come from any
// thread, are queued and handled in Update. A login while one is under way is ignored.

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "shell/AccountPlatform.h"
#include "state/Profile.h"

class TapTapLogin : public engine::Component {
public:
    /// Use the account platform (set in the scene).
    bool isTapTapLogin = false;
    engine::Handle<engine::GameObject> Exit;            ///< the log-out control
    engine::Handle<engine::GameObject> Touchto;         ///< the touch-to-start control
    engine::Handle<engine::GameObject> Enter;           ///< the enter control
    engine::Handle<engine::GameObject> ExitPanel;       ///< shown on anti-addiction code 1030
    engine::Handle<engine::GameObject> TapLoginButton;  ///< the login button
    /// The stored profile as last written by a login.
    Profile profile;

    /// The platform to use; the installed one (AccountPlatform::Installed) when not set.
    std::shared_ptr<AccountPlatform> platform;

    void Start() override;
    void Update() override;
    /// Deactivation stops a login under way; a later tap may start another.
    void OnDisable() override { loggingIn_ = false; }

    /// The login button: starts Login unless one is under way.
    void TapLogin();
    /// The log-out control: logs out of the platform, then Appreset.
    void TapLogout();
    void SuccessfulLogin();
    void Appreset();

    /// Sets up the platform and the kit, then starts AutoLogin.
    void Init();
    engine::Coroutine AutoLogin();
    engine::Coroutine Login();
    /// The kit's result handler, on the main thread.
    void OnAntiAddiction(int code, const std::string& message);

    [[nodiscard]] bool isLoggingIn() const { return loggingIn_; }

private:
    void StoreLogin(const AccountUser& user);

    bool loggingIn_ = false;
    // Kit results waiting for the main thread; shared with the handler, which may outlive us.
    struct Inbox {
        std::mutex mutex;
        std::vector<std::pair<int, std::string>> results;
    };
    std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
};
