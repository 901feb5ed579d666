// The dated Berry badge on the selection panel's picture.

#include <gtest/gtest.h>

#include <ctime>

#include "SelectWorld.h"
#include "effects/illusory.h"
#include "engine/core/GameObject.h"
#include "state/StaticThings.h"

namespace {

using namespace selecttest;

illusory::TimePoint Noon(int month, int day) {
    std::tm t{};
    t.tm_year = 2027 - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

TEST(Berry, ShowsOnThePictureOfSong9Before4April) {
    struct Case {
        int position;  // in chapter 1: song 8 at 2, song 9 at 3
        int month, day;
        bool shown;
    };
    const Case cases[] = {{3, 4, 3, true}, {3, 4, 4, false}, {2, 4, 3, false}};
    for (const Case& c : cases) {
        SelectWorld w(Options{}.Chapter(1).WithProfile(ProfileWith(2)).Memory({0, c.position, 0, 0}));
        auto* dated = w.Find("3dUI/backPanel/Mask")->GetComponent<illusory>();
        ASSERT_NE(dated, nullptr);
        dated->clock = [&c] { return Noon(c.month, c.day); };
        dated->Start();  // takes the date again, as a new start of the screen would
        w.Frame();
        EXPECT_EQ(StaticThings::chosenSongID, c.position == 3 ? 9 : 8);
        EXPECT_EQ(w.Find("3dUI/backPanel/Mask/Illustration/Berry")->activeSelf(), c.shown)
            << "position " << c.position << ", " << c.month << "/" << c.day;
    }
}

}  // namespace
