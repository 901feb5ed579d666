#pragma once
// Shows `Berry` only for song 9 before 4 April: at start it takes the present local date and
// time as `now` and 4 April 00:00 of that year as `april4th`; every frame `Berry` is shown
// exactly when StaticThings::chosenSongID is 9 and `now` is earlier than `april4th`. `now` is
// not taken again while the component lives.

#include <chrono>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

class illusory : public engine::Component {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    engine::Handle<engine::GameObject> Berry;  ///< set in the scene
    /// Where `now` comes from (the system clock; tests set a date).
    std::function<TimePoint()> clock = [] { return std::chrono::system_clock::now(); };

    void Start() override;
    void Update() override;

    /// 4 April 00:00, local time, of the year of `t`.
    [[nodiscard]] static TimePoint April4thOf(TimePoint t);

private:
    TimePoint now;
    TimePoint april4th;
};
