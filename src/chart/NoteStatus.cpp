/*
 * Translates note type names to NoteKind values and back; the comparison is case-sensitive, and an
 * empty or unlisted name becomes Other, so going there and back turns such a name into "Other".
 */
#include "chart/NoteStatus.h"

NoteKind NoteKindOf(std::string_view noteType) {
    if (noteType == "Tap") return NoteKind::Tap;
    if (noteType == "Drag") return NoteKind::Drag;
    if (noteType == "Flick") return NoteKind::Flick;
    if (noteType == "LN") return NoteKind::LN;
    if (noteType == "TN") return NoteKind::TN;
    return NoteKind::Other;
}

std::string_view NoteKindName(NoteKind kind) {
    switch (kind) {
        case NoteKind::Tap: return "Tap";
        case NoteKind::Drag: return "Drag";
        case NoteKind::Flick: return "Flick";
        case NoteKind::LN: return "LN";
        case NoteKind::TN: return "TN";
        case NoteKind::Other: break;
    }
    return "Other";
}
