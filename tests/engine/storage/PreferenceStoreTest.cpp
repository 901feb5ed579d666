/*
 * Exercises a string-to-string preference store against real files in a temporary folder, together
 * with the static front end that forwards to whichever store is installed. Most tests change a
 * store, save it through Flush or by letting it go out of scope, then parse prefs.json separately
 * so that the store's own loader cannot hide a writing mistake. The failure cases prepare a
 * damaged, unreadable or missing target first and check both the log and what is left on disk. Two
 * tests fork a child process, one to lose file rights and one to obtain a dead process id.
 */
#include "engine/storage/PreferenceStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <atomic>
#include <thread>

#include "engine/core/Log.h"
#include "engine/storage/StorageTestUtil.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::FolderNames;
using testing::ReadRaw;
using testing::TempDir;
using testing::WriteRaw;

// The file as written: it must be one JSON object whose values are all strings.
std::map<std::string, std::string> EntriesOnDisk(const fs::path& file) {
    // Malformed text makes parse throw, which fails the calling test. A missing file fails the
    // same way, because ReadRaw then returns an empty string.
    const nlohmann::json document = nlohmann::json::parse(ReadRaw(file));
    EXPECT_TRUE(document.is_object());
    std::map<std::string, std::string> entries;
    for (const auto& [key, value] : document.items()) {
        EXPECT_TRUE(value.is_string()) << key;
        entries[key] = value.get<std::string>();
    }
    return entries;
}

// The entries are compared as a whole map after the first store has closed, so a lost, altered or
// extra key fails, including the deleted "gone".
TEST(PreferenceStore, SavesAndReloadsEveryEntryExactly) {
    TempDir dir;
    const std::map<std::string, std::string> entries = {
        {"volume", "0.8"},
        {"name", "Ünïcødé ✓ 名前"},
        {"empty", ""},
        {"quote\"back\\slash\nnewline\ttab", "{\"json\": [1, 2]}"},
        {"", "empty key"},
        {"control", std::string("\x01\x1f\b\f\r\x7f\0end", 10)},
        {"long", std::string(100000, 'z')},
    };
    {
        PreferenceStore store(dir.path());
        EXPECT_FALSE(store.HasKey("volume"));
        EXPECT_EQ(store.GetString("volume", "1.0"), "1.0");
        for (const auto& [key, value] : entries) EXPECT_TRUE(store.SetString(key, value));
        EXPECT_TRUE(store.SetString("gone", "x"));
        EXPECT_TRUE(store.DeleteKey("gone"));
        // A second delete of the same key returns false, since the result tells whether there was
        // something to remove.
        EXPECT_FALSE(store.DeleteKey("gone"));
        ASSERT_TRUE(store.Flush().ok());
        EXPECT_FALSE(store.HasUnsavedChanges());
    }
    EXPECT_EQ(EntriesOnDisk(dir / "prefs.json"), entries);

    PreferenceStore reopened(dir.path());
    for (const auto& [key, value] : entries) {
        EXPECT_TRUE(reopened.HasKey(key)) << key;
        EXPECT_EQ(reopened.GetString(key, "default"), value) << key;
    }
    EXPECT_EQ(reopened.Keys().size(), entries.size());
    reopened.DeleteAll();
    EXPECT_FALSE(reopened.HasKey("volume"));
    // Saving an emptied store must still write a JSON object: a removed or zero-length prefs.json
    // would make EntriesOnDisk throw here.
    ASSERT_TRUE(reopened.Flush().ok());
    EXPECT_TRUE(EntriesOnDisk(dir / "prefs.json").empty());
}

// No Flush is called, so the value can reach the disk only through the destructor. The inner block
// ends the first store before the second one loads the file.
TEST(PreferenceStore, UnsavedChangesAreSavedWhenTheStoreCloses) {
    TempDir dir;
    {
        PreferenceStore store(dir.path());
        store.SetString("speed", "7.5");
        EXPECT_TRUE(store.HasUnsavedChanges());
    }
    EXPECT_EQ(PreferenceStore(dir.path()).GetString("speed"), "7.5");
}

