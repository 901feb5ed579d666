#pragma once
// The outside account platform the title screen may log in with, as the calls TapTapLogin
// makes: set up, the current user, log in, log out, and the platform's anti-addiction kit.
//
// An implementation holds its own configuration (client identifier, client token, server
// address, region), which is a setting of the build and never part of the source. Its work
// may run on other threads: the asynchronous calls return futures, which the caller waits
// for on the main thread, and the anti-addiction results may arrive on any thread (the caller
// queues them for its main thread).
//
// The one platform used by the game is installed at start-up (Install); a build without one
// leaves none, and the title screen then does without login.

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

/// A logged-in account.
struct AccountUser {
    std::string objectId;
    std::map<std::string, std::string> attributes;  ///< e.g. "nickname"

    /// The attribute `name`, or "" when the account has none.
    [[nodiscard]] std::string Attribute(const std::string& name) const;
};

/// A failure reported by the platform itself, with its code (80002: the player cancelled).
struct AccountError {
    int code = 0;
    std::string message;
};

/// The result of a login: the user, or the platform's error.
using LoginResult = std::variant<AccountUser, AccountError>;

class AccountPlatform {
public:
    /// Receives an anti-addiction result: a code (1030: play time is up, 9002: log out) and a
    /// message. May be called on any thread.
    using AntiAddictionHandler = std::function<void(int code, std::string message)>;

    /// The player cancelled a login.
    static constexpr int kLoginCancelled = 80002;
    /// Anti-addiction codes the title screen acts on.
    static constexpr int kPlayTimeOver = 1030;
    static constexpr int kLoggedOutByKit = 9002;

    virtual ~AccountPlatform() = default;

    /// Sets up the account service with the build's configuration.
    virtual void Setup() = 0;
    /// Sets up the anti-addiction kit (game identifier = the client identifier, the platform's
    /// own login, account switching offered) with the handler of its results.
    virtual void SetupAntiAddiction(AntiAddictionHandler handler) = 0;
    /// The account remembered on the device, if any. A future that holds an exception is an
    /// error outside the platform's own (the caller changes nothing).
    virtual std::future<std::optional<AccountUser>> CurrentUser() = 0;
    /// Logs in with the platform (its own interface); as CurrentUser for exceptions.
    virtual std::future<LoginResult> Login() = 0;
    virtual void Logout() = 0;
    /// Starts the anti-addiction kit for the account `userId`; `flag` is the kit's second
    /// argument (false from the title screen).
    virtual void StartAntiAddiction(const std::string& userId, bool flag) = 0;

    /// Makes `platform` the game's account platform (nullptr: none).
    static void Install(std::shared_ptr<AccountPlatform> platform);
    /// The installed platform, or nullptr.
    [[nodiscard]] static std::shared_ptr<AccountPlatform> Installed();
    /// Uninstalls the platform (process-start state, for tests).
    static void ResetStatics() { Install(nullptr); }
};
