#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// Every copy of a pattern in a text that comes in pieces becomes the replacement, left to
// right, as a search from the end of the last copy finds them, whatever the pieces' sizes.
// What it holds back is only a start of the pattern, so it needs no more memory than the
// pattern, however long the text.
class PieceReplace
{
public:
    void reset(std::string_view pattern, std::string_view replacement);

    // The next piece; what is sure not to be part of a copy goes to `passOn` at once.
    template <class PassOn>
    void take(std::string_view piece, PassOn &&passOn)
    {
        const char *p = piece.data();
        const char *const end = p + piece.size();
        const char *copied = p; // the bytes from here on are not yet passed on
        while (p != end) {
            if (matched == 0) {
                const char *const next = static_cast<const char *>(std::memchr(p, pattern[0], size_t(end - p)));
                if (!next)
                    break;
                passOn(std::string_view(copied, size_t(next - copied)));
                p = next;
            }
            // A byte that ends the start held back: what no longer fits goes on, as the
            // pattern's own bytes, which the held-back text is.
            while (matched > 0 && pattern[matched] != *p) {
                passOn(std::string_view(pattern).substr(0, matched - border[matched]));
                matched = border[matched];
            }
            if (pattern[matched] != *p) {
                copied = p;
                continue;
            }
            ++p;
            copied = p;
            if (++matched == pattern.size()) {
                passOn(std::string_view(replacement));
                matched = 0;
            }
        }
        if (matched == 0)
            passOn(std::string_view(copied, size_t(end - copied)));
    }

    // The end of the text: the start held back goes on as it is.
    template <class PassOn>
    void finish(PassOn &&passOn)
    {
        passOn(std::string_view(pattern).substr(0, matched));
        matched = 0;
    }

private:
    std::string pattern;
    std::string replacement;
    // For a start of `m` bytes matched: the longest end of it that also starts the pattern.
    std::vector<size_t> border;
    size_t matched = 0;
};
