#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The whole settings file held in memory: sections of "key=value" lines,
// read once at creation and written back in the encoding it was read in.
class TMemIniFile {
public:
    // Reads FileName; a missing or unreadable file gives empty settings.
    explicit TMemIniFile(const QString& FileName);

    QString ReadString(const QString& Section, const QString& Ident, const QString& Default) const;
    qint32 ReadInteger(const QString& Section, const QString& Ident, qint32 Default) const;
    bool ReadBool(const QString& Section, const QString& Ident, bool Default) const;

    void WriteString(const QString& Section, const QString& Ident, const QString& Value);
    void WriteInteger(const QString& Section, const QString& Ident, qint32 Value);
    void WriteBool(const QString& Section, const QString& Ident, bool Value);

    bool SectionExists(const QString& Section) const { return FindSection(Section) != nullptr; }
    // Removes the section with its keys; nothing when there is none.
    void EraseSection(const QString& Section);
    // Removes one key; nothing when there is none.
    void DeleteKey(const QString& Section, const QString& Ident);

    // Rewrites the file from memory; raises TFileError when it cannot.
    void UpdateFile() const;

    enum class TEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

private:
    struct TSection {
        QString Name;
        QStringList Lines;
    };
    const TSection* FindSection(const QString& Name) const;
    static qsizetype FindKey(const QStringList& Lines, const QString& Ident);

    QString FFileName;
    TEncoding FEncoding = TEncoding::Ansi;
    std::vector<TSection> FSections;
};
