#pragma once
// The play screen's pictures, lane mesh and sounds, all made in code: note pictures per kind
// and their double variants, the judgment triangle, tempo line, hit bursts and markers, HUD
// icons, the lanes' faces, and short synthesized hit sounds and end-of-play jingles.
//
// Every note picture is drawn in its final colours (the note pass tints sprites white), sized
// so that the note template's scales give sensible sizes on the lanes:
//   tap, drag, flick  4 x 1 units (scaled 0.8 / 0.65 across and 12 along the lane: the
//                     camera sees the lane faces nearly edge-on, so the length along the
//                     lane is what makes a note thick enough on screen)
//   hold              3.97 x 3.175 units, pivot at the near end: a hold's scale of 1 along the
//                     lane covers exactly the lane length that a hold scale stands for
//   triangle note     1.6 units (scaled 1.3), standing upright at a corner
//   hit markers       4 x 16 units flat on the lane, from the marker's place forwards
// The judgment triangle and the tempo line are white, so the triangle's fades and the tempo
// line brightness multiply cleanly.

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace tovarin::scenes {

struct PlayingArt {
    using SpritePtr = std::shared_ptr<const engine::Sprite>;
    SpritePtr tap, tapDouble, drag, flick, hold, holdDouble, triangleNote, triangleNoteDouble;
    SpritePtr judgmentTriangle;  ///< the triangle's picture: its three judgment lines
    SpritePtr tempoLine;
    SpritePtr burstFlare, burstFlareGood, burstFlareDouble, burstRing, burstRingDouble, flickFlare, flickRing;
    SpritePtr markerTap, markerFlick;
    SpritePtr pauseIcon, continueIcon, buttonRing, panel, barFill, bannerAP, bannerFC;
    SpritePtr retryIcon;     ///< a circling arrow: play again from the start
    SpritePtr quitIcon;      ///< an arrow pointing left: leave the play
    /// The field's backdrop when a chart has no picture of its own.
    std::shared_ptr<engine::Texture> backdrop;
    /// The three lane faces of a triangle in its local space, fading with depth.
    std::shared_ptr<engine::Mesh> lanes;
    engine::ClipPtr tapSound, dragSound, flickSound, allPerfectJingle, fullComboJingle;

    /// Draws and synthesizes everything (a few milliseconds).
    static std::shared_ptr<const PlayingArt> Make();
};

/// The lane length that a hold scale of 1 stands for (see PlayingArt::hold).
inline constexpr float kHoldUnitsPerScale = 3.17506f;

}  // namespace tovarin::scenes
