/*
 * Writes files below a root folder, remembers size and hash of each, and turns that record into a
 * manifest or compares it with an older one. The mutex guards only the entry map, so threads can
 * write different files at the same time. RemoveStale belongs after the last Write, because a file
 * not yet recorded counts as stale.
 */
#include "Output.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace contentgen {

// The order is xor first, then multiply, with overflow wrapping at 64 bits. An empty range returns
// the starting value.
std::uint64_t HashBytes(std::span<const std::uint8_t> bytes) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint8_t b : bytes) {
        h ^= b;
        h *= 1099511628211ull;
    }
    return h;
}

ContentWriter::ContentWriter(std::filesystem::path root) : root_(std::move(root)) {}

void ContentWriter::Write(std::string_view relativePath, std::span<const std::uint8_t> bytes) {
    const std::filesystem::path file = root_ / std::filesystem::path(std::string(relativePath));
    std::filesystem::create_directories(file.parent_path());
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + file.string());
    }
    // An entry is made only after the stream reported no error, and a path recorded before makes
    // emplace fail and throws.
    const ManifestEntry entry{bytes.size(), HashBytes(bytes)};
    std::lock_guard lock(mutex_);
    if (!entries_.emplace(std::string(relativePath), entry).second)
        throw std::runtime_error("generated twice: " + std::string(relativePath));
}

void ContentWriter::WriteText(std::string_view relativePath, std::string_view text) {
    Write(relativePath, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::map<std::string, ManifestEntry> ContentWriter::Entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

std::string ContentWriter::ManifestText() const {
    std::ostringstream out;
    // Goes through Entries, which locks and returns a copy, so no lock is held while formatting.
    // The map supplies the path order.
    for (const auto& [path, e] : Entries()) {
        // Sixteen hex digits plus the terminating zero.
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(e.hash));
        out << hex << ' ' << e.size << ' ' << path << '\n';
    }
    return out.str();
}

std::map<std::string, ManifestEntry> ParseManifest(std::string_view text) {
    std::map<std::string, ManifestEntry> result;
    std::istringstream in{std::string(text)};
    std::string line;
    while (std::getline(in, line)) {
        const auto a = line.find(' ');
        if (a == std::string::npos) continue;
        const auto b = line.find(' ', a + 1);
        if (b == std::string::npos) continue;
        try {
            ManifestEntry e;
            e.hash = std::stoull(line.substr(0, a), nullptr, 16);
            e.size = std::stoull(line.substr(a + 1, b - a - 1));
            // The path is everything after the second space, so it may contain spaces:
            // "00000000000000ff 12 a b.png" gives hash 255, size 12 and path "a b.png". A repeated
            // path keeps its last entry.
            result[line.substr(b + 1)] = e;
        } catch (const std::exception&) {
        }
    }
    return result;
}

int ContentWriter::RemoveStale(std::string_view previousManifest) const {
    const auto now = Entries();
    int removed = 0;
    for (const auto& [path, entry] : ParseManifest(previousManifest)) {
        if (now.contains(path)) continue;
        std::error_code ec;
        // With an error code, a file that is already gone or cannot be deleted does not throw; it
        // is just not counted.
        if (std::filesystem::remove(root_ / path, ec)) ++removed;
    }
    return removed;
}

}  // namespace contentgen
