#pragma once
// The shared state: process-wide values through which the screens talk to each other, and the
// component that refreshes them from storage when a scene that carries it is created.
//
// Every static starts at its process-start value (zero, empty or false; −1 for the two "none"
// values ToScene and SongToUnlock) and ResetStatics() puts it back there, so that tests can run
// many plays in one process.

#include <string>
#include <vector>

#include "engine/core/Component.h"

class StaticThings : public engine::Component {
public:
    // Values in declaration order. Difficulty indices: 0 EASY, 1 NORMAL, 2 ULTRA, 3 EXTREME, 4 NEO.
    inline static std::vector<int> ChosenMemory;   ///< wheel position per song chapter
    inline static std::vector<int> ChosenPlotMemo; ///< per branch of the remembered story chapter
    inline static int ChosenChapterMemo = 0;        ///< story chapter last shown
    inline static int CharaSkin = 0;                ///< skin of the selected character
    inline static std::string chartDisplayName;     ///< song title on the play and results screens
    inline static std::string choosedChart;         ///< chart folder under "Charts/"
    inline static std::string displayName;          ///< one-shot difficulty label; empty = none
    inline static int difficulty = 0;
    inline static int speed = 0;                    ///< note speed; 0 becomes 100 when play starts
    inline static bool isAutoPlay = false;
    inline static bool isSE = false;                ///< hit sounds on
    inline static bool isADNS = false;              ///< accelerating note approach
    inline static int offset = 0;                   ///< audio timing offset, ms
    inline static int shownotesoffset = 0;          ///< display offset, ms
    inline static float backgroundLight = 0;
    inline static float tempoLineLight = 0;
    inline static int chosenChapterID = 0;
    inline static int chosenSongID = 0;
    inline static float songLevel = 0;
    inline static int noteDistance = 0;             ///< visible lane length
    inline static int SceneNum = 0;                 ///< build index the back control returns to
    inline static bool isPlotMode = false;
    inline static int ToScene = -1;                 ///< one-shot redirection; −1 = none
    inline static int SongToUnlock = -1;            ///< song the next high score unlocks; −1 = none

    // Instance values.
    std::string SettingsText;  ///< the settings document read or written at start-up

    /// Resizes a stored per-item array to `list` items: the stored values are kept when they
    /// fit, an array longer than `list` is reset to zeros, an absent one gives zeros.
    static std::vector<int> UpdateSongs(const std::vector<int>* ori, int list);

    void DetectPlotMode(bool targetMode) { isPlotMode = targetMode; }
    void SetScene(int to) { ToScene = to; }

    /// Restores every static above to its process-start value.
    static void ResetStatics();
};
