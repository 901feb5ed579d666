/*
 * Converts plain structs to JSON text and back through the fields listed in TOVARIN_RECORD, and
 * fixes the exact text, the values and the error messages. Note, Chart and Song nest in one
 * another, so a single parse passes through optional fields, arrays and inner records, and errors
 * have a path to report. Widths and Floats probe numeric limits, where a careless conversion would
 * change a value without notice. Reading starts from the defaults of the struct and overwrites
 * what the text provides. Most comparisons use the records' defaulted equality.
 */
#include "engine/storage/JsonRecord.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {
namespace {

// The innermost record. Its optional label lets the tests tell an absent value from an empty
// string.
struct Note {
    float hitTime = 0;
    int lane = 0;
    std::optional<std::string> label;
    TOVARIN_RECORD(Note, hitTime, lane, label)
    bool operator==(const Note&) const = default;
};

struct Chart {
    std::string name;
    // The default differs from zero so that a key left out of the text can be told from one read
    // as 0.
    int level = 1;
    std::vector<Note> notesLeft;
    std::vector<Note> notesRight;
    bool hidden = false;
    TOVARIN_RECORD(Chart, name, level, notesLeft, notesRight, hidden)
    bool operator==(const Chart&) const = default;
};

struct Song {
    std::string title = "untitled";
    std::optional<std::string> subtitle;
    double bpm = 120;
    std::vector<Chart> charts;
    // Values are given in declaration order: name, level, left notes, right notes, hidden. They
    // differ from Chart's own defaults, which shows whose defaults survive a partial read.
    Chart preview{"preview", 3, {}, {}, true};
    std::vector<std::optional<int>> offsets;
    TOVARIN_RECORD(Song, title, subtitle, bpm, charts, preview, offsets)
    bool operator==(const Song&) const = default;
};

// A field may carry the type's own name; irregular names are written letter for letter.
struct Score {
    // Inside the struct this member hides the type's name, so the macro has to cope with a field
    // and a record called the same.
    int Score = 0;
    float Acc = 0;
    std::vector<int> Marks;
    TOVARIN_RECORD(Score, Score, Acc, Marks)
};

// The macro lists the fields in another order than they are declared. Brace initialisation follows
// the declaration, the JSON follows the list, and the test relies on that difference.
struct Irregular {
    bool _flag = false;
    long long HTTPCode = 0;
    std::string snake_And_Camel;
    TOVARIN_RECORD(Irregular, snake_And_Camel, HTTPCode, _flag)
};

TEST(JsonRecord, WritesFieldNamesLetterForLetterInListedOrder) {
    Score score;
    score.Score = 987;
    score.Acc = 0.1f;
    score.Marks = {3, -1};
    // The float is written with the shortest digits that identify it as a float; widened to double
    // first, it would print as 0.10000000149011612.
    EXPECT_EQ(ToJson(score), R"({"Score":987,"Acc":0.1,"Marks":[3,-1]})");
    EXPECT_EQ(ToJson(Irregular{true, 404, "x"}), R"({"snake_And_Camel":"x","HTTPCode":404,"_flag":true})");
    EXPECT_EQ(ToJson(score, JsonStyle::Pretty), "{\n  \"Score\": 987,\n  \"Acc\": 0.1,\n  \"Marks\": [\n    3,\n    -1\n  ]\n}");
}

TEST(JsonRecord, NestedRecordsRoundTripAndAbsentOptionalsStayAbsent) {
    Song song;
    song.title = "Drift";
    song.bpm = 174.5;
    // The two notes on the left have a label and no label, the one on the right has an empty
    // label, so the three states go through the same round trip.
    song.charts = {Chart{"Easy", 2, {Note{0.5f, 1, "start"}, Note{1.25f, 2, std::nullopt}}, {Note{2, 0, ""}}, false},
                   Chart{"Hard", 9, {}, {}, true}};
    // An absent value inside an array is written as null. Leaving it out, as is done for fields,
    // would shift the elements after it.
    song.offsets = {4, std::nullopt};

    const std::string text = ToJson(song);
    EXPECT_EQ(text.find("subtitle"), std::string::npos) << "nullopt must be omitted: " << text;
    EXPECT_NE(text.find(R"("label":"")"), std::string::npos) << "an empty string is not absence: " << text;
    EXPECT_NE(text.find(R"("offsets":[4,null])"), std::string::npos) << text;
    Result<Song> back = ParseRecord<Song>(text, "song.json");
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(*back, song);
    EXPECT_FALSE(back->charts[0].notesLeft[1].label.has_value());
    EXPECT_EQ(back->charts[0].notesRight[0].label, std::optional<std::string>(""));

    // The optional now holds an empty string, so the key must appear in the text and come back as
    // a value.
    song.subtitle = "";
    Result<Song> withSubtitle = ParseRecord<Song>(ToJson(song, JsonStyle::Pretty), "song.json");
    ASSERT_TRUE(withSubtitle.ok()) << withSubtitle.error();
    EXPECT_EQ(withSubtitle->subtitle, std::optional<std::string>(""));
}

TEST(JsonRecord, ReadingKeepsDefaultsForMissingKeysAndIgnoresUnknownOnes) {
    // Covers partial input: an unknown key is skipped with everything nested in it, null clears an
    // optional field, and 4.0 is accepted for an integer because it has no fractional part.
    Result<Song> song = ParseRecord<Song>(R"({
        "bpm": 90,
        "unknown": {"deep": [1, {"x": null}]},
        "subtitle": null,
        "preview": {"level": 4.0, "extra": true},
        "charts": [{"notesLeft": [{"lane": 3}]}]
    })", "song.json");
    ASSERT_TRUE(song.ok()) << song.error();
    EXPECT_EQ(song->title, "untitled");
    EXPECT_EQ(song->bpm, 90.0);
    EXPECT_FALSE(song->subtitle.has_value());
    EXPECT_EQ(song->preview, (Chart{"preview", 4, {}, {}, true})) << "a present nested record keeps its own defaults";
    ASSERT_EQ(song->charts.size(), 1u);
    // A chart created for an array element starts from Chart's defaults, not from those of the
    // preview, hence the empty name and level 1.
    EXPECT_EQ(song->charts[0], (Chart{"", 1, {Note{0, 3, std::nullopt}}, {}, false}));
}

