#pragma once
// A headless engine showing the real "Score" scene on the selection fixture's catalogue
// (tests/fixtures/select, 15 songs), after a play the test describes: the last result in
// PlayData::LM, the played song, difficulty and level, the stored profile and save record,
// and whether "Settings.json" has auto play on. The other screens the results lead to are
// empty stand-ins at their build indices (4, 5 and, unless left out, 6).
//
//     scoretest::ScoreWorld w(scoretest::Play{}.Result(mark).Song(3, 2, 12.0f));
//     EXPECT_EQ(w.TextOf("New Score"), "+ 0");
//
// Every game static is reset when the world is made and when it goes.

#include <optional>
#include <string>
#include <vector>

#include "judge/LastMark.h"
#include "judge/TimingAnalysis.h"
#include "state/Profile.h"
#include "state/Save.h"
#include "support/SceneProbe.h"

namespace scoretest {

struct Play {
    std::optional<LastMark> result;  ///< none: the screen opened without a play
    int song = 3, difficulty = 2;
    float level = 12;
    bool autoPlay = false;
    int songToUnlock = -1;
    bool plotMode = false;
    int redirection = -1;           ///< StaticThings::ToScene
    bool storyMap = true;           ///< the build holds a scene at index 6
    std::optional<Profile> profile;  ///< stored under "Profile"; none = first run
    std::optional<Save> save;        ///< stored under "save"; none = first run
    int width = 1280, height = 720;
    std::vector<tovarin::JudgedHit> hits;  ///< the play's judgments (PlayData::hits)
    int offset = 0;                        ///< the audio offset in "Settings.json", the play judged with it

    Play& Result(LastMark m) { result = std::move(m); return *this; }
    Play& Song(int s, int d, float l) { song = s, difficulty = d, level = l; return *this; }
    Play& Auto() { autoPlay = true; return *this; }
    Play& Unlocking(int s) { songToUnlock = s; return *this; }
    Play& Story() { plotMode = true; return *this; }
    Play& Redirect(int to) { redirection = to; return *this; }
    Play& NoStoryMap() { storyMap = false; return *this; }
    Play& WithProfile(Profile p) { profile = std::move(p); return *this; }
    Play& WithSave(Save s) { save = std::move(s); return *this; }
    Play& Screen(int w, int h) { width = w, height = h; return *this; }
    Play& Judged(std::vector<tovarin::JudgedHit> h) { hits = std::move(h); return *this; }
    Play& Offset(int ms) { offset = ms; return *this; }
};

/// A result: score, highest combo, perfects (pure ones among them), goods, bads and misses.
LastMark Mark(int score, int maxCombo, int perfect, int good, int miss, int pure = 0);
/// A profile with every fixture song at unlock level `level` and `coins` coins.
Profile ProfileWith(int level, int coins = 0);
/// A save record of 216 songs of 4 scores with `score` and `rank` stored for song, difficulty.
Save SaveWith(int song, int difficulty, int score, float rank);

class ScoreWorld : public testsupport::SceneProbe {
public:
    explicit ScoreWorld(Play play);

    /// Loads "Score" again with the same shared state (the scene opened a second time).
    void Reopen();

    /// The name of the sprite on the image named `name` ("" for none).
    std::string SpriteOf(const std::string& name) const;
    /// The alpha of the image named `name`, or of the canvas group when `group`.
    float AlphaOf(const std::string& name, bool group = false) const;
    /// Presses the return control and runs frames until another scene is loaded (or 2 s);
    /// returns that scene's build index, or -1.
    int LeaveBack();

    /// The records under "Profile" and "save" now; none when absent.
    std::optional<Profile> StoredProfile() const { return Stored<Profile>("Profile"); }
    std::optional<Save> StoredSave() const { return Stored<Save>("save"); }

private:
    void Apply();
    Play play_;
};

}  // namespace scoretest
