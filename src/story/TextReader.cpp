/*
 * Shows a chart's timed messages: Start loads the timeline and the texts in the profile's
 * language, and Update shows each message as a toast once the stopwatch has passed its time. ME
 * serves as a queue whose entries are erased as they are handled. Only its front is examined, so
 * the timeline has to be in ascending order of time.
 */
#include "story/TextReader.h"

#include "chart/StopwatchTimer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/storage/ContentStore.h"
#include "state/LanguageRecords.h"
#include "state/StaticThings.h"
#include "state/Toast.h"

std::string TextReader::TimelinePath(const std::string& chart) { return "Charts/" + chart + "/Text"; }

void TextReader::Start() {
    const std::string path = TimelinePath(StaticThings::choosedChart);
    // A chart without a timeline is the usual case: no warning, no reader.
    engine::ContentStore* store = engine::ContentStore::Current();
    std::optional<engine::ResolvedAsset> asset = store ? store->Resolve(path) : std::nullopt;
    std::optional<std::string> text;
    if (asset) {
        if (auto read = asset->ReadText()) text = std::move(*read);
        else engine::Log::Error(read.error());
    }
    if (!text) scene().Destroy(*this);
    sw = gameObject().GetComponent<StopwatchTimer>();
    Tips = LoadTipsTemplate();
    // ifLoad is not set on this path, so Update does nothing if it is still called.
    if (!text) return;

    auto parsed = engine::ParseRecord<TextRoot>(*text, path);
    if (!parsed) {
        engine::Log::Error("chart messages not shown: " + parsed.error());
        scene().Destroy(*this);
        return;
    }
    ifLoad = true;
    tr = std::move(*parsed);
    // Points into tr, so it is taken only after the parsed value has been moved there.
    ME = &tr->Messages;

    const std::string textsPath = "Languages/" + StaticThings::profile.Language + "/Charts/" + tr->File;
    std::optional<std::string> texts = engine::Resources::LoadText(textsPath);
    if (!texts) {
        engine::Log::Error("chart messages: no message texts \"" + textsPath + "\"");
        return;
    }
    if (auto strings = Tovarin::Language::ReadStringClass(*texts, textsPath)) Messages = std::move(strings->strings);
    else engine::Log::Error("chart messages: " + strings.error());
}

void TextReader::Update() {
    if (!ifLoad || !ME || ME->empty() || !sw) return;
    // A copy, because the entry is erased before its id and duration are used. One entry is
    // handled per call, so two messages with the same time start a frame apart.
    const MessageEvent m = ME->front();
    // Whole seconds against milliseconds: time 3 is due once more than 3000 ms have elapsed.
    // Widening before the multiplication keeps large times from overflowing.
    if (sw->stopwatch.ElapsedMilliseconds() <= static_cast<std::int64_t>(m.time) * 1000) return;
    ME->erase(ME->begin());
    // A message id outside the text file would show nothing useful: log it once and skip it.
    if (m.id < 0 || static_cast<std::size_t>(m.id) >= Messages.size()) {
        engine::Log::WarningOnce("TextReader.id." + std::to_string(m.id),
                                 "chart messages: no text for message id " + std::to_string(m.id));
        return;
    }
    SendMessage(Messages[static_cast<std::size_t>(m.id)], static_cast<float>(m.duration));
}

void TextReader::SendMessage(std::string str, float time) { StartCoroutine(MSGStopTime(std::move(str), time)); }

// Not a coroutine body itself: it passes on the one ShowToast creates, which StartCoroutine then
// runs.
engine::Coroutine TextReader::MSGStopTime(std::string str, float time) {
    return ShowToast(scene(), Tips, std::move(str), time);
}