TEST(JsonRecord, ErrorsNameTheSourceAndWhereReadingFailed) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // Type and range errors give the path through fields and indexes; syntax errors give line and
    // column, counted from 1. In the "tru}" case the second line has two spaces, "bpm" in quotes
    // up to column 7, the colon at 8 and t at 10, so the brace that breaks the word is at 13. The
    // value 1e39 fits a double but not a float, while 1e400 fits neither.
    const Case cases[] = {
        {R"({"charts": [{"notesLeft": [{}, {}, {}, {"hitTime": "1.5"}]}]})",
         "song.json: charts[0].notesLeft[3].hitTime: expected a number, got string"},
        {R"({"title": 5})", "song.json: title: expected a string, got number 5"},
        {R"({"charts": [{}, {"level": 2.5}]})", "song.json: charts[1].level: expected an integer, got number 2.5"},
        {R"({"charts": [{"level": 3000000000}]})",
         "song.json: charts[0].level: number 3000000000 is out of range -2147483648..2147483647"},
        {R"({"preview": {"hidden": 1}})", "song.json: preview.hidden: expected a boolean, got number 1"},
        {R"({"charts": {}})", "song.json: charts: expected an array, got object"},
        {R"({"charts": [[]]})", "song.json: charts[0]: expected an object, got array"},
        {R"({"offsets": [1, "2"]})", "song.json: offsets[1]: expected an integer, got string"},
        {R"({"preview": {"notesLeft": [{"hitTime": 1e39}]}})",
         "song.json: preview.notesLeft[0].hitTime: number 1e+39 is out of range for a float"},
        {R"({"subtitle": false})", "song.json: subtitle: expected a string, got boolean false"},
        {R"({"title": null})", "song.json: title: expected a string, got null"},
        {"[1]", "song.json: expected an object, got array"},
        {"{\"title\": \"x\",\n  \"bpm\": tru}", "song.json: line 2, column 13: syntax error"},
        {"", "song.json: line 1, column 1: syntax error while parsing value - unexpected end of input"},
        {"{\"title\": \"x\"} {}", "song.json: line 1, column 16: syntax error"},
        {"{\"title\": \"\xff\"}", "song.json: line 1, column 12: syntax error while parsing value - invalid string"},
        {"{\"bpm\": 1e400}", "song.json: number overflow parsing '1e400'"},
    };
    for (const Case& c : cases) {
        Result<Song> song = ParseRecord<Song>(c.text, "song.json");
        ASSERT_FALSE(song.ok()) << c.text;
        // Just the start is compared, so wording that the JSON parser appends to a syntax error is
        // left open.
        EXPECT_TRUE(song.error().starts_with(c.expected)) << "got:      " << song.error() << "\nexpected: " << c.expected;
    }
}

