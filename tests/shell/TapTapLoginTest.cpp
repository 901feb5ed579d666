// The account login of the title screen against a scripted platform: the controls' states,
// automatic login with a remembered account, login, cancel and errors, the nickname in the
// stored profile, and the anti-addiction kit's codes (delivered from another thread).

#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/storage/JsonRecord.h"
#include "engine/storage/PreferenceStore.h"
#include "shell/ShellWorld.h"
#include "shell/TapTapLogin.h"
#include "state/StoredRecords.h"

namespace {

/// A platform whose answers the test gives: each CurrentUser and Login call waits for the test
/// to fulfil its promise; every call is recorded.
class ScriptedPlatform final : public AccountPlatform {
public:
    // Kept in call order, so tests can compare the whole start sequence or look at the latest
    // call.
    std::vector<std::string> calls;
    // A promise hands out its future only once, so this platform can answer a single CurrentUser
    // call; a second one would throw std::future_error.
    std::promise<std::optional<AccountUser>> currentUser;
    // One promise for each Login call, so the size is the number of logins started. Growth of the
    // vector moves the promises, but futures already handed out stay valid.
    std::vector<std::promise<LoginResult>> logins;
    // Kept so that a test can deliver codes itself, from a thread of its choice.
    AntiAddictionHandler kit;
    std::string kitUser;

    void Setup() override { calls.push_back("Setup"); }
    void SetupAntiAddiction(AntiAddictionHandler handler) override {
        calls.push_back("SetupAntiAddiction");
        kit = std::move(handler);
    }
    std::future<std::optional<AccountUser>> CurrentUser() override {
        calls.push_back("CurrentUser");
        return currentUser.get_future();
    }
    std::future<LoginResult> Login() override {
        calls.push_back("Login");
        return logins.emplace_back().get_future();
    }
    void Logout() override { calls.push_back("Logout"); }
    void StartAntiAddiction(const std::string& userId, bool flag) override {
        calls.push_back(std::string("StartAntiAddiction:") + (flag ? "true" : "false"));
        kitUser = userId;
    }
};

AccountUser User(std::string nickname) { return AccountUser{"user-7", {{"nickname", std::move(nickname)}}}; }

// The four controls are compared as one value, so a check also catches a control that changed when
// it should not have.
struct Controls {
    bool enter, loginButton, touch, exit;
    bool operator==(const Controls&) const = default;
};
// Lets a failed comparison print the four states by name.
std::ostream& operator<<(std::ostream& o, const Controls& c) {
    return o << "{enter " << c.enter << ", login " << c.loginButton << ", touch " << c.touch << ", exit " << c.exit << "}";
}
constexpr Controls kLoggedIn{true, false, true, true};
constexpr Controls kLoggedOut{false, true, false, false};

class TapTapLoginTest : public ::testing::Test {
protected:
    /// The title's controls, all shown, and the login component with `usePlatform`.
    void Open(bool usePlatform) {
        world_.Show([this, usePlatform](engine::Scene& s) {
            // The fields are filled in after AddComponent but still inside the builder, so they
            // are in place before Show runs the first frame.
            auto& login = s.CreateGameObject("Login").AddComponent<TapTapLogin>();
            login.isTapTapLogin = usePlatform;
            login.platform = platform_;
            login.Enter = &s.CreateGameObject("Enter");
            login.TapLoginButton = &s.CreateGameObject("TapLoginButton");
            login.Touchto = &s.CreateGameObject("TouchToStart");
            login.Exit = &s.CreateGameObject("Exit");
            login.ExitPanel = &s.CreateGameObject("ExitPanel");
            // Hidden at first, so that its appearance can be tied to a code from the kit.
            login.ExitPanel->SetActive(false);
            login_ = &login;
        });
    }
    // Reads the object's own flag and finds hidden objects too, which most of the checks need.
    bool Shown(const char* name) { return world_.scene().FindIncludingInactive(name)->activeSelf(); }
    Controls State() { return {Shown("Enter"), Shown("TapLoginButton"), Shown("TouchToStart"), Shown("Exit")}; }
    /// Logged out with the login button offered.
    void OpenLoggedOut() {
        Open(true);
        // Answers only after the first frame has asked for the account. Fulfilling the promise
        // changes nothing by itself; the next frame picks the answer up.
        platform_->currentUser.set_value(std::nullopt);
        world_.Frame();
        ASSERT_EQ(State(), kLoggedOut);
    }
    // Reads the saved text back from the preferences, not the component's copy, so it proves that
    // the profile was written. If parsing fails, the test is marked failed and goes on with an
    // empty profile.
    Profile StoredProfile() {
        auto p = engine::ParseRecord<Profile>(engine::PlayerPrefs::GetString("Profile"), "Profile");
        EXPECT_TRUE(p) << p.error();
        return p ? *p : Profile{};
    }

