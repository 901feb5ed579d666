#include "state/CommandTarget.h"

void CommandTable::Add(std::string name, std::function<void()> operation) {
    operations_.insert_or_assign(std::move(name), std::move(operation));
}

bool CommandTable::Run(std::string_view name) const {
    const auto it = operations_.find(name);
    if (it == operations_.end() || !it->second) return false;
    // A copy, so an operation that changes the table cannot destroy itself while running.
    const std::function<void()> operation = it->second;
    operation();
    return true;
}

bool CommandTable::Has(std::string_view name) const { return operations_.find(name) != operations_.end(); }