TEST(PreferenceStore, ABadFileIsKeptAsideAndNeverOverwritten) {
    TempDir dir;
    // Each entry fails for a different reason: no content, a cut-off object, an array, a number
    // among the values, a null document, text after the object, and a byte that is not UTF-8. One
    // unsuitable value rejects the whole file, so "name" in the fourth entry is not salvaged.
    const std::string bad[] = {
        "",
        "{\"volume\": \"0.8\"",
        "[\"volume\", \"0.8\"]",
        "{\"volume\": 0.8, \"name\": \"p\"}",
        "null",
        "{\"volume\": \"0.8\"} trailing",
        std::string("{\"name\": \"\xff\"}"),
    };
    std::size_t kept = 0;
    for (const std::string& contents : bad) {
        WriteRaw(dir / "prefs.json", contents);
        // A new capture for each round, created before the store, makes the count of one error
        // apply to this file alone.
        LogCapture log;
        {
            PreferenceStore store(dir.path());
            EXPECT_TRUE(store.Keys().empty()) << contents;
            EXPECT_EQ(log.Count(LogLevel::Error), 1) << log.Text();
            EXPECT_TRUE(log.Contains((dir / "prefs.json").string() + "' could not be loaded")) << log.Text();
            EXPECT_TRUE(log.Contains("kept it as")) << log.Text();
            // This change gives the closing store something to save, which shows that a new
            // prefs.json can be written once the bad one has been moved away.
            store.SetString("fresh", "start");
        }
        // The folder is kept between rounds, so the set-aside files add up: after the third bad
        // file there must be three of them, even when they are created within the same second.
        ++kept;
        std::size_t found = 0;
        bool sameBytes = false;
        for (const std::string& name : FolderNames(dir.path())) {
            if (!name.starts_with("prefs.json.corrupt-")) continue;
            ++found;
            sameBytes = sameBytes || ReadRaw(dir / name) == contents;
        }
        EXPECT_EQ(found, kept) << "an earlier bad file was overwritten";
        EXPECT_TRUE(sameBytes) << "the bad file was not kept byte for byte: " << contents;
        EXPECT_EQ(EntriesOnDisk(dir / "prefs.json"), (std::map<std::string, std::string>{{"fresh", "start"}}));
    }
}

// When prefs.json can be neither read nor moved aside, the store starts empty but must not
// save over it. Needs a user without access to the file, so the check runs in a child that
// drops root rights when it has them.
TEST(PreferenceStore, RefusesToSaveOverAFileItCouldNotSetAside) {
    TempDir dir;
    const fs::path folder = dir / "data";
    WriteRaw(folder / "prefs.json", "{\"only\": \"copy\"}");
    // mkdtemp creates the folder with access for its owner only. Opening it lets the child still
    // reach the data folder after changing user, so that the modes set below are what stops it.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod((folder / "prefs.json").c_str(), 0000), 0);
    // Renaming a file needs write permission on its folder, so a read-only folder is what blocks
    // moving prefs.json aside.
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group has to change first, because after setuid the process no longer has the right
        // to change it. Exit code 77 tells the parent to skip the test.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(77);
        if (::access((folder / "prefs.json").c_str(), R_OK) == 0) ::_exit(77);  // rights not dropped
        LogCapture log;
        PreferenceStore store(folder);
        // The child reports through exit codes, since gtest failures recorded in it would not
        // reach the parent. _exit also skips destructors, so the child's copy of TempDir does not
        // delete the folder the parent is still using.
        if (!store.Keys().empty() || !log.Contains("nor moved aside")) ::_exit(1);
        store.SetString("new", "value");
        const Status status = store.Flush();
        if (status.ok() || status.error().find("not saving preferences") == std::string::npos) ::_exit(2);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(folder.c_str(), 0755);
    ::chmod((folder / "prefs.json").c_str(), 0644);
    // The modes are restored before any assertion can leave the test, so the file can be read
    // below and the folder can be removed.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot run as a user without access to the file";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: did not start empty with a clear error; 2: saved over the file";
    EXPECT_EQ(ReadRaw(folder / "prefs.json"), "{\"only\": \"copy\"}");
}

TEST(PreferenceStore, RejectsTextThatJsonCannotHold) {
    TempDir dir;
    PreferenceStore store(dir.path());
    LogCapture log;
    // The byte 0xff cannot occur in UTF-8, and 0xc0 0x80 is a forbidden two-byte form of NUL.
    // Values and keys are both checked, and each refusal logs one error and stores nothing.
    EXPECT_FALSE(store.SetString("name", "bad \xff byte"));
    EXPECT_FALSE(store.SetString("\xc0\x80", "overlong key"));
    EXPECT_FALSE(store.HasKey("name"));
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains("'name' is not valid UTF-8")) << log.Text();
    EXPECT_TRUE(store.SetString("name", "ok"));
    EXPECT_TRUE(store.Flush().ok());
}

