#pragma once
// A dialogue thread file: curtains (background, video, music) played in order, each a sequence
// of events (lines, titles, picture moves, sounds, choices).
//
// std::optional marks the fields whose readers tell an absent key from an empty value: the
// ones tested for presence (`Title`, `imgMove`, `imgScale`, `imgAlpha`, `Options`,
// `TargetEvent`) and the ones that must be present (`Sounds`, `Characters`, `Background`,
// `Video`, `Music`, `CharacterName`, `Content` unless `Title` is). Integers left out read 0:
// `Sound` and `LastFor` use -1 for "none", which a file has to write explicitly.

#include <optional>
#include <string>
#include <vector>

#include "engine/storage/JsonRecord.h"

namespace Tovarin::Dialogue {

struct Option;

/// Carried, not read.
struct Effect {
    int id = 0;
    std::vector<int> Ease;

    TOVARIN_RECORD(Effect, id, Ease)
};

struct Event {
    int CharacterTexture = 0;                      ///< character picture this event concerns
    int Emoji = 0;                                 ///< carried, not read
    int Sound = 0;                                 ///< index into Thread::Sounds; -1 for none
    std::optional<std::vector<int>> imgMove;       ///< [startX, startY, endX, endY, seconds, ease]
    std::optional<std::vector<int>> imgScale;      ///< [start, end, seconds, ease]
    std::optional<std::vector<int>> imgAlpha;      ///< [start, end, seconds, ease]
    std::optional<std::string> CharacterName;      ///< speaker; "" for narration
    std::optional<std::string> Content;            ///< the line; "" keeps the previous one
    std::optional<std::string> Title;              ///< present: a title card instead of Content
    bool ShowCharacter = false;                    ///< speaker at full brightness
    bool WhiteScreen = false;                      ///< hide the dialogue text group
    int LastFor = 0;                               ///< -1 waits for the player; else seconds
    std::vector<Effect> Effects;                   ///< carried, not read
    std::optional<std::vector<Option>> Options;    ///< present: one button per option

    TOVARIN_RECORD(Event, CharacterTexture, Emoji, Sound, imgMove, imgScale, imgAlpha, CharacterName, Content, Title,
                   ShowCharacter, WhiteScreen, LastFor, Effects, Options)
};

struct Option {
    std::string Name;                               ///< button text, also written to the backlog
    std::optional<std::vector<Event>> TargetEvent;  ///< events inserted after the current one

    TOVARIN_RECORD(Option, Name, TargetEvent)
};

struct Character {
    std::vector<std::string> Emotions;  ///< packaged textures; the first is shown

    TOVARIN_RECORD(Character, Emotions)
};

struct Curtain {
    std::optional<std::string> Background;  ///< texture path; "" selects the default background
    std::optional<std::string> Video;       ///< "" for no video
    std::optional<std::string> Music;       ///< audio clip path; "" for silence
    bool VideoLoop = false;
    std::vector<Event> Events;              ///< in order, at least one

    TOVARIN_RECORD(Curtain, Background, Video, Music, VideoLoop, Events)
};

struct Thread {
    std::string id;                                     ///< carried, not read
    std::string summary;                                ///< carried, not read
    std::optional<std::vector<std::string>> Sounds;     ///< clips "Sounds/" + name, by Event::Sound
    std::optional<std::vector<Character>> Characters;   ///< by Event::CharacterTexture
    std::vector<int> Targets;                           ///< carried, not read
    std::vector<Curtain> Curtains;                      ///< played in order, at least one
    bool CanSkip = false;                               ///< carried, not read

    TOVARIN_RECORD(Thread, id, summary, Sounds, Characters, Targets, Curtains, CanSkip)
};

}  // namespace Tovarin::Dialogue
