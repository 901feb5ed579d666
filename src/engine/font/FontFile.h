#pragma once
// Finding the font files the UI draws with: the system's Simplified Chinese sans-serif face
// (Noto Sans CJK SC, else WenQuanYi Micro Hei, else any face that has Chinese characters),
// regular and bold, through fontconfig. Faces inside a collection (.ttc) are named by their
// index in it.

#include <optional>
#include <string>

namespace engine {

struct FontFile {
    std::string path;
    int faceIndex = 0;
    std::string family;  ///< as the file names it
    bool coversChinese = false;
};

struct FontFiles {
    std::optional<FontFile> regular;
    /// A separate bold face; none: bold is synthesised from the regular face.
    std::optional<FontFile> bold;
};

/// The faces to use, best first as described above. `regular` is empty when the system has no
/// font at all.
FontFiles FindDefaultFontFiles();

}  // namespace engine
