/*
 * Finds option values by scanning the stored arguments anew on each call; there is no separate
 * parse step, and unknown options pass without an error. Values does the scan, and Value adds the
 * at-most-once rule on top of it.
 */
#include "engine/storage/CommandLine.h"

#include "engine/storage/TextUtil.h"

namespace engine {

CommandLine::CommandLine(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {}

CommandLine::CommandLine(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) arguments_.emplace_back(argv[i]);
}

Result<std::vector<std::string>> CommandLine::Values(std::string_view name) const {
    const std::string flag = "--" + std::string(name);
    std::vector<std::string> values;
    for (std::size_t i = 0; i < arguments_.size(); ++i) {
        const std::string& argument = arguments_[i];
        if (argument == "--") break;  // everything after "--" is not an option
        if (argument == flag) {
            // A value can't begin with "--" in this form; "--name=--x" still works, as the other
            // branch takes the text after '=' unchecked.
            if (i + 1 >= arguments_.size() || arguments_[i + 1].starts_with("--")) {
                return Error{"command-line option " + flag + " needs a value"};
            }
            values.push_back(arguments_[++i]);
        } else if (argument.size() > flag.size() && argument.starts_with(flag) && argument[flag.size()] == '=') {
            // The '=' test keeps "--content" from matching "--content-overlay=x", where the next
            // character is '-'. "--content=" yields an empty string, not an error.
            values.push_back(argument.substr(flag.size() + 1));
        }
    }
    return values;
}

Result<std::optional<std::string>> CommandLine::Value(std::string_view name) const {
    auto values = Values(name);
    if (!values) return Error{values.error()};
    if (values->empty()) return std::optional<std::string>();
    if (values->size() > 1) {
        return Error{"command-line option --" + std::string(name) + " was given " + std::to_string(values->size()) +
                     " times (" + Quoted((*values)[0]) + ", " + Quoted((*values)[1]) + "); give it once"};
    }
    return std::optional<std::string>(std::move(values->front()));
}

}  // namespace engine
