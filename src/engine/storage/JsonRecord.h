#pragma once
// JSON records: plain structs declared once with TOVARIN_RECORD and read from / written to
// JSON by these rules:
//
//  * A record is one JSON object; its keys are the field names, letter for letter, written in
//    the order the fields are listed in TOVARIN_RECORD (list them in declaration order).
//  * Reading: a missing key keeps the field's current (default) value; keys that match no
//    field are ignored; a nested record that is present starts from the field's current value,
//    so its own missing keys keep their defaults too.
//  * Field types: bool (JSON booleans only), integers (integral JSON numbers, including floats
//    with an integral value such as 3.0, range-checked), float/double (any JSON number that
//    fits), std::string (strings only), std::vector<T> (arrays), records (objects), and
//    std::optional<T>.
//  * std::optional<T> tells an absent key from any value: an absent key (or null) reads as
//    nullopt, and a nullopt field is omitted when writing, so absence round-trips as absence.
//    An optional that is not a field (an array element) is written as null.
//  * Non-finite floats have no JSON form: they are written as null (with a logged warning) and
//    a null cannot be read back into a float. Strings must be UTF-8: invalid bytes are written
//    as U+FFFD, with a logged warning.
//  * A malformed document never throws: parsing returns an Error whose message starts with the
//    source name and says where it failed, "line L, column C" for a syntax error or the key path
//    for a wrong value, e.g. "chart.json: charts[0].notesLeft[3].hitTime: expected a number, got
//    string".
//
// Example:
//     struct Score {
//         int Score = 0;
//         float Acc = 0;
//         std::vector<int> Marks;
//         TOVARIN_RECORD(Score, Score, Acc, Marks)
//     };
//     Result<Score> s = ParseRecord<Score>(text, "score.json");
//     std::string text = ToJson(*s);

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/storage/Result.h"

