// Text between the program's ANSI strings (code page 1252) and Qt.
#pragma once

#include <QString>

// Null reads as empty. CR LF and a lone CR become a line feed, as Win32's
// text drawing breaks lines at either.
QString TextFromAnsi(const char* text);
QString MultiLineTextFromAnsi(const char* text);
