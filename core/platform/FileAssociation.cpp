#include "core/platform/FileAssociation.h"

#include "core/platform/FileLayer.h"
#include "core/platform/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace {

QString Home(const char* Variable, const char* Fallback) {
    const QString Given = qEnvironmentVariable(Variable);
    // A relative path there is ignored, as the XDG base directory rules say.
    if (!Given.isEmpty() && QDir::isAbsolutePath(Given)) return QDir::cleanPath(Given);
    return QDir::homePath() + QLatin1String(Fallback);
}

// An argument of Exec=, quoted: inside the quotes ", `, $ and \ take a
// backslash, and the entry's own escaping doubles every backslash again.
QString ExecQuoted(const QString& Argument) {
    QString Quoted = QStringLiteral("\"");
    for (const QChar C : Argument) {
        if (C == u'"' || C == u'`' || C == u'$' || C == u'\\') Quoted += u'\\';
        Quoted += C;
    }
    Quoted += u'"';
    Quoted.replace(u'\\', QStringLiteral("\\\\"));
    // A field code is written as %%, so a percent sign in the path stays one.
    Quoted.replace(u'%', QStringLiteral("%%"));
    return Quoted;
}

void RunIfInstalled(const QString& Program, const QString& Folder) {
    const QString Path = QStandardPaths::findExecutable(Program);
    if (Path.isEmpty()) return;
    QProcess Process;
    Process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Process.start(Path, {Folder});
    if (!Process.waitForFinished(60000) || Process.exitCode() != 0)
        ThrowFileError(TFileAction::Refresh, Folder, TFailure::Other,
                       QStringLiteral("%1 failed").arg(Program));
}

} // namespace

QString UserDataHome() {
    return Home("XDG_DATA_HOME", "/.local/share");
}

QString UserConfigHome() {
    return Home("XDG_CONFIG_HOME", "/.config");
}

QByteArray DesktopEntry(const QString& Executable) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Arcwright\n"
           "GenericName=BSA Archive Tool\n"
           "GenericName[ru]=Работа с архивами BSA\n"
           "Comment=Browse, extract and build BSA archives\n"
           "Comment[ru]=Просмотр, извлечение и сборка архивов BSA\n"
           "Exec=" +
           ExecQuoted(Executable).toUtf8() +
           " %f\n"
           "Icon=" +
           QByteArray(ProgramIconName) +
           "\n"
           "Terminal=false\n"
           "MimeType=" +
           QByteArray(BsaMimeType) +
           ";\n"
           "Categories=Utility;Archiving;Compression;\n"
           "Keywords=bsa;archive;dds;texture;mod;\n";
}

QByteArray MimePackage() {
    // The name pattern alone: the header's first bytes are also a TrueType
    // font's, so a magic rule would claim fonts.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           "  <mime-type type=\"" +
           QByteArray(BsaMimeType) +
           "\">\n"
           "    <comment>BSA Pack File Type</comment>\n"
           "    <comment xml:lang=\"ru\">Архив BSA</comment>\n"
           "    <icon name=\"" +
           QByteArray(ProgramIconName) +
           "\"/>\n"
           "    <glob pattern=\"*.bsa\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
}

QByteArray WithDefaultApplication(const QByteArray& Text) {
    const QByteArray Section = "[Default Applications]";
    const QByteArray Key = QByteArray(BsaMimeType) + '=';
    const QByteArray Line = Key + DesktopFileId + ';';
    QList<QByteArray> Lines = Text.split('\n');
    if (!Lines.isEmpty() && Lines.last().isEmpty()) Lines.removeLast();
    QList<QByteArray> Out;
    bool InSection = false, HasSection = false, Done = false;
    // Our line goes after the section's last line that is not blank.
    auto Append = [&] {
        qsizetype At = Out.size();
        while (At > 0 && Out[At - 1].trimmed().isEmpty())
            --At;
        Out.insert(At, Line);
        Done = true;
    };
    for (const QByteArray& L : std::as_const(Lines)) {
        const QByteArray T = L.trimmed();
        if (T.startsWith('[')) {
            if (InSection && !Done) Append();
            InSection = T == Section;
            HasSection = HasSection || InSection;
        } else if (InSection && T.startsWith(Key)) {
            if (!Done) Out << Line; // a second line for the type goes
            Done = true;
            continue;
        }
        Out << L;
    }
    if (InSection && !Done) Append();
    if (!HasSection) {
        if (!Out.isEmpty() && !Out.last().trimmed().isEmpty()) Out << QByteArray();
        Out << Section << Line;
    }
    return Out.join('\n') + '\n';
}

void AssociateBSAExt(const QString& Executable) {
    const QString Data = UserDataHome(), Config = UserConfigHome();
    const QString Mime = Data + QStringLiteral("/mime");
    const QString Applications = Data + QStringLiteral("/applications");
    ForceFolder(Mime + QStringLiteral("/packages"));
    ForceFolder(Applications);
    ForceFolder(Config);
    WriteWholeFile(Mime + QStringLiteral("/packages/arcwright-bsa.xml"), MimePackage());
    WriteWholeFile(Applications + u'/' + QLatin1String(DesktopFileId), DesktopEntry(Executable));
    const QString List = Config + QStringLiteral("/mimeapps.list");
    QByteArray Old;
    if (QFile::exists(List)) Old = ReadWholeFile(List);
    WriteWholeFile(List, WithDefaultApplication(Old));
    RunIfInstalled(QStringLiteral("update-mime-database"), Mime);
    RunIfInstalled(QStringLiteral("update-desktop-database"), Applications);
}
