/*
 * Holds a settings file as an ordered list of sections, each a list of trimmed lines, parsed once
 * by the constructor and rewritten whole by UpdateFile. Decode picks the encoding by byte-order
 * mark (UTF-8, or UTF-16 in either order), falling back to the ANSI code page, and remembers it so
 * Encode writes the same mark back. Section and key lookups ignore case and take the first match.
 * Reads fall back to their Default when a section, key or number is missing. Writes replace the
 * first matching key or append a new one, adding the section at the end when absent.
 */
#include "core/platform/MemIniFile.h"

#include "core/platform/CodePage.h"
#include "core/platform/FileLayer.h"
#include "core/platform/SaveFile.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// Blanks and control characters, as the settings format trims them.
QString TrimBlanks(QStringView S) {
    qsizetype Begin = 0, End = S.size();
    // Every code unit at or below 0x20 counts as blank, so tabs and control characters are trimmed
    // too: "\t key \x01" gives "key".
    while (Begin < End && S[Begin].unicode() <= 0x20)
        ++Begin;
    while (End > Begin && S[End - 1].unicode() <= 0x20)
        --End;
    return S.mid(Begin, End - Begin).toString();
}

QString Decode(const QByteArray& Bytes, TMemIniFile::TEncoding& Encoding) {
    using E = TMemIniFile::TEncoding;
    if (Bytes.startsWith("\xEF\xBB\xBF")) {
        Encoding = E::Utf8;
        return QString::fromUtf8(Bytes.mid(3));
    }
    if (Bytes.startsWith("\xFF\xFE")) {
        Encoding = E::Utf16LE;
        return QStringDecoder(QStringDecoder::Utf16LE)(Bytes.mid(2));
    }
    if (Bytes.startsWith("\xFE\xFF")) {
        Encoding = E::Utf16BE;
        return QStringDecoder(QStringDecoder::Utf16BE)(Bytes.mid(2));
    }
    Encoding = E::Ansi;
    return AnsiToUnicode(Bytes);
}

QByteArray Encode(const QString& Text, TMemIniFile::TEncoding Encoding) {
    using E = TMemIniFile::TEncoding;
    switch (Encoding) {
    case E::Utf8:
        return "\xEF\xBB\xBF" + Text.toUtf8();
    case E::Utf16LE:
        return "\xFF\xFE" + QByteArray(QStringEncoder(QStringEncoder::Utf16LE)(Text));
    case E::Utf16BE:
        return "\xFE\xFF" + QByteArray(QStringEncoder(QStringEncoder::Utf16BE)(Text));
    case E::Ansi:
        break;
    }
    return UnicodeToAnsi(Text);
}

// A whole integer in decimal, or hexadecimal after "0x", "0X" or "$".
bool ParseInteger(const QString& Text, qint32& Value) {
    bool Ok = false;
    // The size check keeps a bare "0x" off the hexadecimal path, and it then fails as a decimal
    // number.
    if (Text.size() > 2 && (Text.startsWith(u"0x") || Text.startsWith(u"0X"))) {
        // Hexadecimal is read unsigned and cast, so "0xFFFFFFFF" gives -1, while decimal is
        // range-checked as signed: "4294967295" fails and the caller keeps its default.
        const uint V = Text.mid(2).toUInt(&Ok, 16);
        if (Ok) Value = qint32(V);
        return Ok;
    }
    if (Text.startsWith(u'$')) {
        const uint V = Text.mid(1).toUInt(&Ok, 16);
        if (Ok) Value = qint32(V);
        return Ok;
    }
    const int V = Text.toInt(&Ok, 10);
    if (Ok) Value = V;
    return Ok;
}

} // namespace

