#pragma once
// The runtime record of one note (or one tempo line) of one triangle, shared by the note
// builder, the note pass, the touch input and the judgment.
//
// A triangle keeps its records in storage that never moves while the triangle lives, so the
// pointers held by spawned notes, touch targets and hit markers (`thisNote`) stay valid even
// after a record has left the triangle's lists.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {
class SpriteRenderer;
}
class NoteScript;

/// `noteType` as an enumeration, resolved once when the record is built so the per-frame
/// passes compare numbers, not strings. A side-list type outside the four names is Other.
enum class NoteKind : std::uint8_t { Tap, Drag, Flick, LN, TN, Other };

/// The kind of a chart note type, matched exactly ("Tap", "Drag", "Flick", "LN", "TN").
[[nodiscard]] NoteKind NoteKindOf(std::string_view noteType);
/// "Tap", "Drag", "Flick", "LN", "TN", or "Other"; the text lives as long as the program.
[[nodiscard]] std::string_view NoteKindName(NoteKind kind);

struct NoteStatus {
    float hitTime = 0;      ///< ms; for a tempo line, its time
    float leftTime = 0;     ///< ms until due: hitTime - noteTime + StaticThings::offset
    float holdTime = 0;     ///< "LN" only
    float holdScale = 0;    ///< "LN" only: the drawn length at constant approach
    float endPosition = 0;  ///< "LN" only: lane position of hitTime + holdTime
    float positionX = 0;    ///< the chart's hitLocationX; 0 for triangle notes and tempo lines
    float positionZ = 0;    ///< lane position of hitTime
    std::string noteType;   ///< "Tap", "Drag", "Flick", "LN", "TN"; empty for tempo lines
    int hitSide = 0;        ///< 0 to 2: which holder carries the note
    int NoteID = 0;         ///< unique within its triangle; also the sprite's sorting order
    bool isInstantiated = false;   ///< a note object is spawned for the record
    bool isDoubled = false;        ///< another note of the triangle has exactly this hitTime
    bool isExistSameSide = false;  ///< "Tap"/"LN" with another note at this time on this side
    engine::SpriteRenderer* SR = nullptr;   ///< the spawned object's sprite (while Note lives)
    ::NoteScript* NoteScript = nullptr;     ///< the spawned note's judgment component
    engine::Handle<engine::GameObject> Note;          ///< the spawned note (or tempo-line) object
    engine::Handle<engine::GameObject> NoteCollider;  ///< the spawned touch target; none when empty

    NoteKind kind = NoteKind::Other;  ///< noteType resolved at build
};
