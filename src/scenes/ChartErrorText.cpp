#include "scenes/ChartErrorText.h"

#include <array>

namespace tovarin::scenes {
namespace {

bool Has(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

/// The text between the first `open` at or after `from` and the next `close`; empty without one.
std::string_view Between(std::string_view text, std::string_view open, std::string_view close, std::size_t from = 0) {
    const std::size_t a = text.find(open, from);
    if (a == std::string_view::npos) return {};
    const std::size_t b = text.find(close, a + open.size());
    return b == std::string_view::npos ? std::string_view{} : text.substr(a + open.size(), b - a - open.size());
}

/// The leading key path of a problem ("charts[0].notesLeft[3].hitTime 5 lies ..."), or empty
/// when the problem does not start with one.
std::string_view LeadingPlace(std::string_view problem) {
    const std::size_t end = problem.find_first_of(" :");
    const std::string_view place = problem.substr(0, end);
    for (std::string_view root : {"charts", "timingPoints", "CanPause"})
        if (place.starts_with(root)) return place;
    return {};
}

/// The chart's content problem in Chinese, with its place.
std::string ContentProblem(std::string_view problem) {
    if (problem.starts_with("line ")) {
        // "line 2, column 7: <detail>"
        const std::string_view line = Between(problem, "line ", ",");
        const std::string_view column = Between(problem, "column ", ":");
        return "谱面不是有效的 JSON：第 " + std::string(line) + " 行第 " + std::string(column) + " 列";
    }
    const std::string_view place = LeadingPlace(problem);
    if (Has(problem, "lies before the earliest speed segment")) {
        // The earliest segment's time is the last parenthesis: "(10 ms)".
        const std::size_t open = problem.rfind('(');
        const std::string_view earliest = open == std::string_view::npos ? std::string_view{} : Between(problem, "(", ")", open);
        return std::string(place) + " 早于最早的速度段" + (earliest.empty() ? "" : "（" + std::string(earliest) + "）");
    }
    if (Has(problem, "tempo lines")) {
        const std::string_view most = Between(problem, "more than ", " tempo lines");
        return std::string(place) + " 需要的节拍线超过上限（" + std::string(most) + " 条）";
    }
    if (Has(problem, "is missing") || Has(problem, "has no")) {
        // "the key "charts" is missing (...)" or "charts[0] has no "events" array (...)"
        const std::string_view key = Between(problem, "\"", "\"");
        const std::string where = place.empty() ? std::string(key) : std::string(place) + "." + std::string(key);
        return "谱面缺少 " + where;
    }
    if (Has(problem, "expected") || Has(problem, "is not")) return place.empty() ? "谱面的结构不对" : std::string(place) + " 的类型不对";
    return place.empty() ? "谱面的内容有误" : "谱面的内容有误：" + std::string(place);
}

}  // namespace

std::string ChartErrorLine(std::string_view message, const FailedChart& chart) {
    if (chart.chartPath.empty())
        return "这首曲目没有这个难度的谱面\n曲目：" + std::string(chart.folder) + "  难度：" + std::to_string(chart.difficulty);
    const auto inFile = [](std::string what, std::string_view path) { return what + "\n文件：" + std::string(path); };
    const std::string musicLead = std::string(chart.musicPath) + ": ";
    if (message.starts_with(musicLead))
        return inFile(Has(message, "empty") ? "曲目的音乐是空的" : "找不到曲目的音乐，或无法解码", chart.musicPath);
    const std::string chartLead = std::string(chart.chartPath) + ": ";
    if (!message.starts_with(chartLead)) return inFile("这张谱面无法载入", chart.chartPath);
    const std::string_view problem = message.substr(chartLead.size());
    if (problem.starts_with("the chart file is missing")) return inFile("找不到谱面文件", chart.chartPath);
    return inFile(ContentProblem(problem), chart.chartPath);
}

}  // namespace tovarin::scenes