// The narrowest and the widest integers in both signs, the widths at which a check done in the
// wrong type goes wrong first.
struct Widths {
    std::int8_t i8 = 0;
    std::uint8_t u8 = 0;
    std::int64_t i64 = 0;
    std::uint64_t u64 = 0;
    TOVARIN_RECORD(Widths, i8, u8, i64, u64)
};

TEST(JsonRecord, IntegersAreRangeCheckedAtTheLimitsOfEachWidth) {
    struct Case {
        const char* text;
        bool accepted;
    };
    // Numbers written with a fraction or exponent are accepted when their value is whole and in
    // range, such as 255.0. The limits are not symmetric: -9.223372036854775808e18 is exactly the
    // smallest 64-bit value, while the same number without the sign is one above the largest.
    // Likewise 1.8446744073709552e19 is 2 to the power 64, one too many for u64, whereas 1e19
    // fits.
    const Case cases[] = {
        {R"({"i8": 127, "u8": 255.0})", true},
        {R"({"i8": -128})", true},
        {R"({"i8": 128})", false},
        {R"({"i8": -129.0})", false},
        {R"({"u8": -1})", false},
        {R"({"u8": -0.0})", true},
        {R"({"i64": -9223372036854775808, "u64": 18446744073709551615})", true},
        {R"({"i64": 9223372036854775807})", true},
        {R"({"i64": 9223372036854775808})", false},
        {R"({"i64": -9.223372036854775808e18})", true},
        {R"({"i64": 9.223372036854775808e18})", false},
        {R"({"u64": 1.8446744073709552e19})", false},
        {R"({"u64": 1e19})", true},
        {R"({"i8": 1.5})", false},
        {R"({"i8": true})", false},
    };
    for (const Case& c : cases) {
        Result<Widths> widths = ParseRecord<Widths>(c.text, "widths.json");
        EXPECT_EQ(widths.ok(), c.accepted) << c.text << " -> " << widths.error();
    }
    // The table above checks acceptance alone; here the values are compared, since a detour
    // through double would round the 64-bit ones.
    Result<Widths> limits = ParseRecord<Widths>(R"({"i8": -128, "u8": 255, "i64": -9223372036854775808,
                                                     "u64": 18446744073709551615})", "widths.json");
    ASSERT_TRUE(limits.ok());
    EXPECT_EQ(limits->i8, -128);
    EXPECT_EQ(limits->u8, 255);
    EXPECT_EQ(limits->i64, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(limits->u64, std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(ToJson(*limits), R"({"i8":-128,"u8":255,"i64":-9223372036854775808,"u64":18446744073709551615})");
}

struct Floats {
    float f = 0;
    double d = 0;
    TOVARIN_RECORD(Floats, f, d)
};

TEST(JsonRecord, FloatsRoundTripBitForBitInShortestForm) {
    // 7.038531e-26 is one of the two floats whose shortest text, read as a double and then
    // narrowed, lands on the neighbouring float.
    const float values[] = {0.1f, 1.0f / 3.0f, -0.0f, FLT_MAX, -FLT_MAX, FLT_MIN, std::numeric_limits<float>::denorm_min(),
                            16777216.0f, 123456.789f, 1e-30f, 7.0e22f, std::bit_cast<float>(0x15ae43fdu),
                            std::bit_cast<float>(0x95ae43fdu)};
    for (float value : values) {
        // Dividing by three in double yields a value that usually needs more digits than a float
        // can supply, so both precisions are tested in one record.
        Floats record{value, static_cast<double>(value) / 3.0};
        const std::string text = ToJson(record);
        Result<Floats> back = ParseRecord<Floats>(text, "floats.json");
        ASSERT_TRUE(back.ok()) << back.error();
        // The bytes are compared because == treats 0.0 and -0.0 as equal and would miss a lost
        // sign.
        EXPECT_EQ(std::memcmp(&back->f, &value, sizeof value), 0) << text;
        EXPECT_EQ(back->d, record.d) << text;
    }
    EXPECT_EQ(ToJson(Floats{0.1f, 0.1}), R"({"f":0.1,"d":0.1})");
    EXPECT_TRUE(ParseRecord<Floats>(R"({"f": 3.4028235e38, "d": 5})", "floats.json").ok())
        << "FLT_MAX as printed must read back";
    // This lies more than half a step above FLT_MAX and would round to infinity, while
    // 3.4028235e38 above rounds to FLT_MAX itself.
    EXPECT_FALSE(ParseRecord<Floats>(R"({"f": 3.4028236e38})", "floats.json").ok());
}

TEST(JsonRecord, ValuesJsonCannotHoldAreWrittenSafelyAndReported) {
    LogCapture log;
    const std::string text = ToJson(Floats{std::numeric_limits<float>::infinity(), std::nan("")});
    // JSON has no notation for infinity or NaN, so null takes their place and the text stays
    // parseable.
    EXPECT_EQ(text, R"({"f":null,"d":null})");
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_TRUE(log.Contains("JSON record field f holds an infinity")) << log.Text();
    // The replacement does not read back: null is accepted for optional fields, but f is a plain
    // number.
    Result<Floats> back = ParseRecord<Floats>(text, "floats.json");
    ASSERT_FALSE(back.ok());
    EXPECT_EQ(back.error(), "floats.json: f: expected a number, got null");

    Chart chart;
    // A lone 0xff byte cannot occur in UTF-8, so copying it through would produce text that the
    // parser rejects.
    chart.name = "bad \xff byte";
    const std::string written = ToJson(chart);
    EXPECT_TRUE(log.Contains("JSON record field name holds invalid UTF-8")) << log.Text();
    Result<Chart> read = ParseRecord<Chart>(written, "chart.json");
    ASSERT_TRUE(read.ok()) << read.error();
    // The three bytes are the UTF-8 form of U+FFFD, the replacement character, which stands in for
    // the invalid byte while the rest of the name is kept.
    EXPECT_EQ(read->name, "bad \xEF\xBF\xBD byte");
}

TEST(JsonRecord, ArraysOfRecordsAndEmbeddedValues) {
    const std::vector<Note> notes = {Note{1, 2, "a"}, Note{3, 4, std::nullopt}};
    // A vector of records is written as a top-level array, which needs ParseRecords because
    // ParseRecord expects an object.
    Result<std::vector<Note>> back = ParseRecords<Note>(ToJson(notes), "notes.json");
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(*back, notes);
    Result<std::vector<Note>> bad = ParseRecords<Note>(R"([{"lane": 1}, {"lane": "x"}])", "notes.json");
    ASSERT_FALSE(bad.ok());
    // With an array at the top there is no field name to begin with, so the path starts at the
    // index of the second element.
    EXPECT_EQ(bad.error(), "notes.json: [1].lane: expected an integer, got string");

    // A record inside a document the caller builds and reads itself.
    nlohmann::ordered_json document = {{"version", 2}, {"note", ToJsonValue(notes[0])}};
    // No file is read here: the second argument is the source name put in front of error messages,
    // so a caller can say which part of a document was wrong.
    Result<Note> note = FromJsonValue<Note>(document["note"], "save.json#note");
    ASSERT_TRUE(note.ok()) << note.error();
    EXPECT_EQ(*note, notes[0]);
}

}  // namespace
}  // namespace engine
