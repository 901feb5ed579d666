/*
 * Parses markup in three passes over one token list. Tokenize cuts the source into plain stretches
 * and well-formed tags, PairTags marks the tags that have a partner, and ParseRichText replays the
 * tokens, letting paired tags change the style and emitting everything else as text. Tokens hold
 * byte offsets into the caller's string, so the text must stay alive until parsing ends.
 */
#include "engine/ui/RichText.h"

#include <cstddef>

namespace engine {
namespace {

enum class TagKind { BoldOpen, BoldClose, ColorOpen, ColorClose };

struct Token {
    std::size_t begin = 0, end = 0;  // byte range in the source
    bool isTag = false;
    TagKind kind = TagKind::BoldOpen;
    Color color;
    bool paired = false;
};

// The body runs to the nearest '>' and must match exactly, so "<b >" is not a tag. An empty result
// means that the '<' is ordinary text.
std::optional<Token> ReadTag(std::string_view text, std::size_t at) {
    std::size_t close = text.find('>', at + 1);
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view body = text.substr(at + 1, close - at - 1);
    Token t;
    t.begin = at;
    t.end = close + 1;
    t.isTag = true;
    if (body == "b") {
        t.kind = TagKind::BoldOpen;
    } else if (body == "/b") {
        t.kind = TagKind::BoldClose;
    } else if (body == "/color") {
        t.kind = TagKind::ColorClose;
    } else if (body.starts_with("color=")) {
        auto c = Color::FromHex(body.substr(6));
        if (!c) return std::nullopt;
        t.kind = TagKind::ColorOpen;
        t.color = *c;
    } else {
        return std::nullopt;
    }
    return t;
}

std::vector<Token> Tokenize(std::string_view text) {
    std::vector<Token> tokens;
    std::size_t plainStart = 0;
    auto flushPlain = [&](std::size_t upTo) {
        if (upTo <= plainStart) return;
        Token plain;
        plain.begin = plainStart;
        plain.end = upTo;
        tokens.push_back(plain);
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '<') continue;
        auto tag = ReadTag(text, i);
        // Scanning resumes at the next character, so a stray '<' cannot hide a real tag: in "a < b
        // <b>x</b>" the first attempt reads " b <b" and fails, and the later '<' still opens bold.
        if (!tag) continue;
        flushPlain(i);
        tokens.push_back(*tag);
        // The loop's ++i then lands on the first byte after the tag.
        i = tag->end - 1;
        plainStart = tag->end;
    }
    flushPlain(text.size());
    return tokens;
}

// Each kind has its own stack of unclosed openings. In "<b>a<b>c</b>" the closing tag takes the
// second opening, and the first stays unpaired and is shown as typed.
void PairTags(std::vector<Token>& tokens) {
    std::vector<std::size_t> openBold, openColor;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        Token& t = tokens[i];
        if (!t.isTag) continue;
        switch (t.kind) {
            case TagKind::BoldOpen: openBold.push_back(i); break;
            case TagKind::ColorOpen: openColor.push_back(i); break;
            case TagKind::BoldClose:
            case TagKind::ColorClose: {
                auto& stack = t.kind == TagKind::BoldClose ? openBold : openColor;
                if (stack.empty()) break;  // stray closing tag: stays text
                tokens[stack.back()].paired = true;
                t.paired = true;
                stack.pop_back();
                break;
            }
        }
    }
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text) {
    std::vector<Token> tokens = Tokenize(text);
    PairTags(tokens);

    std::vector<TextRun> runs;
    int boldDepth = 0;
    std::vector<Color> colors;
    auto emit = [&](std::string_view piece) {
        if (piece.empty()) return;
        TextRun style{{}, boldDepth > 0, colors.empty() ? std::nullopt : std::optional<Color>(colors.back())};
        // Merging equal styles rejoins text around an unpaired tag, and turns "<b>a</b><b>c</b>"
        // into one bold run "ac".
        if (!runs.empty() && runs.back().bold == style.bold && runs.back().color == style.color) {
            runs.back().text += piece;
            return;
        }
        style.text = std::string(piece);
        runs.push_back(std::move(style));
    };
    for (const Token& t : tokens) {
        std::string_view source = text.substr(t.begin, t.end - t.begin);
        if (!t.isTag || !t.paired) {
            emit(source);
            continue;
        }
        // Only paired tags get here, so each closing tag follows its opening; the depth cannot go
        // negative and pop_back finds a colour.
        switch (t.kind) {
            case TagKind::BoldOpen: ++boldDepth; break;
            case TagKind::BoldClose: --boldDepth; break;
            case TagKind::ColorOpen: colors.push_back(t.color); break;
            case TagKind::ColorClose: colors.pop_back(); break;
        }
    }
    return runs;
}

std::string StripRichText(std::string_view text) {
    std::string out;
    for (const TextRun& r : ParseRichText(text)) out += r.text;
    return out;
}

}  // namespace engine
