/*
 * Turns the text of a dialogue thread into a Thread and lists what would stop that thread from
 * being played. Parsing and validation are separate steps: ParseThread goes from text to a JSON
 * document to a Thread and fails with an error at the first step that goes wrong, while
 * ValidateThread takes a finished Thread and gathers its problems without stopping at the first.
 * The gathering is done by a Checker, which carries the sizes of the sound and character lists and
 * the growing list of messages while curtains, events and nested choices are walked in order.
 */
#include "story/ThreadFile.h"

#include <utility>

#include "engine/storage/JsonRecord.h"

namespace Tovarin::Dialogue {
namespace {

// Deepest nesting of arrays and objects in `document`, counted without recursion; stops
// counting once `limit` is passed.
int NestingDepth(const nlohmann::json& document, int limit) {
    // An explicit stack in place of recursion, so a deep document costs heap and not call stack.
    // The root counts as level 1: [[1]] gives 2, and a bare number gives 0 because only arrays and
    // objects count.
    std::vector<std::pair<const nlohmann::json*, int>> pending{{&document, 1}};
    int deepest = 0;
    while (!pending.empty()) {
        // Copied out of the stack, not bound by reference, because pop_back destroys the element.
        const auto [value, depth] = pending.back();
        pending.pop_back();
        if (!value->is_structured()) continue;
        deepest = std::max(deepest, depth);
        // One level past the limit settles the answer, so the rest of the document is not visited.
        // With a limit of 200 the result is then 201.
        if (deepest > limit) return deepest;
        for (const auto& child : *value) pending.emplace_back(&child, depth + 1);
    }
    return deepest;
}

// Ease numbers run from 0 to kEaseCount - 1; the message in Tween spells out the same range, so
// change both together.
constexpr int kEaseCount = 4;

// Keeps only the two list sizes and not the thread itself. A missing list counts as size 0, so any
// index into it is reported as well as the missing list.
class Checker {
public:
    explicit Checker(const Thread& thread)
        : sounds_(thread.Sounds ? thread.Sounds->size() : 0),
          characters_(thread.Characters ? thread.Characters->size() : 0) {}

    // `where` is the key path of this event and grows with each level, as in
    // Curtains[0].Events[2].Options[1].TargetEvent[0]. Recursion follows the nesting of choices;
    // for a thread read by ParseThread that depth is bounded by kMaxThreadNesting.
    void CheckEvent(const Event& e, const std::string& where, bool first) {
        if (!e.CharacterName) Add(where + ".CharacterName: missing (\"\" for narration)");
        if (!e.Content && !e.Title) Add(where + ".Content: missing (needed unless Title is present)");
        if (first) {
            if (e.LastFor != -1) Add(where + ".LastFor: the first event of a curtain must wait for the player (-1)");
            if (e.Options) Add(where + ".Options: the first event of a curtain cannot offer choices");
            return;  // its sound and picture tweens are not played
        }
        if (e.Sound != -1 && !InRange(e.Sound, sounds_)) {
            Add(where + ".Sound: " + std::to_string(e.Sound) + " is not a sound index (" + std::to_string(sounds_) +
                " sounds; -1 for none)");
        }
        // CharacterTexture matters only when a picture tween is present, so an event without one
        // may hold any value there.
        const bool tweens = e.imgMove || e.imgScale || e.imgAlpha;
        if (tweens && !InRange(e.CharacterTexture, characters_)) {
            Add(where + ".CharacterTexture: " + std::to_string(e.CharacterTexture) + " is not a character (" +
                std::to_string(characters_) + " characters)");
        }
        Tween(e.imgMove, 6, where + ".imgMove");
        Tween(e.imgScale, 4, where + ".imgScale");
        Tween(e.imgAlpha, 4, where + ".imgAlpha");
        if (e.Options) {
            for (std::size_t o = 0; o < e.Options->size(); ++o) {
                const Option& option = (*e.Options)[o];
                // A choice may lead to no events of its own; that is no problem to report.
                if (!option.TargetEvent) continue;
                const std::string at = where + ".Options[" + std::to_string(o) + "].TargetEvent";
                for (std::size_t i = 0; i < option.TargetEvent->size(); ++i) {
                    // Events inside a choice pass false even at index 0, so they may run on a
                    // timer, offer further choices, and have their sound and tweens checked.
                    CheckEvent((*option.TargetEvent)[i], at + "[" + std::to_string(i) + "]", false);
                }
            }
        }
    }

