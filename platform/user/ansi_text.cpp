// Conversion of the program's ANSI strings for display.
#include "platform/user/ansi_text.h"

#include <QStringDecoder>

QString TextFromAnsi(const char* text) {
    if (text == nullptr) return {};
    QStringDecoder decode("windows-1252");
    return decode(QByteArray(text));
}

QString MultiLineTextFromAnsi(const char* text) {
    QString s = TextFromAnsi(text);
    // Pairs go first: replacing the lone carriage returns before them would turn each "\r\n" into
    // two line breaks.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QChar(u'\r'), QChar(u'\n'));
    return s;
}
