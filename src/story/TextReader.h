#pragma once
// The chart's timed messages: when the play screen starts, the reader loads the timeline
// "Charts/" + StaticThings::choosedChart + "/Text" and the message texts in the player's
// language; each frame it shows the next message as a toast once the play stopwatch has run
// strictly longer than its time. A chart without a timeline has no reader: it removes itself.
//
// Only the first message of the list is ever tested, and at most one is shown per frame: two
// messages of the same time show on consecutive frames, and an entry listed before an
// earlier-timed one holds that one back. While play is paused the stopwatch stands still, so
// nothing becomes due.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Template.h"
#include "engine/storage/JsonRecord.h"

class StopwatchTimer;

struct MessageEvent {
    int id = 0;        ///< index of the message's text in the message text file
    int time = 0;      ///< seconds on the play stopwatch after which it is shown
    int duration = 0;  ///< seconds it stays on screen

    TOVARIN_RECORD(MessageEvent, id, time, duration)
};

/// The timeline document "Charts/<chart>/Text".
struct TextRoot {
    std::string File;                    ///< text file "Languages/<language>/Charts/" + File
    std::vector<MessageEvent> Messages;  ///< in ascending order of time

    TOVARIN_RECORD(TextRoot, File, Messages)
};

class TextReader : public engine::Component {
public:
    /// The play stopwatch holder on the same object.
    StopwatchTimer* sw = nullptr;
    /// The loaded timeline.
    std::optional<TextRoot> tr;
    /// The messages not yet shown: the timeline's own list, consumed from the front.
    std::vector<MessageEvent>* ME = nullptr;
    /// The message texts, by id.
    std::vector<std::string> Messages;
    /// The toast template "Notes/Tips".
    std::shared_ptr<const engine::Template> Tips;
    /// True once a timeline was loaded.
    bool ifLoad = false;

    /// "Charts/" + chart + "/Text".
    static std::string TimelinePath(const std::string& chart);

    void Start() override;
    void Update() override;

    /// Shows `str` as a toast for `time` seconds.
    void SendMessage(std::string str, float time);
    engine::Coroutine MSGStopTime(std::string str, float time);
};