    shelltest::ShellWorld world_;
    std::shared_ptr<ScriptedPlatform> platform_ = std::make_shared<ScriptedPlatform>();
    // Owned by the scene and null until Open has run.
    TapTapLogin* login_ = nullptr;
    engine::LogCapture log_;
};

TEST_F(TapTapLoginTest, WithoutThePlatformTheWayOnIsOfferedAtOnceAndThePlatformIsNeverCalled) {
    Open(false);
    EXPECT_TRUE(Shown("Enter"));
    EXPECT_TRUE(Shown("TouchToStart"));
    EXPECT_FALSE(Shown("TapLoginButton"));
    EXPECT_TRUE(Shown("Exit")) << "the log-out control is left as the scene set it";
    // Even a direct tap must not reach the platform when the component is set not to use it.
    login_->TapLogin();
    world_.Frame(3);
    EXPECT_TRUE(platform_->calls.empty());
}

TEST_F(TapTapLoginTest, ARememberedAccountLogsInWithoutATapOnceThePlatformAnswers) {
    Open(true);
    // Both set-up calls come before the account is looked up, all within the first frame.
    EXPECT_EQ(platform_->calls, (std::vector<std::string>{"Setup", "SetupAntiAddiction", "CurrentUser"}));
    world_.Frame(5);
    // Four times true is simply how the scene was built: the component touches no control until it
    // has an answer.
    EXPECT_EQ(State(), (Controls{true, true, true, true})) << "nothing changes while the platform has not answered";
    platform_->currentUser.set_value(User("晨星"));
    world_.Frame();
    EXPECT_EQ(State(), kLoggedIn);
}

TEST_F(TapTapLoginTest, NoRememberedAccountOffersTheLoginButton) { OpenLoggedOut(); }

TEST_F(TapTapLoginTest, AnErrorOutsideThePlatformsOwnWhileLookingUpTheAccountChangesNothing) {
    Open(true);
    // The future carries the exception to the component, which must neither let it escape from the
    // frame nor take it for "no account".
    platform_->currentUser.set_exception(std::make_exception_ptr(std::runtime_error("network down")));
    world_.Frame(2);
    EXPECT_EQ(State(), (Controls{true, true, true, true}));
}

TEST_F(TapTapLoginTest, AFirstLoginWithoutAStoredProfileCreatesItWithTheNickname) {
    OpenLoggedOut();
    ASSERT_FALSE(engine::PlayerPrefs::HasKey("Profile"));
    login_->TapLogin();
    // The second tap comes before any frame has run, so the first must already block it.
    login_->TapLogin();  // a second tap while the first login runs
    world_.Frame();
    ASSERT_EQ(platform_->logins.size(), 1u) << "one platform login at a time";
    EXPECT_TRUE(login_->isLoggingIn());
    platform_->logins[0].set_value(User("晨星"));
    world_.Frame();

    EXPECT_EQ(State(), kLoggedIn);
    const Profile stored = StoredProfile();
    EXPECT_EQ(stored.username, "晨星");
    EXPECT_EQ(stored.Language, "zh_hans");
    EXPECT_EQ(stored.Introduction, tovarin::kFirstRunIntroduction);
    EXPECT_EQ(stored.HeadImage, 0);
    EXPECT_EQ(stored.SelectedCharacters, 0);
    EXPECT_EQ(login_->profile.username, "晨星");
    EXPECT_EQ(platform_->kitUser, "user-7");
    EXPECT_EQ(platform_->calls.back(), "StartAntiAddiction:false");
}

TEST_F(TapTapLoginTest, ALoginRenamesAStoredProfileAndKeepsTheRest) {
    Profile before = tovarin::FirstRunProfile(3);
    before.coins = 120;
    before.Tags = {"New"};
    // Stored before the scene opens, so the login finds an existing profile. Coins and tags are
    // set to show whether that profile is changed or replaced by a new one.
    engine::PlayerPrefs::SetString("Profile", engine::ToJson(before));
    OpenLoggedOut();
    login_->TapLogin();
    world_.Frame();
    platform_->logins[0].set_value(User("Fenn"));
    world_.Frame();
    const Profile stored = StoredProfile();
    EXPECT_EQ(stored.username, "Fenn");
    EXPECT_EQ(stored.coins, 120);
    EXPECT_EQ(stored.Tags, before.Tags);
    EXPECT_EQ(stored.Unlocked, before.Unlocked);
}

TEST_F(TapTapLoginTest, ACancelledOrFailedLoginLeavesTheLoginButtonAndAllowsAnotherTry) {
    OpenLoggedOut();
    const struct {
        int code;
        const char* logged;
    } cases[] = {{AccountPlatform::kLoginCancelled, "登录取消"}, {40001, "encounter exception:40001 message:denied"}};
    // The second pass is also the retry after the first failure: it only gets its own platform
    // login, making the size 2, if the cancelled one was fully ended.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        login_->TapLogin();
        world_.Frame();
        ASSERT_EQ(platform_->logins.size(), i + 1);
        // Failures arrive as an ordinary LoginResult value, not as an exception. The cancel code
        // has a log text of its own; another code is logged with its number and message.
        platform_->logins[i].set_value(AccountError{cases[i].code, "denied"});
        world_.Frame();
        EXPECT_EQ(State(), kLoggedOut) << cases[i].code;
        EXPECT_FALSE(login_->isLoggingIn());
        EXPECT_TRUE(log_.Contains(cases[i].logged)) << cases[i].logged;
    }
    // Neither failed attempt may leave a profile behind.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("Profile"));
}

