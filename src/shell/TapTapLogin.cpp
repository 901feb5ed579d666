/*
 * Drives the title screen's controls from the outcome of an account login. Start either opens the
 * game controls straight away or goes through Init, which registers the kit's result handler and
 * then starts AutoLogin; a tap on the login button leads through TapLogin to Login. Both
 * coroutines poll a future from the platform and report through SuccessfulLogin or Appreset, which
 * switch the controls. Kit results take another path: the handler queues them in the shared inbox,
 * and Update passes them to OnAntiAddiction.
 */
#include "shell/TapTapLogin.h"

#include <chrono>
#include <exception>

#include "engine/core/Log.h"
#include "engine/storage/JsonRecord.h"
#include "engine/storage/PreferenceStore.h"
#include "state/StaticThings.h"
#include "state/StoredRecords.h"
#include "state/StoredWrites.h"

namespace {

constexpr const char* kProfileKey = "Profile";

// Polls with a zero timeout, so the frame is not held up. A future without shared state gives
// false, and a wait on it would not end, which is why both coroutines test valid() before they
// wait.
template <class T>
bool Ready(const std::future<T>& f) {
    return f.valid() && f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void Show(const engine::Handle<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

void StoreProfile(const Profile& profile) {
    engine::PlayerPrefs::SetString(kProfileKey, engine::ToJson(profile));
    tovarin::SaveStoredState();  // a failure is kept, retried and told
}

}  // namespace

void TapTapLogin::Start() {
    if (!isTapTapLogin) return SuccessfulLogin();
    if (!platform) platform = AccountPlatform::Installed();
    if (!platform) {
        // A build without the platform cannot log in; the player is not kept from the game.
        engine::Log::Warning("TapTapLogin: no account platform in this build; going on without login");
        // With the flag cleared, SuccessfulLogin leaves Exit alone and a later TapLogin returns at
        // once.
        isTapTapLogin = false;
        return SuccessfulLogin();
    }
    Init();
}

void TapTapLogin::Init() {
    if (!platform) return;
    platform->Setup();
    // The handler captures the inbox pointer and not the component, so it stays valid on its own
    // and touches no control from the kit's thread.
    platform->SetupAntiAddiction([inbox = inbox_](int code, std::string message) {
        std::lock_guard lock(inbox->mutex);
        inbox->results.emplace_back(code, std::move(message));
    });
    StartCoroutine(AutoLogin());
}

void TapTapLogin::Update() {
    std::vector<std::pair<int, std::string>> results;
    {
        std::lock_guard lock(inbox_->mutex);
        // Swapping empties the inbox in one short step. The results are handled after the lock is
        // released, so one that arrives meanwhile is queued for the next Update instead of
        // blocking.
        results.swap(inbox_->results);
    }
    for (const auto& [code, message] : results) OnAntiAddiction(code, message);
}

engine::Coroutine TapTapLogin::AutoLogin() {
    std::future<std::optional<AccountUser>> pending = platform->CurrentUser();
    if (!pending.valid()) co_return;
    // The lambda may hold a reference to pending because the future lives in the coroutine's frame
    // across the suspension.
    co_await engine::WaitUntil{[&pending] { return Ready(pending); }};
    std::optional<AccountUser> user;
    try {
        user = pending.get();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("TapTapLogin: looking up the current user failed: ") + e.what());
        co_return;
    } catch (...) {
        engine::Log::Error("TapTapLogin: looking up the current user failed");
        co_return;
    }
    if (user) {
        engine::Log::Info("已登录");
        SuccessfulLogin();
    } else {
        engine::Log::Info("当前未登录");
        Appreset();
    }
}

void TapTapLogin::TapLogin() {
    if (!isTapTapLogin || !platform || loggingIn_) return;
    StartCoroutine(Login());
}

engine::Coroutine TapTapLogin::Login() {
    // Set before the platform is asked, so a second tap is turned away by TapLogin while this
    // login waits.
    loggingIn_ = true;
    std::future<LoginResult> pending = platform->Login();
    if (!pending.valid()) {
        loggingIn_ = false;
        co_return;
    }
    co_await engine::WaitUntil{[&pending] { return Ready(pending); }};
    // Cleared before get(), which may throw, so that a failed login can be tried again.
    loggingIn_ = false;
    LoginResult result;
    try {
        result = pending.get();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("TapTapLogin: the login failed: ") + e.what());
        co_return;
    } catch (...) {
        engine::Log::Error("TapTapLogin: the login failed");
        co_return;
    }
    if (const auto* error = std::get_if<AccountError>(&result)) {
        if (error->code == AccountPlatform::kLoginCancelled) {
            engine::Log::Info("登录取消");
        } else {
            engine::Log::Info("encounter exception:" + std::to_string(error->code) + " message:" + error->message);
        }
        co_return;  // the controls stay: the login button is still offered
    }
    const auto& user = std::get<AccountUser>(result);
    engine::Log::Info("login success:" + user.objectId);
    // The nickname is stored before the enter control is shown by SuccessfulLogin.
    StoreLogin(user);
    platform->StartAntiAddiction(user.objectId, false);
    SuccessfulLogin();
}

// Merges the nickname into the stored profile: an empty entry starts from first-run values, a
// readable one is kept as it is. With username "A" stored and nickname "B", only username changes.
void TapTapLogin::StoreLogin(const AccountUser& user) {
    const std::string nickname = user.Attribute("nickname");
    const std::string text = engine::PlayerPrefs::GetString(kProfileKey);
    Profile stored;
    if (text.empty()) {
        stored.HeadImage = 0;
        stored.username = nickname;
        stored.SelectedCharacters = 0;
        stored.Language = "zh_hans";
        stored.Introduction = tovarin::kFirstRunIntroduction;
        StoreProfile(stored);
    } else if (auto parsed = engine::ParseRecord<Profile>(text, kProfileKey)) {
        stored = std::move(*parsed);
    } else {
        // Never replace what cannot be read with a bare record: the loaded profile is the
        // start-up load's reading of it (the unreadable text was kept aside then).
        engine::Log::Warning("TapTapLogin: the stored profile cannot be read (" + parsed.error() +
                             "); renaming the loaded one");
        stored = StaticThings::profile;
    }
    stored.username = nickname;
    profile = stored;
    StoreProfile(profile);
}

// Codes other than the two tested here are only logged and leave the controls alone.
void TapTapLogin::OnAntiAddiction(int code, const std::string& message) {
    engine::Log::Info("code: " + std::to_string(code) + " error Message: " + message);
    if (code == AccountPlatform::kPlayTimeOver) {
        Show(ExitPanel, true);
        Show(Enter, false);
    } else if (code == AccountPlatform::kLoggedOutByKit) {
        if (platform) platform->Logout();
        Appreset();
    }
}

void TapTapLogin::TapLogout() {
    if (platform) platform->Logout();
    Appreset();
}

void TapTapLogin::SuccessfulLogin() {
    Show(Enter, true);
    Show(TapLoginButton, false);
    Show(Touchto, true);
    if (isTapTapLogin) Show(Exit, true);
}

void TapTapLogin::Appreset() {
    Show(Enter, false);
    Show(TapLoginButton, true);
    Show(Touchto, false);
    if (isTapTapLogin) Show(Exit, false);
}
