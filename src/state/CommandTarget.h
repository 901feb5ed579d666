#pragma once
// Operations without arguments that an object offers by name to StaticThings::RunCommands.
// Only what a component adds to its table can be run that way; nothing else is reachable.
//
//     class Panel : public engine::Component, public CommandTarget {
//     public:
//         Panel() { commands_.Add("Close", [this] { Close(); }); }
//         const CommandTable& Commands() const override { return commands_; }
//     private:
//         CommandTable commands_;
//     };
//     StaticThings::RunCommands("Close now", &panel);  // runs Close once

#include <functional>
#include <map>
#include <string>
#include <string_view>

class CommandTable {
public:
    /// Offers `operation` under `name`; a second operation of the same name replaces the first.
    void Add(std::string name, std::function<void()> operation);
    /// Runs the operation named `name` once; false when there is none.
    bool Run(std::string_view name) const;
    [[nodiscard]] bool Has(std::string_view name) const;

private:
    std::map<std::string, std::function<void()>, std::less<>> operations_;
};

class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    /// The operations this object offers to RunCommands.
    [[nodiscard]] virtual const CommandTable& Commands() const = 0;
};