// TOVARIN_RECORD(Type, field...) inside a struct declares its JSON fields. The struct must be
// default-constructible. Up to 256 fields.
#define TOVARIN_RECORD(Type, ...)                                                    \
    using TovarinRecordTag = void;                                                   \
    static constexpr std::string_view TovarinRecordName() { return #Type; }          \
    template <class TovarinSelf, class TovarinVisitor>                               \
    static void TovarinVisitFields(TovarinSelf& self, TovarinVisitor&& visit) {      \
        TOVARIN_RECORD_FOR_EACH_(TOVARIN_RECORD_VISIT_FIELD_, __VA_ARGS__)           \
    }

#define TOVARIN_RECORD_VISIT_FIELD_(field) visit(std::string_view(#field), self.field);
#define TOVARIN_RECORD_PARENS_ ()
#define TOVARIN_RECORD_EXPAND_(...) TOVARIN_RECORD_EXPAND3_(TOVARIN_RECORD_EXPAND3_(TOVARIN_RECORD_EXPAND3_(__VA_ARGS__)))
#define TOVARIN_RECORD_EXPAND3_(...) TOVARIN_RECORD_EXPAND2_(TOVARIN_RECORD_EXPAND2_(TOVARIN_RECORD_EXPAND2_(__VA_ARGS__)))
#define TOVARIN_RECORD_EXPAND2_(...) TOVARIN_RECORD_EXPAND1_(TOVARIN_RECORD_EXPAND1_(TOVARIN_RECORD_EXPAND1_(__VA_ARGS__)))
#define TOVARIN_RECORD_EXPAND1_(...) TOVARIN_RECORD_EXPAND0_(TOVARIN_RECORD_EXPAND0_(TOVARIN_RECORD_EXPAND0_(__VA_ARGS__)))
#define TOVARIN_RECORD_EXPAND0_(...) __VA_ARGS__
#define TOVARIN_RECORD_FOR_EACH_(macro, ...) \
    __VA_OPT__(TOVARIN_RECORD_EXPAND_(TOVARIN_RECORD_FOR_EACH_STEP_(macro, __VA_ARGS__)))
#define TOVARIN_RECORD_FOR_EACH_STEP_(macro, first, ...) \
    macro(first) __VA_OPT__(TOVARIN_RECORD_FOR_EACH_AGAIN_ TOVARIN_RECORD_PARENS_(macro, __VA_ARGS__))
#define TOVARIN_RECORD_FOR_EACH_AGAIN_() TOVARIN_RECORD_FOR_EACH_STEP_

namespace engine {

/// Output layout of ToJson.
enum class JsonStyle {
    Compact,  ///< no whitespace
    Pretty,   ///< two-space indentation, one member per line
};

/// Parses JSON text. A syntax error becomes an Error "<sourceName>: line L, column C: <what>".
/// Never throws. `callback` sees every value as it is read (nlohmann's parser callback); an
/// exception it throws stops the parse and becomes the Error.
Result<nlohmann::json> ParseJsonText(std::string_view text, std::string_view sourceName,
                                     const nlohmann::json::parser_callback_t& callback = nullptr);

namespace records {

/// A struct declared with TOVARIN_RECORD.
template <class T>
concept Record = requires { typename T::TovarinRecordTag; };

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
concept Integer = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
                  !std::same_as<T, wchar_t> && !std::same_as<T, char8_t> && !std::same_as<T, char16_t> &&
                  !std::same_as<T, char32_t>;

/// One step of the key path to the value being read or written; paths live on the stack.
struct PathStep {
    const PathStep* parent = nullptr;
    std::string_view key;  ///< field name, or empty for an array index
    std::size_t index = 0;
};

/// "charts[0].notesLeft[3].hitTime"; empty for the top level.
std::string FormatPath(const PathStep* step);

/// Where reading stopped and why; message is relative to the value at `path`.
struct ReadFailure {
    std::string path;
    std::string message;
};

// Non-template helpers (JsonRecord.cpp).
std::string Describe(const nlohmann::json& value);
std::string Describe(const nlohmann::ordered_json& value);
bool CheckedFloat(double value, float& out);
nlohmann::ordered_json FloatToJson(float value, const PathStep* path);
nlohmann::ordered_json DoubleToJson(double value, const PathStep* path);
nlohmann::ordered_json StringToJson(const std::string& value, const PathStep* path);
Error MakeError(std::string_view sourceName, const ReadFailure& failure);

template <class T>
constexpr bool kSupported = std::same_as<T, bool> || Integer<T> || std::floating_point<T> ||
                            std::same_as<T, std::string> || IsOptional<T>::value || IsVector<T>::value || Record<T>;

template <class Json, class T>
std::optional<ReadFailure> Read(const Json& json, T& out, const PathStep* path);

template <class Json, class I>
std::optional<ReadFailure> ReadInteger(const Json& json, I& out, const PathStep* path) {
    const auto fail = [&](std::string message) {
        return std::optional<ReadFailure>(ReadFailure{FormatPath(path), std::move(message)});
    };
    const auto outOfRange = [&] {
        return fail(Describe(json) + " is out of range " +
                    std::to_string(std::numeric_limits<I>::min()) + ".." + std::to_string(std::numeric_limits<I>::max()));
    };
    if (json.is_number_unsigned()) {
        const auto value = json.template get<std::uint64_t>();
        if (!std::in_range<I>(value)) return outOfRange();
        out = static_cast<I>(value);
        return std::nullopt;
    }
    if (json.is_number_integer()) {
        const auto value = json.template get<std::int64_t>();
        if (!std::in_range<I>(value)) return outOfRange();
        out = static_cast<I>(value);
        return std::nullopt;
    }
    if (json.is_number_float()) {
        const double value = json.template get<double>();
        if (!std::isfinite(value) || std::trunc(value) != value) {
            return fail("expected an integer, got " + Describe(json));
        }
        // Both bounds are powers of two, so exact in double: [min, 2^digits).
        const double low = static_cast<double>(std::numeric_limits<I>::min());
        const double high = std::ldexp(1.0, std::numeric_limits<I>::digits);
        if (value < low || value >= high) return outOfRange();
        out = static_cast<I>(value);
        return std::nullopt;
    }
    return fail("expected an integer, got " + Describe(json));
}

template <class Json, class T>
std::optional<ReadFailure> Read(const Json& json, T& out, const PathStep* path) {
    static_assert(kSupported<T>,
                  "JSON records support bool, integers, float/double, std::string, std::optional, std::vector and "
                  "TOVARIN_RECORD structs");
    const auto fail = [&](std::string_view expected) {
        return std::optional<ReadFailure>(
            ReadFailure{FormatPath(path), "expected " + std::string(expected) + ", got " + Describe(json)});
    };
    if constexpr (std::same_as<T, bool>) {
        if (!json.is_boolean()) return fail("a boolean");
        out = json.template get<bool>();
    } else if constexpr (Integer<T>) {
        return ReadInteger(json, out, path);
    } else if constexpr (std::floating_point<T>) {
        if (!json.is_number()) return fail("a number");
        const double value = json.template get<double>();
        if constexpr (std::same_as<T, float>) {
            float narrowed = 0;
            if (!CheckedFloat(value, narrowed)) {
                return std::optional<ReadFailure>(
                    ReadFailure{FormatPath(path), Describe(json) + " is out of range for a float"});
            }
            out = narrowed;
        } else {
            if (!std::isfinite(value)) {
                return std::optional<ReadFailure>(ReadFailure{FormatPath(path), "number is out of range"});
            }
            out = static_cast<T>(value);
        }
    } else if constexpr (std::same_as<T, std::string>) {
        if (!json.is_string()) return fail("a string");
        out = json.template get_ref<const std::string&>();
    } else if constexpr (IsOptional<T>::value) {
        if (json.is_null()) {
            out.reset();
            return std::nullopt;
        }
        typename T::value_type value = out.has_value() ? *out : typename T::value_type{};
        if (auto failure = Read(json, value, path)) return failure;
        out = std::move(value);
    } else if constexpr (IsVector<T>::value) {
        if (!json.is_array()) return fail("an array");
        T values;
        values.reserve(json.size());
        std::size_t index = 0;
        for (const auto& element : json) {
            const PathStep step{path, {}, index++};
            typename T::value_type value{};
            if (auto failure = Read(element, value, &step)) return failure;
            values.push_back(std::move(value));
        }
        out = std::move(values);
    } else if constexpr (Record<T>) {
        if (!json.is_object()) return fail("an object");
        std::optional<ReadFailure> failure;
        T::TovarinVisitFields(out, [&](std::string_view name, auto& field) {
            if (failure) return;
            const auto it = json.find(name);
            if (it == json.end()) return;
            const PathStep step{path, name, 0};
            failure = Read(*it, field, &step);
        });
        return failure;
    }
    return std::nullopt;
}

template <class T>
nlohmann::ordered_json Write(const T& value, const PathStep* path) {
    static_assert(kSupported<T>,
                  "JSON records support bool, integers, float/double, std::string, std::optional, std::vector and "
                  "TOVARIN_RECORD structs");
    if constexpr (std::same_as<T, bool>) {
        return nlohmann::ordered_json(value);
    } else if constexpr (Integer<T>) {
        if constexpr (std::is_signed_v<T>) {
            return nlohmann::ordered_json(static_cast<std::int64_t>(value));
        } else {
            return nlohmann::ordered_json(static_cast<std::uint64_t>(value));
        }
    } else if constexpr (std::same_as<T, float>) {
        return FloatToJson(value, path);
    } else if constexpr (std::floating_point<T>) {
        return DoubleToJson(static_cast<double>(value), path);
    } else if constexpr (std::same_as<T, std::string>) {
        return StringToJson(value, path);
    } else if constexpr (IsOptional<T>::value) {
        return value.has_value() ? Write(*value, path) : nlohmann::ordered_json(nullptr);
    } else if constexpr (IsVector<T>::value) {
        nlohmann::ordered_json array = nlohmann::ordered_json::array();
        std::size_t index = 0;
        for (const auto& element : value) {
            const PathStep step{path, {}, index++};
            array.push_back(Write(static_cast<const typename T::value_type&>(element), &step));
        }
        return array;
    } else if constexpr (Record<T>) {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        T::TovarinVisitFields(value, [&](std::string_view name, const auto& field) {
            using Field = std::remove_cvref_t<decltype(field)>;
            if constexpr (IsOptional<Field>::value) {
                if (!field.has_value()) return;  // absent stays absent
            }
            const PathStep step{path, name, 0};
            object.emplace(std::string(name), Write(field, &step));
        });
        return object;
    }
}

std::string Dump(const nlohmann::ordered_json& json, JsonStyle style);

/// As Read, but what cannot be read is skipped instead of failing the whole value: a record is
/// read field by field and an array element by element, and a value of the wrong type leaves
/// its field as it was (an array element at its type's default). Each skipped value is listed.
template <class Json, class T>
void Salvage(const Json& json, T& out, const PathStep* path, std::vector<ReadFailure>& skipped) {
    if constexpr (Record<T>) {
        if (json.is_object()) {
            T::TovarinVisitFields(out, [&](std::string_view name, auto& field) {
                const auto it = json.find(name);
                if (it == json.end()) return;
                const PathStep step{path, name, 0};
                Salvage(*it, field, &step, skipped);
            });
            return;
        }
    } else if constexpr (IsVector<T>::value) {
        if (json.is_array()) {
            T values;
            values.reserve(json.size());
            std::size_t index = 0;
            for (const auto& element : json) {
                const PathStep step{path, {}, index++};
                typename T::value_type value{};
                Salvage(element, value, &step, skipped);
                values.push_back(std::move(value));
            }
            out = std::move(values);
            return;
        }
    }
    T value = out;  // a failed read may have changed part of it
    if (auto failure = Read(json, value, path)) {
        skipped.push_back(std::move(*failure));
    } else {
        out = std::move(value);
    }
}

}  // namespace records

/// A record read field by field: what could be read, and what could not.
template <class T>
struct Salvaged {
    T value;
    /// One message per value left out, naming its key path ("Scores[1].scores[0].score: expected
    /// an integer, got string"); empty when the whole document was read.
    std::vector<std::string> skipped;
    /// The top-level fields that hold a skipped value, in document order, each once.
    std::vector<std::string> fields;
    /// Those of `fields` whose whole value was skipped (so `value` holds their default).
    std::vector<std::string> wholeFields;
};

/// Reads `text` as one record of type T keeping every value that can be read (records::Salvage).
/// Fails only when the text is not JSON or not an object. Never throws.
template <records::Record T>
Result<Salvaged<T>> SalvageRecord(std::string_view text, std::string_view sourceName) {
    Result<nlohmann::json> document = ParseJsonText(text, sourceName);
    if (!document) return Error{document.error()};
    if (!document->is_object()) return Error{std::string(sourceName) + ": expected an object, got " + records::Describe(*document)};
    Salvaged<T> result{};
    std::vector<records::ReadFailure> skipped;
    records::Salvage(*document, result.value, nullptr, skipped);
    for (const records::ReadFailure& f : skipped) {
        result.skipped.push_back(f.path + ": " + f.message);
        const std::string field = f.path.substr(0, f.path.find_first_of(".["));
        if (std::find(result.fields.begin(), result.fields.end(), field) == result.fields.end())
            result.fields.push_back(field);
        if (f.path == field) result.wholeFields.push_back(field);
    }
    return result;
}

/// Sets each field of `to` named in `names` to the same field of `from`.
template <records::Record T>
void CopyFields(T& to, const T& from, const std::vector<std::string>& names) {
    T::TovarinVisitFields(to, [&](std::string_view name, auto& field) {
        if (std::find(names.begin(), names.end(), name) == names.end()) return;
        T::TovarinVisitFields(from, [&](std::string_view fromName, const auto& source) {
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(field)>, std::remove_cvref_t<decltype(source)>>) {
                if (fromName == name) field = source;
            }
        });
    });
}

/// Reads a value of any supported type (a record, a vector of records, ...) from a parsed
/// document. Errors name `sourceName` and the key path. Never throws.
template <class T, class Json>
Result<T> FromJsonValue(const Json& json, std::string_view sourceName) {
    T value{};
    if (auto failure = records::Read(json, value, nullptr)) return records::MakeError(sourceName, *failure);
    return value;
}

/// Parses `text` as a value of any supported type; see the rules at the top of this file.
template <class T>
Result<T> ParseJson(std::string_view text, std::string_view sourceName) {
    Result<nlohmann::json> document = ParseJsonText(text, sourceName);
    if (!document) return Error{document.error()};
    return FromJsonValue<T>(*document, sourceName);
}

/// Parses `text` as one record of type T: the document must be a JSON object.
template <records::Record T>
Result<T> ParseRecord(std::string_view text, std::string_view sourceName) {
    return ParseJson<T>(text, sourceName);
}

/// Parses `text` as a JSON array of records of type T.
template <records::Record T>
Result<std::vector<T>> ParseRecords(std::string_view text, std::string_view sourceName) {
    return ParseJson<std::vector<T>>(text, sourceName);
}

/// The JSON value of a record (or vector, optional, ...) with keys in declaration order.
template <class T>
nlohmann::ordered_json ToJsonValue(const T& value) {
    return records::Write(value, nullptr);
}

/// JSON text of a record (or vector of records, ...). Never throws.
template <class T>
std::string ToJson(const T& value, JsonStyle style = JsonStyle::Compact) {
    return records::Dump(ToJsonValue(value), style);
}

}  // namespace engine
