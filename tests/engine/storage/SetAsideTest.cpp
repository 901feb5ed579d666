/*
 * Checks how damaged files are put aside, either by moving the original or by writing given bytes
 * as a copy. Both results go into one temporary folder, so the final listing also shows that no
 * name was reused.
 */
#include "engine/storage/SetAside.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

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
    const std::string name = moved->filename().string();
    const std::string prefix = "Settings.json.corrupt-";
    // The stamp has 15 characters: eight date digits, a dash at offset 8 and six time digits.
    ASSERT_EQ(name.size(), prefix.size() + 15) << name;  // YYYYMMDD-HHMMSS
    EXPECT_TRUE(name.starts_with(prefix)) << name;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        EXPECT_TRUE(i == prefix.size() + 8 ? name[i] == '-' : std::isdigit(static_cast<unsigned char>(name[i]))) << name;
    }

    // Three copies of the same name within a second do not overwrite one another.
    std::vector<std::filesystem::path> copies;
    // The stamp only counts whole seconds, so copies made this quickly need something more to tell
    // their names apart.
    for (const char* text : {"a", "b", "c"}) {
        auto copy = WriteAsideCopy(dir.path(), "Profile", text);
        ASSERT_TRUE(copy.ok()) << copy.error();
        copies.push_back(*copy);
    }
    EXPECT_EQ(ReadRaw(copies[0]), "a");
    EXPECT_EQ(ReadRaw(copies[1]), "b");
    EXPECT_EQ(ReadRaw(copies[2]), "c");
    // One moved file plus three copies; the original name is gone.
    EXPECT_EQ(FolderNames(dir.path()).size(), 4u);

    // A missing source gives an error naming the path.
    auto missing = MoveAside(dir / "nothing");
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find("nothing"), std::string::npos) << missing.error();
}

}  // namespace
}  // namespace engine
