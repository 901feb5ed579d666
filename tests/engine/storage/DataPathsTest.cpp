/*
 * Checks how the folder for saved data is chosen, created and published to the rest of the
 * process. The choice depends on a command line and an environment lookup passed in as a function,
 * so the tests supply their own variables without touching the real environment. Resolving a
 * folder does not create it: that happens in CreateIfMissing or on the first use through
 * persistentDataPath. The installed folder is process-wide state, which the last test sets and
 * clears itself.
 */
#include "engine/storage/DataPaths.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/core/Log.h"
#include "engine/storage/StorageTestUtil.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::WriteRaw;

EnvironmentLookup FakeEnvironment(std::map<std::string, std::string> variables) {
    // The lambda owns the map, so the lookup stays valid after this function returns. An unset
    // variable gives nullopt while one set to "" gives an empty string, and the table below uses
    // both.
    return [variables = std::move(variables)](std::string_view name) -> std::optional<std::string> {
        const auto it = variables.find(std::string(name));
        if (it == variables.end()) return std::nullopt;
        return it->second;
    };
}

TEST(DataPaths, ChoosesTheFolderFromOptionThenXdgThenHome) {
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> environment;
        std::string expected;  // folder, or an error fragment starting with "!"
    };
    // A relative --data folder is resolved against the current directory and its "." is dropped,
    // so "saves/./slot1" becomes the current path followed by saves/slot1.
    const std::string relative = (fs::current_path() / "saves" / "slot1").string();
    // Empty and relative XDG_DATA_HOME values are skipped in favour of HOME. A folder from --data
    // is used as given, without the "tovarin" component, and an empty or absent value for it is an
    // error even when HOME could serve.
    const Case cases[] = {
        {{}, {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}}, "/xdg/tovarin"},
        {{}, {{"HOME", "/home/p"}}, "/home/p/.local/share/tovarin"},
        {{}, {{"XDG_DATA_HOME", ""}, {"HOME", "/home/p"}}, "/home/p/.local/share/tovarin"},
        {{}, {{"XDG_DATA_HOME", "relative/xdg"}, {"HOME", "/home/p"}}, "/home/p/.local/share/tovarin"},
        {{"--data", "/elsewhere/data/"}, {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}}, "/elsewhere/data/"},
        {{"--data=saves/./slot1"}, {}, relative},
        {{}, {{"HOME", "home/p"}}, "!HOME are both unset or not absolute"},
        {{}, {}, "!pass --data DIR"},
        {{"--data="}, {{"HOME", "/home/p"}}, "!empty folder name"},
        {{"--data"}, {{"HOME", "/home/p"}}, "!--data needs a value"},
    };
    for (const Case& c : cases) {
        Result<DataPaths> paths = DataPaths::Resolve(CommandLine(c.args), FakeEnvironment(c.environment));
        // The marker is cut off with substr(1) before searching, and the rest may appear anywhere
        // in the message.
        if (c.expected.front() == '!') {
            ASSERT_FALSE(paths.ok()) << c.expected;
            EXPECT_NE(paths.error().find(c.expected.substr(1)), std::string::npos) << paths.error();
        } else {
            ASSERT_TRUE(paths.ok()) << paths.error();
            EXPECT_EQ(paths->Folder(), fs::path(c.expected));
        }
    }
}

TEST(DataPaths, CreatesTheFolderOnDemandOrSaysWhyNot) {
    TempDir dir;
    // Two parent folders are absent as well, so creation has to build the whole chain.
    const DataPaths nested(dir / "a" / "b" / "tovarin");
    EXPECT_FALSE(fs::exists(nested.Folder())) << "choosing a folder must not create it";
    ASSERT_TRUE(nested.CreateIfMissing().ok());
    EXPECT_TRUE(fs::is_directory(nested.Folder()));
    EXPECT_TRUE(nested.CreateIfMissing().ok()) << "an existing folder is fine";

    WriteRaw(dir / "file", "x");
    // Creation can fail at either end: the path itself is a regular file, or one of its parents
    // is.
    for (const fs::path& bad : {dir / "file", dir / "file" / "tovarin"}) {
        const Status status = DataPaths(bad).CreateIfMissing();
        ASSERT_FALSE(status.ok()) << bad;
        EXPECT_NE(status.error().find(bad.string()), std::string::npos) << status.error();
    }
}

TEST(DataPaths, PersistentDataPathUsesTheInstalledFolder) {
    TempDir dir;
    LogCapture log;
    Log::ResetOnce();
    // Clearing the installed folder first makes the empty result independent of tests that ran
    // earlier in the process.
    DataPaths::SetCurrent(std::nullopt);
    EXPECT_EQ(DataPaths::persistentDataPath(), "");
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);

    DataPaths::SetCurrent(DataPaths(dir / "data"));
    EXPECT_EQ(DataPaths::persistentDataPath(), (dir / "data").string());
    // Nothing else created this folder, so asking for the path must have done it.
    EXPECT_TRUE(fs::is_directory(dir / "data"));

    WriteRaw(dir / "blocked", "x");
    DataPaths::SetCurrent(DataPaths(dir / "blocked" / "data"));
    // The path is returned even though the folder could not be created; the failure shows up in
    // the log alone, and callers meet it when they try to write.
    EXPECT_EQ(DataPaths::persistentDataPath(), (dir / "blocked" / "data").string());
    EXPECT_TRUE(log.Contains("cannot create data folder")) << log.Text();
    // The setting outlives the temporary folder it points into, so it is removed for the tests
    // that follow.
    DataPaths::SetCurrent(std::nullopt);
}

}  // namespace
}  // namespace engine
