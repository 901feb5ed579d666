#include "engine/storage/JsonRecord.h"

#include <charconv>
#include <cfloat>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/storage/TextUtil.h"

namespace engine {
namespace {

// Line and column (1-based) of byte offset `offset` in `text`.
std::pair<std::size_t, std::size_t> LineAndColumn(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return {line, offset - lineStart + 1};
}

// Splits nlohmann's "[json.exception.parse_error.101] parse error at line 2, column 7: <what>"
// into its position and <what>; falls back to the byte offset when the text has no position.
std::string SyntaxErrorMessage(std::string_view text, const nlohmann::json::parse_error& error) {
    std::string_view what = error.what();
    std::size_t line = 0;
    std::size_t column = 0;
    const std::size_t at = what.find(" at line ");
    const std::size_t colon = what.find(": ", at == std::string_view::npos ? 0 : at);
    if (at != std::string_view::npos && colon != std::string_view::npos) {
        const std::string_view position = what.substr(at + 9, colon - at - 9);  // "2, column 7"
        const std::size_t comma = position.find(", column ");
        if (comma != std::string_view::npos) {
            std::from_chars(position.data(), position.data() + comma, line);
            const std::string_view columnText = position.substr(comma + 9);
            std::from_chars(columnText.data(), columnText.data() + columnText.size(), column);
        }
    }
    if (line == 0) {
        const auto [l, c] = LineAndColumn(text, error.byte > 0 ? error.byte - 1 : 0);
        line = l;
        column = c;
    }
    std::string_view detail = colon != std::string_view::npos ? what.substr(colon + 2) : what;
    std::string message = "line " + std::to_string(line) + ", column " + std::to_string(std::max<std::size_t>(column, 1)) +
                          ": ";
    // The detail quotes input ("last read: '...'"), which may hold control bytes: escape them.
    const std::string quoted = Quoted(detail);
    message.append(quoted, 1, quoted.size() - 2);
    return message;
}

// "number 2.5", "boolean true", "null", "string", "array", "object".
template <class Json>
std::string DescribeValue(const Json& value) {
    if (value.is_number() || value.is_boolean()) return std::string(value.type_name()) + " " + value.dump();
    return value.type_name();
}

// nlohmann's messages start with "[json.exception.<kind>.<id>] "; the rest is the useful part.
std::string_view WithoutExceptionTag(std::string_view what) {
    if (what.starts_with("[json.exception.")) {
        const std::size_t end = what.find("] ");
        if (end != std::string_view::npos) what.remove_prefix(end + 2);
    }
    return what;
}

}  // namespace

Result<nlohmann::json> ParseJsonText(std::string_view text, std::string_view sourceName,
                                     const nlohmann::json::parser_callback_t& callback) {
    try {
        return nlohmann::json::parse(text.begin(), text.end(), callback);
    } catch (const nlohmann::json::parse_error& error) {
        return Error{std::string(sourceName) + ": " + SyntaxErrorMessage(text, error)};
    } catch (const std::exception& error) {
        return Error{std::string(sourceName) + ": " + std::string(WithoutExceptionTag(error.what()))};
    }
}

namespace records {

std::string FormatPath(const PathStep* step) {
    std::vector<const PathStep*> steps;
    for (; step != nullptr; step = step->parent) steps.push_back(step);
    std::string path;
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        const PathStep& s = **it;
        if (s.key.empty()) {
            path += '[' + std::to_string(s.index) + ']';
        } else {
            if (!path.empty()) path += '.';
            path.append(s.key);
        }
    }
    return path;
}

std::string Describe(const nlohmann::json& value) { return DescribeValue(value); }
std::string Describe(const nlohmann::ordered_json& value) { return DescribeValue(value); }

bool CheckedFloat(double value, float& out) {
    // Values below FLT_MAX + half an ulp round to FLT_MAX; from there on they would round to
    // infinity. FLT_MAX's own shortest text, 3.4028235e38, lies just above FLT_MAX.
    static const double limit = static_cast<double>(FLT_MAX) + std::ldexp(1.0, 103);
    if (!std::isfinite(value) || std::fabs(value) >= limit) return false;
    out = static_cast<float>(value);
    return true;
}

nlohmann::ordered_json FloatToJson(float value, const PathStep* path) {
    if (!std::isfinite(value)) return DoubleToJson(value, path);
    // The shortest text that reads back as this float ("0.1", not 0.10000000149011612),
    // held as the double nearest to that text.
    char buffer[32];
    const auto printed = std::to_chars(buffer, buffer + sizeof buffer, value);
    double nearest = 0;
    std::from_chars(buffer, printed.ptr, nearest);
    // Text -> double -> float rounds twice; for a couple of floats (7.038531e-26) that lands on
    // the neighbouring float. Those are written as the exact double instead (longer text).
    if (static_cast<float>(nearest) != value) nearest = static_cast<double>(value);
    return nlohmann::ordered_json(nearest);
}

nlohmann::ordered_json DoubleToJson(double value, const PathStep* path) {
    if (!std::isfinite(value)) {
        const std::string where = FormatPath(path);
        Log::Warning("JSON record field " + (where.empty() ? std::string("(top level)") : where) + " holds " +
                     (std::isnan(value) ? "NaN" : "an infinity") + ", which JSON cannot hold; written as null");
        return nlohmann::ordered_json(nullptr);
    }
    return nlohmann::ordered_json(value);
}

nlohmann::ordered_json StringToJson(const std::string& value, const PathStep* path) {
    if (!IsValidUtf8(value)) {
        const std::string where = FormatPath(path);
        Log::Warning("JSON record field " + (where.empty() ? std::string("(top level)") : where) +
                     " holds invalid UTF-8 " + Quoted(value) + "; invalid bytes are written as U+FFFD");
    }
    return nlohmann::ordered_json(value);
}

Error MakeError(std::string_view sourceName, const ReadFailure& failure) {
    std::string message(sourceName);
    message += ": ";
    if (!failure.path.empty()) message += failure.path + ": ";
    message += failure.message;
    return Error{std::move(message)};
}

std::string Dump(const nlohmann::ordered_json& json, JsonStyle style) {
    return json.dump(style == JsonStyle::Pretty ? 2 : -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace records
}  // namespace engine
