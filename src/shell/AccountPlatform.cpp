/*
 * Holds the installed platform in one process-wide slot, read and replaced under a single mutex.
 */
#include "shell/AccountPlatform.h"

#include <mutex>

namespace {

std::mutex& InstalledMutex() {
    static std::mutex m;
    return m;
}

std::shared_ptr<AccountPlatform>& InstalledSlot() {
    static std::shared_ptr<AccountPlatform> slot;
    return slot;
}

}  // namespace

std::string AccountUser::Attribute(const std::string& name) const {
    auto it = attributes.find(name);
    return it == attributes.end() ? std::string() : it->second;
}

void AccountPlatform::Install(std::shared_ptr<AccountPlatform> platform) {
    std::lock_guard lock(InstalledMutex());
    InstalledSlot() = std::move(platform);
}

// Returns its own shared_ptr copy, so the caller's platform stays alive even if Install replaces
// the slot meanwhile.
std::shared_ptr<AccountPlatform> AccountPlatform::Installed() {
    std::lock_guard lock(InstalledMutex());
    return InstalledSlot();
}
