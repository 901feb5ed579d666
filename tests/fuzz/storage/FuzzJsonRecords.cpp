// Feeds arbitrary bytes to ParseRecord / ParseRecords on nested records using every supported
// field type. Besides crashes and sanitizer reports it checks one property: whatever parses
// writes out as JSON that parses again and writes out identically.

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/storage/JsonRecord.h"

namespace {

// The innermost record. A field has to be listed in TOVARIN_RECORD as well as declared to take
// part in the test.
struct Note {
    float hitTime = 0;
    std::int8_t lane = 0;
    std::optional<std::string> label;
    std::vector<bool> flags;
    TOVARIN_RECORD(Note, hitTime, lane, label, flags)
};

// Holds Note both in a list and as an optional single record.
struct Chart {
    std::string name;
    int level = 1;
    std::uint64_t hash = 0;
    std::vector<Note> notesLeft;
    std::optional<Note> first;
    bool hidden = false;
    TOVARIN_RECORD(Chart, name, level, hash, notesLeft, first, hidden)
};

// The outermost record, nesting Chart and Note below it, with lists of optionals and lists of
// lists.
struct Song {
    std::string title;
    double bpm = 120;
    std::int64_t offset = 0;
    std::vector<Chart> charts;
    std::vector<std::optional<unsigned>> marks;
    std::vector<std::vector<float>> curves;
    Chart preview;
    TOVARIN_RECORD(Song, title, bpm, offset, charts, marks, curves, preview)
};

// Compares the two written texts, not the values, so the records need no equality operator. The
// input itself is not compared, since its spacing or field order may differ from what is written.
template <class T>
void CheckRoundTrip(const engine::Result<T>& parsed) {
    // Rejecting the input is fine; only accepted input has to survive the round trip.
    if (!parsed.ok()) return;
    const std::string first = engine::ToJson(*parsed);
    const engine::Result<T> again = engine::ParseJson<T>(first, "fuzz-roundtrip");
    if (!again.ok()) {
        std::fprintf(stderr, "written JSON does not parse: %s\n%s\n", again.error().c_str(), first.c_str());
        std::abort();
    }
    const std::string second = engine::ToJson(*again);
    if (first != second) {
        std::fprintf(stderr, "round trip changed the JSON:\n%s\n%s\n", first.c_str(), second.c_str());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A local static runs its initialiser once, on the first input, so the sink that swallows log
    // messages is installed a single time for the whole run.
    static const bool quiet = [] {
        engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    // A view, as the fuzzer's bytes have no terminating zero and may contain zeros.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The same bytes are tried as one Song and as a list of Charts, independently of each other.
    CheckRoundTrip(engine::ParseRecord<Song>(text, "fuzz"));
    CheckRoundTrip(engine::ParseRecords<Chart>(text, "fuzz"));
    return 0;
}
