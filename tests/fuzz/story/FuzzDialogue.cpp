// Dialogue thread files. Besides crashes it checks that a thread the check accepts can be
// played through, every index it uses found, the way the dialogue player uses them.

#include <array>

#include "fuzz/FuzzSupport.h"
#include "story/ThreadFile.h"

namespace {

using namespace Tovarin::Dialogue;

// value() and at() throw when a value is absent or an index is out of range, so a thread that
// ValidateThread accepts but that cannot be played ends the run with an uncaught exception. Events
// inserted by an option are walked by the same rules, with first false, so their sounds and
// animations are read too.
void Walk(const Thread& thread, const Event& e, bool first) {
    (void)e.CharacterName.value();
    if (!e.Title) (void)e.Content.value();
    if (first) return;
    // -1 stands for no sound. Another negative number turns into a huge index in the cast, which
    // at() refuses.
    if (e.Sound != -1) (void)thread.Sounds.value().at(static_cast<std::size_t>(e.Sound));
    static constexpr std::array<int, 4> kEases{0, 1, 2, 3};
    // The last number of a list picks one of four eases, so a list of 6 is read at index 5 and
    // must hold 0 to 3 there. The character index is read only when a list is present.
    const auto tween = [&](const std::optional<std::vector<int>>& values, std::size_t length) {
        if (!values) return;
        (void)thread.Characters.value().at(static_cast<std::size_t>(e.CharacterTexture)).Emotions.at(0);
        (void)kEases.at(static_cast<std::size_t>(values->at(length - 1)));
    };
    tween(e.imgMove, 6);
    tween(e.imgScale, 4);
    tween(e.imgAlpha, 4);
    if (e.Options) {
        for (const Option& o : *e.Options) {
            if (o.TargetEvent) {
                for (const Event& inserted : *o.TargetEvent) Walk(thread, inserted, false);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tovarin::fuzz;
    auto thread = ParseThread(Input(data, size), "thread");
    if (!thread) return 0;
    CheckRoundTrip(*thread);
    if (!ValidateThread(*thread).empty()) return 0;
    (void)thread->Curtains.at(0);
    for (const Curtain& curtain : thread->Curtains) {
        (void)(curtain.Background.value().size() + curtain.Video.value().size() + curtain.Music.value().size());
        for (std::size_t i = 0; i < curtain.Events.size(); ++i) Walk(*thread, curtain.Events.at(i), i == 0);
        (void)curtain.Events.at(0);
    }
    return 0;
}
