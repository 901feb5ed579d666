// The play screen's chart-error line: each kind of message the loader gives (its own and the
// chart check's, produced here by the real check) said in Chinese, with the file, the place in
// the chart and the numbers kept as data.

#include <gtest/gtest.h>

#include <string>

#include "chart/ChartCheck.h"
#include "scenes/ChartErrorText.h"

namespace {

using tovarin::scenes::ChartErrorLine;
using tovarin::scenes::FailedChart;

constexpr const char* kChart = "Charts/Demo/Ultra";
constexpr const char* kMusic = "Charts/Demo/audio";
const FailedChart kFailed{.chartPath = kChart, .musicPath = kMusic, .folder = "Demo", .difficulty = 2};

/// The chart check's message for `text`.
std::string CheckMessage(const std::string& text) {
    auto parsed = tovarin::ParseChart(text, kChart);
    EXPECT_FALSE(parsed.ok()) << text;
    return parsed ? std::string() : parsed.error();
}

std::string Triangle(const std::string& notesLeft) {
    return R"({"notesLeft":)" + notesLeft + R"(,"notesRight":[],"notesDown":[],"trNotes":[],"events":[]})";
}

/// The line without the data it names: what is left is the interface's own words.
std::string Words(std::string line, std::initializer_list<std::string> data) {
    for (const std::string& d : data)
        for (std::size_t at; !d.empty() && (at = line.find(d)) != std::string::npos;) line.erase(at, d.size());
    return line;
}

TEST(ChartErrorText, EachProblemIsSaidInChineseWithItsFileAndPlaceAsData) {
    struct Case {
        std::string message;
        std::string line;   // the whole line expected
        std::string place;  // the data beside the file
    };
    const Case cases[] = {
        {std::string(kChart) + ": the chart file is missing", "找不到谱面文件\n文件：Charts/Demo/Ultra", ""},
        {std::string(kMusic) + ": the music clip is missing or cannot be decoded",
         "找不到曲目的音乐，或无法解码\n文件：Charts/Demo/audio", ""},
        {std::string(kMusic) + ": the music clip is empty", "曲目的音乐是空的\n文件：Charts/Demo/audio", ""},
        {CheckMessage("{\"charts\": ["), "谱面不是有效的 JSON：第 1 行第 13 列\n文件：Charts/Demo/Ultra", ""},
        {CheckMessage(R"({"charts": []})"), "谱面缺少 timingPoints\n文件：Charts/Demo/Ultra", "timingPoints"},
        {CheckMessage(R"({"charts": [{"notesLeft": []}], "timingPoints": []})"),
         "谱面缺少 charts[0].notesRight\n文件：Charts/Demo/Ultra", "charts[0].notesRight"},
        {CheckMessage(R"({"charts": [)" + Triangle(R"([{"hitTime": "soon"}])") + R"(], "timingPoints": []})"),
         "charts[0].notesLeft[0].hitTime 的类型不对\n文件：Charts/Demo/Ultra", "charts[0].notesLeft[0].hitTime"},
        {CheckMessage(R"({"charts": [)" + Triangle(R"([{"hitTime": 5, "noteType": "Tap"}])") + R"(], "timingPoints": []})"),
         "charts[0].notesLeft[0].hitTime 早于最早的速度段（10 ms）\n文件：Charts/Demo/Ultra", "charts[0].notesLeft[0].hitTime"},
    };
    for (const Case& c : cases) {
        const std::string line = ChartErrorLine(c.message, kFailed);
        EXPECT_EQ(line, c.line) << c.message;
        const std::string words = Words(line, {kChart, kMusic, c.place, "JSON", "ms"});
        EXPECT_EQ(words.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"), std::string::npos)
            << "English beside the data: " << line;
    }

    // Too many tempo lines: the place and the limit are kept.
    const std::string tempo = ChartErrorLine(
        CheckMessage(R"({"charts": [)" + Triangle(R"([{"hitTime": 1000, "noteType": "Tap"}])") +
                     R"(], "timingPoints": [{"bpm": 120, "beat": 0, "time": 20}]})"),
        kFailed);
    EXPECT_EQ(tempo.rfind("timingPoints[0] 需要的节拍线超过上限（", 0), 0u) << tempo;

    // A difficulty without a chart file names the song and the difficulty.
    EXPECT_EQ(ChartErrorLine("chart \"Demo\": difficulty 7 has no chart file (0 to 4)", {.musicPath = kMusic, .folder = "Demo", .difficulty = 7}),
              "这首曲目没有这个难度的谱面\n曲目：Demo  难度：7");
}

}  // namespace
