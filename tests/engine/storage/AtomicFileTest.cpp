/*
 * Tests file writes that replace a target as a whole, the matching reads, and the removal of
 * leftover temporary files. The tests use real files in a temporary folder and list that folder to
 * catch leftovers. The longest one forks a writer, kills it at random moments and compares the
 * file with text that Version rebuilds from the number VersionOf finds in it. The last one checks
 * which names the cleanup must leave alone.
 */
#include "engine/storage/AtomicFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include "engine/storage/StorageTestUtil.h"

namespace engine {
namespace {

using testing::FolderNames;
using testing::ReadRaw;
using testing::TempDir;
using testing::WriteRaw;

TEST(AtomicFile, WritesAndReplacesWholeContents) {
    TempDir dir;
    const auto target = dir / "data.bin";
    // The length is given because the text holds a zero byte; without it the string would end
    // after "a".
    const std::string binary("a\0b\xff\n", 5);
    const std::string large(300000, 'x');
    // The order matters: the empty string comes last, so 300000 bytes must shrink to nothing, and
    // the ReadFileBytes check after the loop relies on finding an empty file.
    for (const std::string& contents : {std::string("first"), binary, large, std::string()}) {
        ASSERT_TRUE(WriteFileAtomically(target, contents).ok());
        Result<std::string> read = ReadFile(target);
        ASSERT_TRUE(read.ok()) << read.error();
        EXPECT_EQ(*read, contents);
        EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"data.bin"}) << "temporary file left behind";
    }
    Result<std::vector<std::uint8_t>> bytes = ReadFileBytes(target);
    ASSERT_TRUE(bytes.ok());
    EXPECT_TRUE(bytes->empty());
}

TEST(AtomicFile, KeepsThePermissionsOfTheFileItReplaces) {
    TempDir dir;
    const auto target = dir / "private.json";
    WriteRaw(target, "old");
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    ASSERT_TRUE(WriteFileAtomically(target, "new").ok());
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // st_mode also holds the file type, so the mask keeps just the permission bits.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(AtomicFile, ErrorsNameThePathAndTheCause) {
    TempDir dir;
    std::filesystem::create_directory(dir / "folder");
    WriteRaw(dir / "folder" / "keep.txt", "kept");

    // The parent folder is absent, and the write must report that rather than create it.
    const Status noFolder = WriteFileAtomically(dir / "missing" / "a.json", "x");
    ASSERT_FALSE(noFolder.ok());
    EXPECT_NE(noFolder.error().find((dir / "missing" / "a.json").string()), std::string::npos) << noFolder.error();
    EXPECT_NE(noFolder.error().find("No such file or directory"), std::string::npos) << noFolder.error();

    const Status ontoFolder = WriteFileAtomically(dir / "folder", "x");
    ASSERT_FALSE(ontoFolder.ok());
    EXPECT_NE(ontoFolder.error().find((dir / "folder").string()), std::string::npos) << ontoFolder.error();
    EXPECT_NE(ontoFolder.error().find("Is a directory"), std::string::npos) << ontoFolder.error();
    // The failed write must leave no temporary file next to the folder it could not replace.
    EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"folder"});
    EXPECT_EQ(ReadRaw(dir / "folder" / "keep.txt"), "kept");

    struct Case {
        std::filesystem::path path;
        const char* cause;
    };
    for (const Case& c : {Case{dir / "nothing.txt", "No such file or directory"}, Case{dir / "folder", "Is a directory"}}) {
        Result<std::string> read = ReadFile(c.path);
        ASSERT_FALSE(read.ok()) << c.path;
        EXPECT_NE(read.error().find(c.path.string()), std::string::npos) << read.error();
        EXPECT_NE(read.error().find(c.cause), std::string::npos) << read.error();
    }
}

// Version `n` of a file: a few hundred KB in which every line names n, so any mix of two
// versions or any truncation differs from every complete version.
std::string Version(long n) {
    std::string text = "{\"version\": " + std::to_string(n) + ", \"lines\": [\n";
    // The length varies with n, so a newer version can be shorter than the one before: version 4
    // has 20000 lines and version 5 has 12000. Writing 5 over 4 in place without truncating would
    // leave old lines at the end.
    const int lines = 12000 + static_cast<int>(n % 5) * 2000;
    char line[64];
    for (int i = 0; i < lines; ++i) {
        // snprintf fills the buffer and returns the length without the terminator. Both arguments
        // are evaluated before append reads the buffer, so the order between them does not matter.
        text.append(line, static_cast<std::size_t>(std::snprintf(line, sizeof line, "\"version %ld line %d\",\n", n, i)));
    }
    text += "\"end\"], \"end\": " + std::to_string(n) + "}\n";
    return text;
}

// Gives -1 when the opening text is absent, as in an empty or torn file. Reported versions start
// at 1, so -1 fails the comparison with them. Otherwise strtol stops at the comma: a file starting
// with {"version": 12, gives 12.
long VersionOf(const std::string& text) {
    const std::string prefix = "{\"version\": ";
    if (text.compare(0, prefix.size(), prefix) != 0) return -1;
    return std::strtol(text.c_str() + prefix.size(), nullptr, 10);
}

