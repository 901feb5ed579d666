#pragma once
// The judgment windows and the hold rules, in ms of a note's leftTime (its time minus the play
// clock plus the timing offset: positive while the note is early, negative once it is late).
// The note pass, the judging operations and the hit-effect estimate all read them from here.
//
// Taps: each window includes its lower bound and excludes its upper bound.
//
//     leftTime   >= 200       [180, 200)  [90, 180)  [50, 90)  [-50, 50)     [-90, -50)  [-180, -90)  < -180
//     judgment   too early    bad         good       perfect   pure perfect  perfect     good         miss
//
// Drags, flicks and triangle notes hit within [-180, 200) are pure perfects, judged once they
// reach the line. A hold's head earns perfect on [-90, 90) and good on [-180, -90) and from 90
// up; the judgment itself comes when the hold ends.

namespace tovarin {

/// A note can be touched from this many ms before its time: its touch target appears at
/// leftTime < 200, and a tap hit at 200 or earlier is too early to count.
inline constexpr float kBadWindow = 200;
/// Half-width of the good window; a tap hit early between it and kBadWindow is bad, and a note
/// still unjudged this late (leftTime < -180) is a miss.
inline constexpr float kGoodWindow = 180;
/// Half-width of the perfect window (taps and hold heads).
inline constexpr float kPerfectWindow = 90;
/// Half-width of the pure perfect window (taps).
inline constexpr float kPurePerfectWindow = 50;

/// A hold of at most this length ends kShortHoldTail after its tail; a longer one at its tail.
inline constexpr float kShortHoldLength = 180;
inline constexpr float kShortHoldTail = 180;
/// Lifting every finger breaks a hold once its head is more than kGoodWindow past, unless its
/// tail is at most this near: lifting in a hold's last 140 ms does not break it.
inline constexpr float kHoldReleaseGrace = 140;

}  // namespace tovarin
