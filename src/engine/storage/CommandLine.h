#pragma once
// Command-line options of the form "--name VALUE" or "--name=VALUE", as the engine reads them
// for its folders (--data, --content, --content-overlay). Other arguments are left alone.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/Result.h"

namespace engine {

class CommandLine {
public:
    /// The arguments after the program name.
    explicit CommandLine(std::vector<std::string> arguments);
    /// Takes argv as main() receives it; argv[0] (the program) is skipped.
    CommandLine(int argc, const char* const* argv);

    /// Every value given for `--name`, in the order given. An option at the end with no value,
    /// or followed directly by another "--" option, is an error naming the option.
    [[nodiscard]] Result<std::vector<std::string>> Values(std::string_view name) const;

    /// The value of an option that may be given at most once: nullopt when absent, an error
    /// when given twice or without a value.
    [[nodiscard]] Result<std::optional<std::string>> Value(std::string_view name) const;

    /// All arguments, unchanged.
    [[nodiscard]] const std::vector<std::string>& Arguments() const { return arguments_; }

private:
    std::vector<std::string> arguments_;
};

}  // namespace engine
