// Two instances on one data folder would each write their whole copy of the stored state over
// the other's: the second one is refused before it touches the folder.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "app/Game.h"
#include "engine/storage/DataFolderLock.h"
#include "support/UiProbe.h"

namespace {

namespace fs = std::filesystem;

// Arguments for a short headless run on the given folder, shared by both tests so that they differ
// only in the state of the lock.
std::vector<std::string> MainSceneRun(const fs::path& data) {
    return {"--headless", "--scene", "Main", "--frames", "3", "--content", TOVARIN_CONTENT_DIR, "--data", data.string()};
}

// Sorted because directory iteration has no specified order, and the lists are compared for
// equality.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(DataFolderLock, ASecondInstanceSaysWhoHoldsTheFolderAndLeavesItAlone) {
    const fs::path data = testsupport::FreshTestFolder("tovarin-lock");
    // The test process itself holds the lock, so the process number expected in the message below
    // is its own.
    auto held = engine::DataFolderLock::Acquire(data);
    ASSERT_TRUE(held.ok()) << held.error();
    // Listed after the lock is taken, so anything that taking it adds to the folder is already
    // counted.
    const auto before = Names(data);

    ::testing::internal::CaptureStderr();
    const int code = tovarin::app::RunGame(MainSceneRun(data), "tovarin");
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(code, 0);
    EXPECT_NE(err.find("in use"), std::string::npos) << err;
    EXPECT_NE(err.find("process " + std::to_string(::getpid())), std::string::npos) << err;
    // Compares names only: a new or removed entry fails here, a rewritten one does not.
    EXPECT_EQ(Names(data), before) << "nothing was written";
    fs::remove_all(data);
}

TEST(DataFolderLock, ALockLeftByAKilledProcessIsTakenOver) {
    const fs::path data = testsupport::FreshTestFolder("tovarin-lock");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // `_exit` skips destructors, so the lock object never gets to release anything itself.
        auto lock = engine::DataFolderLock::Acquire(data);
        ::_exit(lock.ok() ? 0 : 1);  // dies holding it, as a killed game would
    }
    int status = 0;
    // Waiting ensures that the child is gone before the game starts on the same folder.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Zero means that the child really had the lock; otherwise the takeover would prove nothing.
    ASSERT_EQ(WEXITSTATUS(status), 0);

    EXPECT_EQ(tovarin::app::RunGame(MainSceneRun(data), "tovarin"), 0);
    EXPECT_TRUE(fs::exists(data / "Settings.json")) << "the run used the folder";
    auto again = engine::DataFolderLock::Acquire(data);
    EXPECT_TRUE(again.ok()) << "and let it go when it ended: " << again.error();
    fs::remove_all(data);
}

}  // namespace
