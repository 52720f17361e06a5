// ANSI code page and the conversion from a code page to UTF-16, through iconv.
#include "platform/win32.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <string>
#include <vector>

namespace {

// The ANSI code page of this platform; it does not change while a process runs.
constexpr UINT kAnsiCodePage = 1252;

constexpr char16_t kReplacementCharacter = 0xFFFD;

// A byte that starts no character of the code page becomes U+FFFD.
void Convert(iconv_t converter, const char* text, std::size_t length,
             std::vector<char16_t>& units) {
    char* in = const_cast<char*>(text);
    std::size_t inLeft = length;
    char bytes[256];
    while (inLeft > 0) {
        char* out = bytes;
        std::size_t outLeft = sizeof bytes;
        const std::size_t done = iconv(converter, &in, &inLeft, &out, &outLeft);
        const int error = done == static_cast<std::size_t>(-1) ? errno : 0;
        for (char* b = bytes; b + 1 < out; b += 2)
            units.push_back(static_cast<char16_t>(static_cast<unsigned char>(b[0]) |
                                                  static_cast<unsigned char>(b[1]) << 8));
        if (error == E2BIG || error == 0) continue;
        units.push_back(kReplacementCharacter);
        ++in;
        --inLeft;
    }
}

int Fail(DWORD error) {
    SetLastError(error);
    return 0;
}

} // namespace

UINT WINAPI GetACP() {
    return kAnsiCodePage;
}

int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCCH text, int length, LPWSTR output,
                               int capacity) {
    if (text == nullptr || length == 0 || length < -1 || capacity < 0 ||
        (capacity > 0 && output == nullptr))
        return Fail(ERROR_INVALID_PARAMETER);
    if ((flags & ~MB_PRECOMPOSED) != 0) return Fail(ERROR_INVALID_FLAGS);

    // Length -1: the text runs to its NUL, which is converted with it.
    const std::size_t bytes =
        length == -1 ? std::char_traits<char>::length(text) + 1 : static_cast<std::size_t>(length);
    const std::string name = "CP" + std::to_string(codePage == CP_ACP ? GetACP() : codePage);
    const iconv_t converter = iconv_open("UTF-16LE", name.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) return Fail(ERROR_INVALID_PARAMETER);
    std::vector<char16_t> units;
    Convert(converter, text, bytes, units);
    iconv_close(converter);

    const int count = static_cast<int>(units.size());
    if (capacity == 0) return count;
    if (count > capacity) return Fail(ERROR_INSUFFICIENT_BUFFER);
    std::copy(units.begin(), units.end(), output);
    return count;
}
