#pragma once
// The song wheel on "Main Camera": builds one tile per song of the chosen song-list chapter
// when it is created, and every frame turns vertical swipes on the right half of the screen
// into a wheel position (Chosen::chosenNumber).
//
// A swipe counts one song per sixth of the screen height, truncated toward zero; moving the
// finger up raises the position. While a drag holds the wheel away from where its touch began,
// the preview of the song at the (clamped) target is reloaded and restarted every frame; the
// frame the touch ends commits the position. The tiles' events are raised every frame.
//
// A swipe is measured by where its touch began: one that began on the right half moves the
// wheel wherever it goes, one that began on the left and slid over would otherwise be
// measured from the previous touch's start and does not.
//
// The position is always one of the wheel's: the remembered one is clamped when the wheel is
// built, and a drag beyond either end holds it at the end song, so a tile always has the focus
// and the shared state's chart, song, title and level name the same song.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "engine/core/Vector.h"
#include "state/Songlist.h"

class ChosenTriangle;

class ReadChartList : public engine::Component {
public:
    std::string textA;                                           ///< the packaged "ChapterList" text
    inline static std::optional<Tovarin::SongList::Songlist> ListA;  ///< the wheel's catalogue; empty = not loaded yet
    Tovarin::SongList::Songlist ListB;                           ///< the same record as ListA
    std::vector<Tovarin::SongList::ClassSongInfo> chosenChapters;  ///< the entry of each tile, in wheel order
    std::shared_ptr<const engine::Template> Triangle;            ///< the tile template (from the scene)
    std::vector<ChosenTriangle*> ChosenTriangles;                ///< the tiles, in wheel order
    std::vector<int> SongID_List;                                ///< the chapter's song ids
    inline static int ChoosenSongNumber = 0;                     ///< tiles in the wheel
    engine::Vector3 MousePos;                                    ///< where the current touch began (z = 0)
    float deltaY = 0;                                            ///< the touch's vertical distance from its start, px
    int OriginNum = 0;                                           ///< the position when the touch began or ended

    /// Builds the wheel.
    void Awake() override;
    void Update() override { Detection(); }
    /// The per-frame swipe step (see the top of this file).
    void Detection();

    /// The wheel step of a vertical drag of `deltaY` pixels on a screen `screenHeight` high.
    [[nodiscard]] static int StepFor(float deltaY, int screenHeight);
    /// Entry `id` of ListA; null when the catalogue is not loaded or has no such entry.
    [[nodiscard]] static const Tovarin::SongList::ClassSongInfo* Song(int id);
    /// `position` clamped into the wheel's positions (0 for an empty wheel).
    [[nodiscard]] static int InWheel(int position);
    /// The chapter's entry of `chosenChapters` at `position` clamped into the wheel; null for an empty wheel.
    [[nodiscard]] const Tovarin::SongList::ClassSongInfo* EntryAt(int position) const;

    static void ResetStatics();

private:
    bool touchCounts_ = false;  // the current touch began on the right half
};
