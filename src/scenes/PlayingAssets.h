#pragma once
// What the play scene is built from: its pictures and sounds (PlayingArt) and its object
// templates, made once per content store and kept there, so that pooled objects and the
// templates they came from live as long as the content.
//
// Templates (all pooled except the banners):
//   triangle    TriangleLoader + SortingGroup; depth-first: Side0, Side1, Side2 (note holders),
//               Lanes (the faces, following the picture's opacity), TempoLines (holder at the
//               centroid), Picture (the judgment triangle, TriTexture). See PlayingGeometry.h.
//   note        SpriteRenderer + NoteScript with every clip, sprite, burst and marker set.
//   target      BoxCollider + NoteCollider, on layer 0 until the note pass gives it its layer.
//   tempoLine   SpriteRenderer with the tempo-line triangle.
//   bursts      SpriteRenderer (flare) with a child SpriteRenderer (ring), HitParticle,
//               Animator and BurstAnimation: the flash's end hands the burst back.
//   markers     SpriteRenderer + Hit.
//   banners     UI: the all-perfect and full-combo banners Stats puts under "Canvas".

#include <memory>

#include "engine/core/Template.h"
#include "scenes/PlayingArt.h"

namespace tovarin::scenes {

struct PlayingAssets {
    using TemplatePtr = std::shared_ptr<const engine::Template>;

    std::shared_ptr<const PlayingArt> art;
    TemplatePtr triangle, note, target, tempoLine;
    TemplatePtr burstTapPerfect, burstTapGood, burstTapDoublePerfect, burstTapDoubleGood, burstFlick;
    TemplatePtr markerTap, markerFlick;
    TemplatePtr bannerAP, bannerFC;

    /// Builds everything from fresh art.
    static std::shared_ptr<const PlayingAssets> Make();
    /// The assets of the current content store, made and registered there on first use (or
    /// made afresh when no store is installed).
    static std::shared_ptr<const PlayingAssets> Get();
};

/// Sorting orders within a triangle's sorting group; notes use their NoteID (0 and up).
inline constexpr int kLanesOrder = -300;
inline constexpr int kTempoLineOrder = -200;
inline constexpr int kPictureOrder = -100;
inline constexpr int kMarkerOrder = 30000;
inline constexpr int kBurstOrder = 31000;

}  // namespace tovarin::scenes
