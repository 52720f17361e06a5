// The in-memory dialog template on arbitrary header values, captions, face
// names and lengths (-1 for a NUL-ended text included): the template stays
// inside its buffer, the header holds the arguments, a refused pair of texts
// leaves only the header, and texts of plain ASCII appear as written, minus
// their trailing blanks, each followed by the point size or the end.
#include "entry/dialog_template.h"
#include "fuzz/fuzz_input.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "dialog_template_fuzz: %s\n", what);
    std::abort();
}

// A text and the length handed over with it: its size, a part of it, or -1.
struct LengthText {
    std::string bytes; // NUL-ended beyond its size, for the length -1
    std::int32_t length;
};

LengthText TakeLengthText(FuzzInput& in) {
    const std::uint16_t size = TakeWord(in) % 1200;
    const std::uint8_t how = TakeByte(in);
    LengthText t{std::string(TakeText(in, size)), 0};
    const auto n = static_cast<std::int32_t>(t.bytes.size());
    t.length = how % 4 == 0 ? -1 : how % 4 == 1 && n > 0 ? TakeByte(in) % n : n;
    return t;
}

bool IsPlainAscii(const LengthText& t) {
    if (t.length < 0) return false;
    // A counted NUL may end the text, as the program's own texts do.
    for (std::int32_t i = 0; i < t.length; ++i)
        if ((t.bytes[i] < 1 || t.bytes[i] > 0x7E) && !(t.bytes[i] == 0 && i == t.length - 1))
            return false;
    return true;
}

std::int32_t WithoutTrailingBlanks(const LengthText& t) {
    std::int32_t n = t.length;
    while (n > 0 && t.bytes[n - 1] == ' ') --n;
    return n;
}

// The words of an ASCII text from word at; returns the word after it.
int RequireText(const WORD* words, int at, const LengthText& t) {
    const std::int32_t n = WithoutTrailingBlanks(t);
    if (n == 0) {
        Require(words[at] == 0, "an empty text is not one zero word");
        return at + 1;
    }
    for (std::int32_t i = 0; i < n; ++i)
        Require(words[at + i] == static_cast<unsigned char>(t.bytes[i]), "a text differs");
    return at + n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in{data, size};
    const std::uint32_t styleIn = TakeDword(in), extendedStyle = TakeDword(in);
    const auto x = static_cast<std::int16_t>(TakeWord(in)),
               y = static_cast<std::int16_t>(TakeWord(in));
    const auto cx = static_cast<std::int16_t>(TakeWord(in)),
               cy = static_cast<std::int16_t>(TakeWord(in));
    const std::uint16_t pointSize = TakeWord(in);
    const LengthText caption = TakeLengthText(in), face = TakeLengthText(in);

    // On the heap, exactly its size, so that a write past it is caught.
    auto buffer = std::make_unique<DialogTemplateBuffer>();
    std::uint32_t style = styleIn;
    int status = 1;
    BuildDialogTemplate(*buffer, style, extendedStyle, x, y, cx, cy, caption.bytes.c_str(),
                        caption.length, face.bytes.c_str(), face.length, pointSize, status);
    const WORD* w = buffer->words;
    Require(status == 0 || status == -1, "status outside 0, -1");
    Require(style == (styleIn | DS_SETFONT), "DS_SETFONT not added to the style");
    Require(w[0] == (style & 0xFFFF) && w[1] == style >> 16, "style words");
    Require(w[2] == (extendedStyle & 0xFFFF) && w[3] == extendedStyle >> 16,
            "extended style words");
    Require(w[4] == 0 && w[9] == 0 && w[10] == 0, "item count, menu or class not 0");
    Require(w[5] == static_cast<WORD>(x) && w[6] == static_cast<WORD>(y) &&
                w[7] == static_cast<WORD>(cx) && w[8] == static_cast<WORD>(cy),
            "position or size words");
    int end = 11;
    if (status == 0 && IsPlainAscii(caption) && IsPlainAscii(face)) {
        const int afterCaption = RequireText(w, 11, caption);
        Require(w[afterCaption] == pointSize, "the point size does not follow the caption");
        end = RequireText(w, afterCaption + 1, face);
    }
    if (status == -1 || end > 11) {
        for (int k = end; k < kTemplateWords; ++k)
            Require(w[k] == 0, "a word after the end is not 0");
    }
    return 0;
}
