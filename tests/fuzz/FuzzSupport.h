#pragma once
// Shared pieces of the game's libFuzzer programs: a silent log, the input as text, and the
// round-trip property every record reader must have (whatever parses writes out as JSON that
// parses again and writes out identically).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/storage/JsonRecord.h"

namespace tovarin::fuzz {

inline std::string_view Input(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    return {reinterpret_cast<const char*>(data), size};
}

[[noreturn]] inline void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s\n%s\n", what, detail.c_str());
    std::abort();
}

inline void Check(bool condition, const char* what, const std::string& detail = {}) {
    if (!condition) Fail(what, detail);
}

template <class T>
void CheckRoundTrip(const T& value) {
    const std::string first = engine::ToJson(value);
    const engine::Result<T> again = engine::ParseJson<T>(first, "fuzz-roundtrip");
    if (!again.ok()) Fail("written JSON does not parse", again.error() + "\n" + first);
    const std::string second = engine::ToJson(*again);
    if (first != second) Fail("round trip changed the JSON", first + "\n" + second);
}

}  // namespace tovarin::fuzz
