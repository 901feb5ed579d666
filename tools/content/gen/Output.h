#pragma once
// Writes the generated files below the content root and records each one for the manifest.
//
// Paths are relative to the root and use '/'. Writing is thread-safe; the manifest lists every
// file with its size and FNV-1a 64 hash, sorted by path, so two runs can be compared by their
// manifests and a test can check the files against it.

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

namespace contentgen {

struct ManifestEntry {
    std::uint64_t size = 0;
    std::uint64_t hash = 0;
};

/// FNV-1a 64 of a byte range (the manifest's file hash).
std::uint64_t HashBytes(std::span<const std::uint8_t> bytes);

class ContentWriter {
public:
    explicit ContentWriter(std::filesystem::path root);

    /// Writes `bytes` to root/relativePath (folders created), replacing any old file.
    void Write(std::string_view relativePath, std::span<const std::uint8_t> bytes);
    void WriteText(std::string_view relativePath, std::string_view text);

    const std::filesystem::path& root() const { return root_; }
    std::map<std::string, ManifestEntry> Entries() const;

    /// The manifest text: one line per file, "<hash hex16> <size> <path>", sorted by path.
    std::string ManifestText() const;

    /// Removes files listed in an earlier manifest that this run did not write (renamed or dropped
    /// content), so the content root holds no stale generated files. Returns how many it removed.
    int RemoveStale(std::string_view previousManifest) const;

private:
    std::filesystem::path root_;
    mutable std::mutex mutex_;
    std::map<std::string, ManifestEntry> entries_;
};

/// Parses a manifest text into path -> entry; lines that do not parse are skipped.
std::map<std::string, ManifestEntry> ParseManifest(std::string_view text);

}  // namespace contentgen