TMemIniFile::TMemIniFile(const QString& FileName) : FFileName(FileName) {
    QByteArray Bytes;
    try {
        Bytes = ReadWholeFile(FileName); // never waits on a pipe in its place
    } catch (const TFileError&) {
        return; // missing or unreadable: empty settings
    }
    QString Text = Decode(Bytes, FEncoding);
    // Windows and lone carriage-return line ends both become "\n" before splitting, so "a\r\nb\rc"
    // gives three lines.
    Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    TSection* Current = nullptr;
    for (QStringView Raw : QStringView(Text).tokenize(u'\n')) {
        const QString Line = TrimBlanks(Raw);
        if (Line.isEmpty() || Line.startsWith(u';')) continue;
        // "[ x ]" names the section "x", and "[]" gives a section with an empty name; a repeated
        // name adds a second section, which lookups never reach.
        if (Line.startsWith(u'[') && Line.endsWith(u']')) {
            FSections.push_back(
                TSection{TrimBlanks(QStringView(Line).mid(1, Line.size() - 2)), {}});
            // Current is set again after every push_back, since growing FSections may move the
            // sections it points into.
            Current = &FSections.back();
            continue;
        }
        if (!Current) continue; // lines before the first section are dropped
        // Only the first "=" splits a line: "a = b=c" is stored as "a=b=c", with key "a" and value
        // "b=c". A line without "=" is kept and written back but never found as a key.
        const qsizetype Eq = Line.indexOf(u'=');
        if (Eq < 0)
            Current->Lines.append(Line);
        else
            Current->Lines.append(TrimBlanks(QStringView(Line).left(Eq)) + u'=' +
                                  TrimBlanks(QStringView(Line).mid(Eq + 1)));
    }
}

const TMemIniFile::TSection* TMemIniFile::FindSection(const QString& Name) const {
    for (const TSection& S : FSections)
        if (S.Name.compare(Name, Qt::CaseInsensitive) == 0) return &S;
    return nullptr;
}

qsizetype TMemIniFile::FindKey(const QStringList& Lines, const QString& Ident) {
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        const qsizetype Eq = Lines[i].indexOf(u'=');
        if (Eq >= 0 && QStringView(Lines[i]).left(Eq).compare(Ident, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString TMemIniFile::ReadString(const QString& Section, const QString& Ident,
                                const QString& Default) const {
    const TSection* S = FindSection(Section);
    if (!S) return Default;
    const qsizetype i = FindKey(S->Lines, Ident);
    if (i < 0) return Default;
    // Values read from the file were trimmed when parsed; values written through WriteString are
    // stored exactly as given.
    return S->Lines[i].mid(S->Lines[i].indexOf(u'=') + 1);
}

qint32 TMemIniFile::ReadInteger(const QString& Section, const QString& Ident,
                                qint32 Default) const {
    qint32 Value = Default;
    // An empty or unparsable value gives Default, so ReadBool counts any nonzero integer as true
    // and falls back to its default for text such as "true".
    return ParseInteger(ReadString(Section, Ident, QString()), Value) ? Value : Default;
}

bool TMemIniFile::ReadBool(const QString& Section, const QString& Ident, bool Default) const {
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TMemIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value) {
    // The cast is sound because FindSection returns a pointer into FSections, which this non-const
    // method may change.
    auto* S = const_cast<TSection*>(FindSection(Section));
    if (!S) {
        FSections.push_back(TSection{Section, {}});
        S = &FSections.back();
    }
    const QString Line = Ident + u'=' + Value;
    const qsizetype i = FindKey(S->Lines, Ident);
    if (i < 0)
        S->Lines.append(Line);
    else
        S->Lines[i] = Line;
}

void TMemIniFile::EraseSection(const QString& Section) {
    const TSection* S = FindSection(Section);
    // The pointer's distance from data() is the index of the section to erase.
    if (S) FSections.erase(FSections.begin() + (S - FSections.data()));
}

void TMemIniFile::DeleteKey(const QString& Section, const QString& Ident) {
    auto* S = const_cast<TSection*>(FindSection(Section));
    if (!S) return;
    const qsizetype i = FindKey(S->Lines, Ident);
    if (i >= 0) S->Lines.removeAt(i);
}

void TMemIniFile::WriteInteger(const QString& Section, const QString& Ident, qint32 Value) {
    WriteString(Section, Ident, QString::number(Value));
}

void TMemIniFile::WriteBool(const QString& Section, const QString& Ident, bool Value) {
    WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TMemIniFile::UpdateFile() const {
    QString Text;
    for (const TSection& S : FSections) {
        // Every line ends in "\r\n" and each section in a blank line, whatever ends the file had.
        // Comments and lines before the first section were dropped when reading, so they are not
        // written back.
        Text += QStringLiteral("[") + S.Name + QStringLiteral("]\r\n");
        for (const QString& Line : S.Lines)
            Text += Line + QStringLiteral("\r\n");
        Text += QStringLiteral("\r\n");
    }
    WriteWholeFile(FFileName, Encode(Text, FEncoding));
}