// The child rewrites the file with ever newer versions and reports each completed write on a
// pipe. Each round the parent waits for two reports (so it knows how long one write takes
// right now), then kills the child at a random moment within the next write.
TEST(AtomicFile, AWriterKilledAtAnyMomentLeavesOneCompleteVersion) {
    TempDir dir;
    const auto target = dir / "state.json";
    ASSERT_TRUE(WriteFileAtomically(target, Version(0)).ok());

    // The seed fixes the sequence of draws, but the kill moments still vary because each draw is
    // scaled by a measured time.
    std::mt19937 random(20240611);
    long last = 0;
    int killedMidWrite = 0;
    // 40 rounds at least, then more until a kill has landed inside a write: how much of a write
    // cycle leaves a temporary file behind depends on the disk (a slow rename or folder flush
    // shrinks it), so a fixed count now and then had no kill inside a write at all.
    for (int round = 0; round < 40 || (killedMidWrite == 0 && round < 2000); ++round) {
        int reports[2];
        // A new pipe each round keeps unread reports of a killed child out of the next round.
        ASSERT_EQ(::pipe(reports), 0);
        // Numbering continues from the version found in the file, so numbers keep growing across
        // rounds and a lower number means an older file.
        const long start = last + 1;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(reports[0]);
            // The child leaves this loop through _exit or the kill, so it does not return into the
            // test runner or flush output buffers copied from the parent. Codes 3 and 4 tell a
            // failed write from a failed report.
            for (long n = start;; ++n) {
                if (!WriteFileAtomically(target, Version(n)).ok()) ::_exit(3);
                if (::write(reports[1], &n, sizeof n) != sizeof n) ::_exit(4);
            }
        }
        ::close(reports[1]);
        long reported = 0;
        // The parent has closed its own writing end, so if the child dies early the read sees the
        // end of the pipe and this returns false instead of blocking.
        const auto waitForReport = [&] {
            return ::read(reports[0], &reported, sizeof reported) == static_cast<ssize_t>(sizeof reported);
        };
        ASSERT_TRUE(waitForReport());
        const auto before = std::chrono::steady_clock::now();
        ASSERT_TRUE(waitForReport());
        const auto cycle = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - before);
        ::usleep(static_cast<useconds_t>(random() % static_cast<unsigned long>(cycle.count() + 1)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(reports[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself, exit code " << WEXITSTATUS(status);

        Result<std::string> text = ReadFile(target);
        ASSERT_TRUE(text.ok()) << text.error();
        const long version = VersionOf(*text);
        // The file may be newer than the last report read, since the child goes on writing until
        // the kill. After reports 1 and 2 the file may hold 2, 3 or later, but not 1.
        ASSERT_GE(version, reported) << "round " << round << ": file is older than a completed write, or torn";
        // Compared inside ASSERT_TRUE so that a failure does not print two texts of several
        // hundred KB.
        ASSERT_TRUE(*text == Version(version)) << "round " << round << ": version " << version << " is incomplete ("
                                               << text->size() << " bytes)";
        last = version;

        std::vector<std::string> names = FolderNames(dir.path());
        // A second name means the kill came after the temporary file was created and before it was
        // renamed or removed.
        if (names.size() > 1) ++killedMidWrite;
        for (const std::string& name : names) {
            EXPECT_TRUE(name == "state.json" || IsTempFileNameFor(name, "state.json")) << name;
        }
        // waitpid has already reaped the child, so its process number no longer stands for a live
        // writer and its file may go. The count leaves out state.json itself: two names mean one
        // removal, one name means none.
        EXPECT_EQ(RemoveStrayTempFiles(target), static_cast<int>(names.size()) - 1);
        EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"state.json"});
    }
    EXPECT_GT(killedMidWrite, 0) << "no kill landed during a write; the test proved nothing";
}

TEST(AtomicFile, StrayTempFilesOfLiveWritersAndOtherFilesAreKept) {
    TempDir dir;
    const auto target = dir / "prefs.json";
    WriteRaw(target, "{}");
    // This process and its parent are both running, so files carrying their numbers must count as
    // still in use. The other names have no process number, belong to another target or are not
    // temporary files.
    const std::string own = ".prefs.json.tmp." + std::to_string(::getpid()) + ".0";
    const std::string parent = ".prefs.json.tmp." + std::to_string(::getppid()) + ".0";
    for (const std::string& name : {own, parent, std::string(".prefs.json.tmp.x.0"), std::string(".other.json.tmp.1.0"),
                                    std::string("prefs.json.bak")}) {
        WriteRaw(dir / name, "x");
    }
    EXPECT_EQ(RemoveStrayTempFiles(target), 0);
    // Five files from the loop and prefs.json itself.
    EXPECT_EQ(FolderNames(dir.path()).size(), 6u);
}

}  // namespace
}  // namespace engine
