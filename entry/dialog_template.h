// Modal dialogs described at run time: the template is laid out in a local
// buffer from the caller's arguments and run through DialogBoxIndirectParamA.
#pragma once

#include "platform/win32.h"

#include <cstdint>
#include <span>

constexpr int kTemplateWords = 1000;

// DLGTEMPLATE must start on a 4-byte boundary. Word indices count from 0.
struct DialogTemplateBuffer {
    alignas(4) WORD words[kTemplateWords];
};

// Converts text[0..length) from the ANSI code page that GetACP reported at
// start-up to UTF-16, after dropping the blanks at its end. output is filled
// with blanks first. Returns the code units written (at least 1), or minus
// the system error code: an empty or all-blank text gives
// -ERROR_INVALID_PARAMETER, one longer than output -ERROR_INSUFFICIENT_BUFFER.
std::int32_t ConvertToWide(const char* text, std::int32_t length, std::span<WCHAR> output,
                           DWORD flags = MB_PRECOMPOSED);

// Lays out the template: header with style | DS_SETFONT (handed back in
// style), no items, no menu, the predefined class, the caption, point size and
// face name. A string that cannot be converted is written as an empty one.
// status: 0; -1 when caption and face name together do not fit the buffer, in
// which case nothing past the header is written.
void BuildDialogTemplate(DialogTemplateBuffer& buffer, std::uint32_t& style,
                         std::uint32_t extendedStyle, std::int16_t x, std::int16_t y,
                         std::int16_t cx, std::int16_t cy, const char* caption,
                         std::int32_t captionLength, const char* faceName,
                         std::int32_t faceNameLength, std::uint16_t pointSize, int& status);

// Builds the template and runs the modal dialog; returns when it has ended.
// result is what DialogBoxIndirectParamA returned (the EndDialog value, or -1
// when the dialog could not be created), or -1 when the template does not fit.
void RunInMemoryDialog(HINSTANCE instance, HWND owner, std::uint32_t& style,
                       std::uint32_t extendedStyle, std::int16_t x, std::int16_t y, std::int16_t cx,
                       std::int16_t cy, const char* caption, std::int32_t captionLength,
                       const char* faceName, std::int32_t faceNameLength, std::uint16_t pointSize,
                       DLGPROC dialogProc, LPARAM initParam, std::int32_t& result);
