#include "engine/storage/AtomicFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
    const std::string binary("a\0b\xff\n", 5);
    const std::string large(300000, 'x');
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
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(AtomicFile, ErrorsNameThePathAndTheCause) {
    TempDir dir;
    std::filesystem::create_directory(dir / "folder");
    WriteRaw(dir / "folder" / "keep.txt", "kept");

    const Status noFolder = WriteFileAtomically(dir / "missing" / "a.json", "x");
    ASSERT_FALSE(noFolder.ok());
    EXPECT_NE(noFolder.error().find((dir / "missing" / "a.json").string()), std::string::npos) << noFolder.error();
    EXPECT_NE(noFolder.error().find("No such file or directory"), std::string::npos) << noFolder.error();

    const Status ontoFolder = WriteFileAtomically(dir / "folder", "x");
    ASSERT_FALSE(ontoFolder.ok());
    EXPECT_NE(ontoFolder.error().find((dir / "folder").string()), std::string::npos) << ontoFolder.error();
    EXPECT_NE(ontoFolder.error().find("Is a directory"), std::string::npos) << ontoFolder.error();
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

// Version `n` of a file: a few hundred KB whose every byte depends on n, so any mix of two
// versions or any truncation differs from every complete version.
std::string Version(long n) {
    std::string text = "{\"version\": " + std::to_string(n) + ", \"payload\": \"";
    std::mt19937 random(static_cast<std::mt19937::result_type>(n));
    const std::size_t size = 200000 + static_cast<std::size_t>(n % 7) * 30000;
    for (std::size_t i = 0; i < size; ++i) text.push_back(static_cast<char>('a' + random() % 26));
    text += "\", \"end\": " + std::to_string(n) + "}\n";
    return text;
}

long VersionOf(const std::string& text) {
    const std::string prefix = "{\"version\": ";
    if (text.compare(0, prefix.size(), prefix) != 0) return -1;
    return std::strtol(text.c_str() + prefix.size(), nullptr, 10);
}

TEST(AtomicFile, AWriterKilledAtAnyMomentLeavesOneCompleteVersion) {
    TempDir dir;
    const auto target = dir / "state.json";
    ASSERT_TRUE(WriteFileAtomically(target, Version(0)).ok());

    std::mt19937 random(20240611);
    long last = 0;
    int killedMidWrite = 0;
    for (int round = 0; round < 40; ++round) {
        const long start = last + 1;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (long n = start;; ++n) {
                if (!WriteFileAtomically(target, Version(n)).ok()) ::_exit(3);
            }
        }
        ::usleep(static_cast<useconds_t>(random() % 25000));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself, exit code " << WEXITSTATUS(status);

        Result<std::string> text = ReadFile(target);
        ASSERT_TRUE(text.ok()) << text.error();
        const long version = VersionOf(*text);
        ASSERT_GE(version, last) << "round " << round << ": file went back to an older version or is torn";
        ASSERT_TRUE(*text == Version(version)) << "round " << round << ": version " << version << " is incomplete ("
                                               << text->size() << " bytes)";
        last = version;

        std::vector<std::string> names = FolderNames(dir.path());
        if (names.size() > 1) ++killedMidWrite;
        for (const std::string& name : names) {
            EXPECT_TRUE(name == "state.json" || IsTempFileNameFor(name, "state.json")) << name;
        }
        EXPECT_EQ(RemoveStrayTempFiles(target), static_cast<int>(names.size()) - 1);
        EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"state.json"});
    }
    EXPECT_GT(last, 0) << "the writer never completed a write; the test proved nothing";
    EXPECT_GT(killedMidWrite, 0) << "no kill landed during a write; the test proved nothing";
}

TEST(AtomicFile, StrayTempFilesOfLiveWritersAndOtherFilesAreKept) {
    TempDir dir;
    const auto target = dir / "prefs.json";
    WriteRaw(target, "{}");
    const std::string own = ".prefs.json.tmp." + std::to_string(::getpid()) + ".0";
    const std::string parent = ".prefs.json.tmp." + std::to_string(::getppid()) + ".0";
    for (const std::string& name : {own, parent, std::string(".prefs.json.tmp.x.0"), std::string(".other.json.tmp.1.0"),
                                    std::string("prefs.json.bak")}) {
        WriteRaw(dir / name, "x");
    }
    EXPECT_EQ(RemoveStrayTempFiles(target), 0);
    EXPECT_EQ(FolderNames(dir.path()).size(), 6u);
}

}  // namespace
}  // namespace engine
