#pragma once
// A headless engine showing the real "SongChoose" scene on the fixture catalogue of
// tests/fixtures/select: a private data folder per world, a stored profile, save record and
// settings file as the test gives them, and silent previews for every song.
//
//     selecttest::SelectWorld w(selecttest::Options{}.Chapter(1));
//     w.Drag({1000, 300}, 200);   // one song up
//     EXPECT_EQ(Chosen::chosenNumber, 1);
//
// Every game static is reset when the world is made and when it goes.

#include <optional>
#include <vector>

#include "engine/core/Vector.h"
#include "state/Profile.h"
#include "state/Save.h"
#include "support/SceneProbe.h"

namespace selecttest {

struct Options {
    int width = 1280, height = 720;
    int chapter = 0;
    /// Stored under "Profile" before the scene loads; none = the first-run profile.
    std::optional<Profile> profile;
    /// Stored under "save"; none = the first-run record.
    std::optional<Save> save;
    /// "Settings.json": the remembered difficulty and wheel positions per chapter.
    int chart = 0;
    std::vector<int> memory;
    /// The remembered chart folder ("SongSelected"); empty = the first-run one.
    std::string songSelected;

    Options& Size(int w, int h) { width = w, height = h; return *this; }
    Options& Chapter(int c) { chapter = c; return *this; }
    Options& WithProfile(Profile p) { profile = std::move(p); return *this; }
    Options& WithSave(Save s) { save = std::move(s); return *this; }
    Options& Chart(int c) { chart = c; return *this; }
    Options& Memory(std::vector<int> m) { memory = std::move(m); return *this; }
    Options& SongSelected(std::string folder) { songSelected = std::move(folder); return *this; }
};

/// A profile with every fixture song at `level` and `coins` coins.
Profile ProfileWith(int level, int coins = 0);
/// A save record of 15 songs with `slots` empty scores each.
Save SaveWith(int slots = 4);

class SelectWorld : public testsupport::SceneProbe {
public:
    explicit SelectWorld(Options options = Options{});

    /// Loads "SongChoose" and runs its first frame (the world opens it once when made; again is
    /// the next start of the screen).
    void Open();

    /// Finger 0 down at `from`, moved up by `dy` pixels, lifted, and the frame after the lift
    /// (when the wheel settles on the committed position).
    void Drag(engine::Vector2 from, float dy);
    /// The screen point of the focused tile's centre, or of the tile at wheel position `n`.
    engine::Vector2 TilePoint(int n) const;

    /// The profile stored under "Profile" now.
    Profile StoredProfile() const;
    /// How many toasts are on screen.
    int ToastCount() const;

private:
    Options options_;
};

}  // namespace selecttest