TEST(PreferenceStore, AFailedSaveKeepsTheEntriesForTheNextTry) {
    TempDir dir;
    // The folder does not exist yet and the store does not create it, so the first Flush fails.
    // Creating it later lets the same store save "best" without setting it again.
    PreferenceStore store(dir / "not-yet");
    store.SetString("best", "99");
    const Status failed = store.Flush();
    ASSERT_FALSE(failed.ok());
    EXPECT_NE(failed.error().find((dir / "not-yet" / "prefs.json").string()), std::string::npos) << failed.error();
    EXPECT_TRUE(store.HasUnsavedChanges());

    fs::create_directory(dir / "not-yet");
    ASSERT_TRUE(store.Flush().ok());
    EXPECT_EQ(EntriesOnDisk(dir / "not-yet" / "prefs.json"), (std::map<std::string, std::string>{{"best", "99"}}));
}

// Changes made while a save is being written must still count as unsaved afterwards.
TEST(PreferenceStore, ChangesDuringConcurrentSavesAreNotLost) {
    TempDir dir;
    {
        PreferenceStore store(dir.path());
        std::atomic<bool> done{false};
        // The saver keeps flushing until all setters have been joined, so saves overlap with the
        // changes.
        std::thread saver([&] {
            while (!done) EXPECT_TRUE(store.Flush().ok());
        });
        std::vector<std::thread> setters;
        for (int t = 0; t < 3; ++t) {
            setters.emplace_back([&store, t] {
                for (int i = 0; i < 200; ++i) store.SetString(std::to_string(t) + "." + std::to_string(i), "v");
            });
        }
        for (std::thread& setter : setters) setter.join();
        done = true;
        saver.join();
        // The store is destroyed here: whatever the saver missed must still be unsaved.
    }
    // Three threads write 200 distinct keys each, from "0.0" to "2.199", so a single lost change
    // makes the count fall below 600.
    EXPECT_EQ(EntriesOnDisk(dir / "prefs.json").size(), 600u);
}

TEST(PreferenceStore, OpeningSweepsTempFilesOfKilledSaves) {
    TempDir dir;
    WriteRaw(dir / "prefs.json", "{\"a\": \"1\"}");
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);  // a pid that no longer runs
    // The name carries the id of the exited child, so the file looks like the remains of a save
    // whose process has died. Its torn content must be deleted, not loaded.
    WriteRaw(dir / (".prefs.json.tmp." + std::to_string(child) + ".0"), "{\"a\": \"torn");
    PreferenceStore store(dir.path());
    EXPECT_EQ(store.GetString("a"), "1");
    EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"prefs.json"});
}

TEST(PlayerPrefs, ForwardsToTheInstalledStore) {
    TempDir dir;
    LogCapture log;
    // Clears the record of warnings already given, so an earlier test cannot silence the one
    // expected here. The three calls without a store then share a single warning.
    Log::ResetOnce();
    PreferenceStore::SetCurrent(nullptr);
    EXPECT_EQ(PlayerPrefs::GetString("name", "guest"), "guest");
    EXPECT_FALSE(PlayerPrefs::SetString("name", "p1"));
    EXPECT_FALSE(PlayerPrefs::Save().ok());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1) << log.Text();

    {
        PreferenceStore store(dir.path());
        PreferenceStore::SetCurrent(&store);
        EXPECT_TRUE(PlayerPrefs::SetString("name", "p1"));
        EXPECT_TRUE(PlayerPrefs::HasKey("name"));
        EXPECT_EQ(store.GetString("name"), "p1");
        ASSERT_TRUE(PlayerPrefs::Save().ok());
        EXPECT_EQ(EntriesOnDisk(dir / "prefs.json"), (std::map<std::string, std::string>{{"name", "p1"}}));
        EXPECT_TRUE(PlayerPrefs::DeleteKey("name"));
        PlayerPrefs::SetString("a", "1");
        PlayerPrefs::DeleteAll();
        EXPECT_TRUE(store.Keys().empty());
    }
    EXPECT_EQ(PreferenceStore::Current(), nullptr) << "a destroyed store stayed installed";
}

}  // namespace
}  // namespace engine
