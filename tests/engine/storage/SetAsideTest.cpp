#include "engine/storage/SetAside.h"

#include <gtest/gtest.h>

#include <regex>

#include "engine/storage/StorageTestUtil.h"

namespace engine {
namespace {

using testing::FolderNames;
using testing::ReadRaw;
using testing::TempDir;
using testing::WriteRaw;

TEST(SetAside, CopiesAndMovesGetFreeTimeStampedNamesAndKeepTheBytes) {
    TempDir dir;
    WriteRaw(dir / "Settings.json", "{broken");
    auto moved = MoveAside(dir / "Settings.json");
    ASSERT_TRUE(moved.ok()) << moved.error();
    EXPECT_FALSE(PathExists(dir / "Settings.json"));
    EXPECT_EQ(ReadRaw(*moved), "{broken");
    EXPECT_TRUE(std::regex_match(moved->filename().string(), std::regex(R"(Settings\.json\.corrupt-\d{8}-\d{6})")))
        << *moved;

    // Three copies of the same name within a second do not overwrite one another.
    std::vector<std::filesystem::path> copies;
    for (const char* text : {"a", "b", "c"}) {
        auto copy = WriteAsideCopy(dir.path(), "Profile", text);
        ASSERT_TRUE(copy.ok()) << copy.error();
        copies.push_back(*copy);
    }
    EXPECT_EQ(ReadRaw(copies[0]), "a");
    EXPECT_EQ(ReadRaw(copies[1]), "b");
    EXPECT_EQ(ReadRaw(copies[2]), "c");
    EXPECT_EQ(FolderNames(dir.path()).size(), 4u);

    auto missing = MoveAside(dir / "nothing");
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find("nothing"), std::string::npos) << missing.error();
}

}  // namespace
}  // namespace engine
