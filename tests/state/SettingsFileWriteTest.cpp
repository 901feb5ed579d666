// A writer of "Settings.json" killed at any moment leaves a complete file, old or new, that the
// next start-up load reads without falling back to defaults.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>

#include "state/StateTestSupport.h"

namespace {

using namespace tovarin::testing;

// Offset carries n and EachSongID follows from it, so a file can be checked against its own
// number: 9 gives Offset 9 and EachSongID {2, 0}.
Settings Version(long n) {
    Settings s;
    s.Offset = static_cast<int>(n);
    s.EachSongID = {static_cast<int>(n % 7), 0};
    return s;
}

TEST(SettingsFile, AWriterKilledMidWriteLeavesAReadableFile) {
    TempFolder dir;
    const fs::path data = dir.path() / "data";
    fs::create_directories(data);
    const std::string folder = data.string() + "/";
    StaticThings writer;
    writer.CreateJsonFile(Version(0), folder);

    std::mt19937 random(7);
    long last = 0;
    int killedMidWrite = 0;
    // 40 rounds at least, then more until a kill has landed inside a write: how much of a write
    // cycle leaves a temporary file behind depends on the disk (a slow rename or folder flush
    // shrinks it), so a fixed count now and then had no kill inside a write at all.
    for (int round = 0; round < 40 || (killedMidWrite == 0 && round < 2000); ++round) {
        int reports[2];
        ASSERT_EQ(::pipe(reports), 0);
        const long start = last + 1;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(reports[0]);
            for (long n = start;; ++n) {
                writer.CreateJsonFile(Version(n), folder);
                if (::write(reports[1], &n, sizeof n) != sizeof n) ::_exit(4);
            }
        }
        ::close(reports[1]);
        long reported = 0;
        const auto waitForReport = [&] {
            return ::read(reports[0], &reported, sizeof reported) == static_cast<ssize_t>(sizeof reported);
        };
        ASSERT_TRUE(waitForReport());
        const auto before = std::chrono::steady_clock::now();
        ASSERT_TRUE(waitForReport());
        const auto cycle =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - before);
        ::usleep(static_cast<useconds_t>(random() % static_cast<unsigned long>(cycle.count() + 1)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(reports[0]);

        auto stored = engine::ParseRecord<Settings>(ReadText(data / "Settings.json"), "Settings.json");
        ASSERT_TRUE(stored.ok()) << "round " << round << ": " << stored.error();
        ASSERT_GE(stored->Offset, reported) << "older than a completed write";
        ASSERT_EQ(engine::ToJson(*stored), engine::ToJson(Version(stored->Offset)));
        last = stored->Offset;
        if (FilesStartingWith(data, ".Settings.json.tmp.").size() > 0) ++killedMidWrite;
    }
    EXPECT_GT(killedMidWrite, 0) << "no kill landed during a write; the test proved nothing";

    GameRun run(data);
    run.Boot();
    EXPECT_EQ(StaticThings::offset, last) << "the load reads the surviving file";
    EXPECT_TRUE(FilesStartingWith(data, "Settings.json.corrupt-").empty());
    EXPECT_TRUE(FilesStartingWith(data, ".Settings.json.tmp.").empty()) << "stray temporary files are swept";
}

}  // namespace
