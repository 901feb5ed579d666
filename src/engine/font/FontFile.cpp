/*
 * Asks fontconfig for each preferred family in turn and accepts an answer after checking it,
 * because fontconfig returns its nearest font when the wanted one is missing. FindDefaultFontFiles
 * calls Match for a regular face first and looks for a bold one in that same family. If neither
 * family is there, it takes a face that has Chinese characters, then whatever the system offers,
 * with no bold.
 */
#include "engine/font/FontFile.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace engine {
namespace {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

constexpr FcChar32 kChineseProbe = 0x4E2D;  // 中

std::optional<FontFile> Match(const char* family, int weight, bool needChinese) {
    Pattern pattern(FcPatternCreate());
    if (family) FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, weight);
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    // The configuration's rules and the defaults must be filled in before FcFontMatch, which
    // compares completed patterns.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
    if (!match) return std::nullopt;

    // The strings and the character set read below belong to `match`, so what is kept is copied
    // into `f` before `match` is destroyed.
    FcChar8* file = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file) return std::nullopt;
    FontFile f;
    f.path = reinterpret_cast<const char*>(file);
    int index = 0;
    if (FcPatternGetInteger(match.get(), FC_INDEX, 0, &index) == FcResultMatch) f.faceIndex = index;
    FcChar8* name = nullptr;
    if (FcPatternGetString(match.get(), FC_FAMILY, 0, &name) == FcResultMatch && name)
        f.family = reinterpret_cast<const char*>(name);
    FcCharSet* chars = nullptr;
    if (FcPatternGetCharSet(match.get(), FC_CHARSET, 0, &chars) == FcResultMatch && chars)
        f.coversChinese = FcCharSetHasChar(chars, kChineseProbe) != 0;
    if (family && f.family != family) return std::nullopt;  // fontconfig substituted another family
    if (needChinese && !f.coversChinese) return std::nullopt;
    // A face that states no weight counts as regular. A bold request answered with weight 80
    // (regular) is below 180 (demibold) and is refused, so the caller sees no separate bold face.
    int gotWeight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(match.get(), FC_WEIGHT, 0, &gotWeight);
    if (weight >= FC_WEIGHT_BOLD && gotWeight < FC_WEIGHT_DEMIBOLD) return std::nullopt;
    return f;
}

}  // namespace

FontFiles FindDefaultFontFiles() {
    FontFiles out;
    if (!FcInit()) return out;
    for (const char* family : {"Noto Sans CJK SC", "WenQuanYi Micro Hei"}) {
        if (auto regular = Match(family, FC_WEIGHT_REGULAR, true)) {
            out.regular = regular;
            out.bold = Match(family, FC_WEIGHT_BOLD, true);
            return out;
        }
    }
    out.regular = Match(nullptr, FC_WEIGHT_REGULAR, true);
    if (!out.regular) out.regular = Match(nullptr, FC_WEIGHT_REGULAR, false);
    return out;
}

}  // namespace engine
