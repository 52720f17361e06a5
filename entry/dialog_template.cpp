// The in-memory dialog template and the modal dialog run from it.
#include "entry/dialog_template.h"

#include "common/words.h"

#include <algorithm>

namespace {

// Read once at start-up and kept for the life of the process.
const UINT ansiCodePage = GetACP();

// Header (11 words) and point size: what the template holds besides its strings.
constexpr int kFixedWords = 12;

// Writes text as a NUL-ended string into at most room words at to; a text that
// does not convert becomes an empty string, the zero already there. Returns the
// words taken, or 0 when the string does not fit.
int WriteString(const char* text, std::int32_t length, WORD* to, int room) {
    WCHAR work[kTemplateWords];
    const std::int32_t count = ConvertToWide(text, length, work);
    if (count > room || count == -static_cast<std::int32_t>(ERROR_INSUFFICIENT_BUFFER)) return 0;
    if (count <= 0) return 1;
    std::copy(work, work + count, to);
    return count;
}

} // namespace

std::int32_t ConvertToWide(const char* text, std::int32_t length, std::span<WCHAR> output,
                           DWORD flags) {
    std::fill(output.begin(), output.end(), u' ');
    while (length > 0 && text[length - 1] == ' ') --length;
    const int count = MultiByteToWideChar(ansiCodePage, flags, text, length, output.data(),
                                          static_cast<int>(output.size()));
    return count == 0 ? -static_cast<std::int32_t>(GetLastError()) : count;
}

void BuildDialogTemplate(DialogTemplateBuffer& buffer, std::uint32_t& style,
                         std::uint32_t extendedStyle, std::int16_t x, std::int16_t y,
                         std::int16_t cx, std::int16_t cy, const char* caption,
                         std::int32_t captionLength, const char* faceName,
                         std::int32_t faceNameLength, std::uint16_t pointSize, int& status) {
    WORD* words = buffer.words;
    std::fill(words, words + kTemplateWords, 0);
    // The point size and face name are always written, so DS_SETFONT is always set.
    style |= DS_SETFONT;
    words[0] = LowWord(style);
    words[1] = static_cast<WORD>(HighWord(style));
    words[2] = LowWord(extendedStyle);
    words[3] = static_cast<WORD>(HighWord(extendedStyle));
    // Word 4 (no items), 9 (no menu) and 10 (the predefined class) stay 0.
    words[5] = static_cast<WORD>(x);
    words[6] = static_cast<WORD>(y);
    words[7] = static_cast<WORD>(cx);
    words[8] = static_cast<WORD>(cy);

    // The caption leaves room for at least an empty face name.
    const int n = WriteString(caption, captionLength, words + 11, kTemplateWords - kFixedWords - 1);
    const int m = n == 0 ? 0
                         : WriteString(faceName, faceNameLength, words + kFixedWords + n,
                                       kTemplateWords - kFixedWords - n);
    if (m == 0) {
        std::fill(words + 11, words + kTemplateWords, 0);
        status = -1;
        return;
    }
    words[11 + n] = pointSize;
    status = 0;
}

void RunInMemoryDialog(HINSTANCE instance, HWND owner, std::uint32_t& style,
                       std::uint32_t extendedStyle, std::int16_t x, std::int16_t y, std::int16_t cx,
                       std::int16_t cy, const char* caption, std::int32_t captionLength,
                       const char* faceName, std::int32_t faceNameLength, std::uint16_t pointSize,
                       DLGPROC dialogProc, LPARAM initParam, std::int32_t& result) {
    DialogTemplateBuffer buffer;
    int status = 0;
    BuildDialogTemplate(buffer, style, extendedStyle, x, y, cx, cy, caption, captionLength,
                        faceName, faceNameLength, pointSize, status);
    result = status != 0 ? -1
                         : static_cast<std::int32_t>(DialogBoxIndirectParamA(
                               instance, reinterpret_cast<const DLGTEMPLATE*>(buffer.words), owner,
                               dialogProc, initParam));
}
