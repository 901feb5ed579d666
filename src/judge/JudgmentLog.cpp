/*
 * Keeps both kinds of listeners in one list, told apart by a flag, and calls them in the order
 * they were added. Listeners may add or remove listeners while being called: additions wait in a
 * second list and removals only empty their slot, until the outermost dispatch ends and tidies up.
 * The counters in JudgmentLog change at once in either case.
 */
#include "judge/JudgmentLog.h"

#include <algorithm>
#include <utility>

namespace {

struct Slot {
    JudgmentLog::ListenerId id;
    JudgmentLog::Listener listener;  // empty once removed during a dispatch
    bool heads;                      // hears hold heads, not judgments
};

std::vector<Slot>& Slots() {
    static std::vector<Slot> slots;
    return slots;
}
// Listeners added during a dispatch: kept apart so the list being walked never reallocates.
std::vector<Slot>& Added() {
    static std::vector<Slot> added;
    return added;
}
JudgmentLog::ListenerId g_nextId = 1;
// A depth, not a flag: a listener may itself record an entry, and the list must stay put until the
// outer walk is over too.
int g_dispatching = 0;

}  // namespace

std::string_view JudgmentName(Judgment judgment) {
    switch (judgment) {
        case Judgment::PurePerfect: return "purePerfect";
        case Judgment::Perfect: return "perfect";
        case Judgment::Good: return "good";
        case Judgment::Bad: return "bad";
        case Judgment::Miss: break;
    }
    return "miss";
}

JudgmentLog::ListenerId JudgmentLog::AddListener(Listener listener) { return Add(std::move(listener), false); }

JudgmentLog::ListenerId JudgmentLog::AddHoldHeadListener(Listener listener) { return Add(std::move(listener), true); }

JudgmentLog::ListenerId JudgmentLog::Add(Listener listener, bool heads) {
    const ListenerId id = g_nextId++;
    (g_dispatching > 0 ? Added() : Slots()).push_back(Slot{id, std::move(listener), heads});
    ++(heads ? headListenerCount_ : listenerCount_);
    return id;
}

void JudgmentLog::RemoveListener(ListenerId id) {
    auto& slots = Slots();
    // An emptied slot keeps its id until the tidying, so the listener test stops a second removal
    // from lowering the counter twice.
    const auto matches = [id](const Slot& s) { return s.id == id && s.listener; };
    auto& added = Added();
    // No dispatch walks the waiting list, so a listener removed before it joined can be erased
    // right away.
    if (const auto a = std::find_if(added.begin(), added.end(), matches); a != added.end()) {
        --(a->heads ? headListenerCount_ : listenerCount_);
        added.erase(a);
        return;
    }
    const auto it = std::find_if(slots.begin(), slots.end(), matches);
    if (it == slots.end()) return;
    --(it->heads ? headListenerCount_ : listenerCount_);
    if (g_dispatching > 0) {
        it->listener = nullptr;  // the dispatch loop still walks the list; compacted afterwards
    } else {
        slots.erase(it);
    }
}

void JudgmentLog::Dispatch(const JudgmentEntry& entry, bool heads) {
    auto& slots = Slots();
    ++g_dispatching;
    // Listeners added during the dispatch hear from the next entry on.
    const std::size_t n = slots.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (slots[i].listener && slots[i].heads == heads) slots[i].listener(entry);
    }
    if (--g_dispatching == 0) {
        // Emptied slots go first, then the waiting listeners join at the end, which keeps the
        // order of adding.
        std::erase_if(slots, [](const Slot& s) { return !s.listener; });
        for (Slot& s : Added()) slots.push_back(std::move(s));
        Added().clear();
    }
}

JudgmentRecorder::JudgmentRecorder(std::size_t reserve) {
    entries_.reserve(reserve);
    // The listener holds `this`, so the recorder has to stay at one address until its destructor
    // removes it.
    id_ = JudgmentLog::AddListener([this](const JudgmentEntry& e) { entries_.push_back(e); });
}

JudgmentRecorder::~JudgmentRecorder() { JudgmentLog::RemoveListener(id_); }
