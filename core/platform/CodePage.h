#pragma once

#include <QByteArray>
#include <QString>

// Archive names and the settings file are single-byte text in the ANSI code
// page of the systems this program's users run: Windows-1251. ASCII passes
// unchanged both ways; characters the code page lacks become "?".
QString AnsiToUnicode(const char* Bytes, qsizetype Count);
inline QString AnsiToUnicode(const QByteArray& Bytes) {
    return AnsiToUnicode(Bytes.constData(), Bytes.size());
}
// Decodes Count bytes into Out, which has room for Count characters.
void AnsiToUnicodeInto(const char* Bytes, qsizetype Count, char16_t* Out);
QByteArray UnicodeToAnsi(const QString& Text);
// Whether every character of Text has a byte of its own in the code page,
// so that the text comes back unchanged from its bytes.
bool AnsiCanHold(QStringView Text);

// A name on disk as text: each "/"-separated component that is valid UTF-8
// is read as UTF-8, and any other as Windows-1251, the code page that
// files unpacked from these archives were often named in.
QString DecodeDiskName(QByteArrayView Bytes);