TEST_F(TapTapLoginTest, KitCodesFromAnotherThread1030ClosesTheWayIn9002LogsOut) {
    Open(true);
    platform_->currentUser.set_value(User("晨星"));
    world_.Frame();
    ASSERT_EQ(State(), kLoggedIn);

    // join makes sure that the handler has returned before the next check, so a panel still hidden
    // there means that the code is waiting for the main thread.
    std::thread([kit = platform_->kit] { kit(1030, "time is up"); }).join();
    EXPECT_FALSE(Shown("ExitPanel")) << "handled on the main thread, in the next frame";
    world_.Frame();
    EXPECT_TRUE(Shown("ExitPanel"));
    EXPECT_FALSE(Shown("Enter"));
    EXPECT_TRUE(Shown("TouchToStart"));

    // An unrelated code must not reopen the way in that 1030 closed, nor log the user out.
    std::thread([kit = platform_->kit] { kit(500, "other"); }).join();
    world_.Frame();
    EXPECT_FALSE(Shown("Enter"));
    EXPECT_NE(platform_->calls.back(), "Logout");

    std::thread([kit = platform_->kit] { kit(9002, "switch"); }).join();
    world_.Frame();
    EXPECT_EQ(platform_->calls.back(), "Logout");
    // Logging out sets all four controls anew, so "Enter" stays hidden and the login button is
    // offered.
    EXPECT_EQ(State(), kLoggedOut);
}

TEST_F(TapTapLoginTest, LogOutReturnsToTheLoginButton) {
    Open(true);
    platform_->currentUser.set_value(User("晨星"));
    world_.Frame();
    login_->TapLogout();
    // No frame runs after TapLogout: the platform call and the controls change within the tap
    // itself.
    EXPECT_EQ(platform_->calls.back(), "Logout");
    EXPECT_EQ(State(), kLoggedOut);
}

TEST_F(TapTapLoginTest, AskedToUseAPlatformThatTheBuildLacksItGoesOnWithoutLogin) {
    // Must come before Open, whose builder hands platform_ to the component. With a null platform
    // it behaves as if isTapTapLogin were false.
    platform_.reset();
    Open(true);
    EXPECT_TRUE(Shown("Enter"));
    EXPECT_TRUE(Shown("TouchToStart"));
    EXPECT_FALSE(Shown("TapLoginButton"));
}

}  // namespace