    void Add(std::string problem) { problems_.push_back(std::move(problem)); }
    // Empties the checker, so call it last.
    std::vector<std::string> Take() { return std::move(problems_); }

private:
    static bool InRange(int value, std::size_t size) { return value >= 0 && static_cast<std::size_t>(value) < size; }

    // The ease is the last of the required numbers: index 5 for a length of 6, index 3 for a
    // length of 4. Numbers beyond the required length are ignored.
    void Tween(const std::optional<std::vector<int>>& values, std::size_t length, const std::string& where) {
        if (!values) return;
        if (values->size() < length) {
            Add(where + ": needs " + std::to_string(length) + " numbers, has " + std::to_string(values->size()));
            // The ease index does not exist in a short array, so stop before reading it.
            return;
        }
        const int ease = (*values)[length - 1];
        if (!InRange(ease, kEaseCount)) Add(where + ": ease " + std::to_string(ease) + " is not 0 to 3");
    }

    std::size_t sounds_;
    std::size_t characters_;
    std::vector<std::string> problems_;
};

}  // namespace

std::string ThreadPath(std::string_view plotFilePath) { return "Languages/zh_hans/" + std::string(plotFilePath); }

engine::Result<Thread> ParseThread(std::string_view text, std::string_view sourceName) {
    engine::Result<nlohmann::json> document = engine::ParseJsonText(text, sourceName);
    if (!document) return engine::Error{document.error()};
    // Must come before FromJsonValue, whose reading follows the nesting of the document.
    if (NestingDepth(*document, kMaxThreadNesting) > kMaxThreadNesting) {
        return engine::Error{std::string(sourceName) + ": nested deeper than " + std::to_string(kMaxThreadNesting) +
                             " levels"};
    }
    return engine::FromJsonValue<Thread>(*document, sourceName);
}

std::vector<std::string> ValidateThread(const Thread& thread) {
    Checker check(thread);
    if (!thread.Sounds) check.Add("Sounds: missing (may be empty)");
    if (!thread.Characters) check.Add("Characters: missing (may be empty)");
    if (thread.Characters) {
        for (std::size_t c = 0; c < thread.Characters->size(); ++c) {
            if ((*thread.Characters)[c].Emotions.empty()) {
                check.Add("Characters[" + std::to_string(c) + "].Emotions: needs at least one picture");
            }
        }
    }
    if (thread.Curtains.empty()) check.Add("Curtains: needs at least one curtain");
    for (std::size_t c = 0; c < thread.Curtains.size(); ++c) {
        const Curtain& curtain = thread.Curtains[c];
        const std::string where = "Curtains[" + std::to_string(c) + "]";
        if (!curtain.Background) check.Add(where + ".Background: missing (\"\" for the default background)");
        if (!curtain.Video) check.Add(where + ".Video: missing (\"\" for no video)");
        if (!curtain.Music) check.Add(where + ".Music: missing (\"\" for silence)");
        if (curtain.Events.empty()) check.Add(where + ".Events: needs at least one event");
        for (std::size_t e = 0; e < curtain.Events.size(); ++e) {
            // Only index 0 of each curtain gets the stricter rules for a first event.
            check.CheckEvent(curtain.Events[e], where + ".Events[" + std::to_string(e) + "]", e == 0);
        }
    }
    return check.Take();
}

}  // namespace Tovarin::Dialogue
