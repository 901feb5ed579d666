#pragma once
// The shared-state values a scenario may set and the report shows: the static values of
// StaticThings by name (the records they hold, such as the profile, are not among them).

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tovarin::app {

struct SharedStateField {
    std::string_view name;
    std::variant<int*, bool*, float*, std::string*, std::vector<int>*> value;
};

/// Every field, in declaration order.
const std::vector<SharedStateField>& SharedStateFields();
const SharedStateField* FindSharedStateField(std::string_view name);

/// Checks that `value` fits the field; returns an empty string or what is wrong ("expected an
/// integer, got \"x\"").
std::string CheckSharedStateValue(const SharedStateField& field, const nlohmann::json& value);
/// Sets the field from a value that passed CheckSharedStateValue.
void SetSharedStateValue(const SharedStateField& field, const nlohmann::json& value);
/// Every field by name, in declaration order.
nlohmann::ordered_json SharedStateToJson();

}  // namespace tovarin::app
