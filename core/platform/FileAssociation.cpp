#include "core/platform/FileAssociation.h"

#include "core/platform/FileLayer.h"
#include "core/platform/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <memory>
#include <vector>

namespace {

QString Home(const char* Variable, const char* Fallback) {
    const QString Given = qEnvironmentVariable(Variable);
    // A relative path there is ignored, as the XDG base directory rules say.
    if (!Given.isEmpty() && QDir::isAbsolutePath(Given)) return QDir::cleanPath(Given);
    return QDir::homePath() + QLatin1String(Fallback);
}

// The control characters a desktop entry's value can name: \n, \t and \r.
// The others have no escape, and an entry holding one is not valid.
bool HasNoEscape(QChar C) {
    return (C.unicode() < 0x20 && C != u'\n' && C != u'\t' && C != u'\r') || C.unicode() == 0x7f;
}

// Text as a string value of an entry: a backslash and the control
// characters that have an escape are written as escapes, and so is a
// leading space, which the reader would drop.
QString EntryString(const QString& Text) {
    QString Value;
    for (const QChar C : Text) {
        if (C == u'\\')
            Value += QStringLiteral("\\\\");
        else if (C == u'\n')
            Value += QStringLiteral("\\n");
        else if (C == u'\t')
            Value += QStringLiteral("\\t");
        else if (C == u'\r')
            Value += QStringLiteral("\\r");
        else
            Value += C;
    }
    if (Value.startsWith(u' ')) Value.replace(0, 1, QStringLiteral("\\s"));
    return Value;
}

// Runs Program, where it is installed, on Args, whose last is the folder it
// refreshes.
void RunIfInstalled(const QString& Program, const QStringList& Args) {
    const QString Path = QStandardPaths::findExecutable(Program);
    if (Path.isEmpty()) return;
    const QString& Folder = Args.last();
    QProcess Process;
    Process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Process.start(Path, Args);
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

QString ExecArgument(const QString& Argument) {
    QString Quoted = QStringLiteral("\"");
    for (const QChar C : Argument) {
        if (HasNoEscape(C)) return {};
        if (C == u'"' || C == u'`' || C == u'$' || C == u'\\') Quoted += u'\\';
        Quoted += C;
    }
    Quoted += u'"';
    // A field code is written as %%, so a percent sign in the path stays one.
    return EntryString(Quoted).replace(u'%', QStringLiteral("%%"));
}

QByteArray DesktopEntry(const QString& Executable) {
    const QString Exec = ExecArgument(Executable);
    if (Exec.isEmpty()) return {};
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Arcwright\n"
           "GenericName=BSA Archive Tool\n"
           "GenericName[ru]=Работа с архивами BSA\n"
           "Comment=Browse, extract and build BSA archives\n"
           "Comment[ru]=Просмотр, извлечение и сборка архивов BSA\n"
           "Exec=" +
           Exec.toUtf8() +
           " %f\n"
           "Icon=" +
           QByteArray(ProgramIconName) +
           "\n"
           "Terminal=false\n"
           "MimeType=" +
           QByteArray(BsaMimeType) + ';' + QByteArray(Ba2MimeType) +
           ";\n"
           "Categories=Utility;Archiving;Compression;\n"
           "Keywords=bsa;archive;dds;texture;mod;\n";
}

QByteArray ThumbnailerEntry(const QString& CliExecutable) {
    const QString Exec = ExecArgument(CliExecutable);
    if (Exec.isEmpty()) return {};
    // TGA with the names Debian gives as aliases of image/x-tga.
    return "[Thumbnailer Entry]\n"
           "TryExec=" +
           EntryString(CliExecutable).toUtf8() +
           "\n"
           "Exec=" +
           Exec.toUtf8() +
           " thumbnail %i %o %s\n"
           "MimeType=image/x-dds;image/x-tga;image/x-targa;image/tga;image/targa;application/"
           "x-tga;application/x-targa;" +
           QByteArray(NifMimeType) + ";\n";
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
           "  <mime-type type=\"" +
           QByteArray(Ba2MimeType) +
           "\">\n"
           "    <comment>BA2 archive</comment>\n"
           "    <comment xml:lang=\"ru\">Архив BA2</comment>\n"
           "    <icon name=\"" +
           QByteArray(ProgramIconName) +
           "\"/>\n"
           "    <glob pattern=\"*.ba2\"/>\n"
           "  </mime-type>\n"
           // Models, so that file managers show them drawn; by name too,
           // any letter case as globs are.
           "  <mime-type type=\"" +
           QByteArray(NifMimeType) +
           "\">\n"
           "    <comment>NIF model</comment>\n"
           "    <comment xml:lang=\"ru\">Модель NIF</comment>\n"
           "    <glob pattern=\"*.nif\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
}

namespace {

// Whether Line (trimmed) sets the type's key, with or without spaces
// around "=".
bool SetsType(const QByteArray& Line, const QByteArray& Type) {
    const qsizetype Equals = Line.indexOf('=');
    return Equals > 0 && Line.left(Equals).trimmed() == Type;
}

} // namespace

QByteArray WithDefaultApplication(const QByteArray& Text) {
    return WithDefaultApplication(WithDefaultApplication(Text, BsaMimeType), Ba2MimeType);
}

QByteArray WithDefaultApplication(const QByteArray& Text, const QByteArray& Type) {
    const QByteArray Section = "[Default Applications]";
    QList<QByteArray> Lines = Text.split('\n');
    if (!Lines.isEmpty() && Lines.last().isEmpty()) Lines.removeLast();
    // Lines we add end as the file's first line does, so CRLF stays CRLF.
    const QByteArray End = !Lines.isEmpty() && Lines.first().endsWith('\r') ? "\r" : "";
    const QByteArray Line = Type + '=' + DesktopFileId + ';' + End;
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
        } else if (InSection && SetsType(T, Type)) {
            if (!Done) Out << Line; // a second line for the type goes
            Done = true;
            continue;
        }
        Out << L;
    }
    if (InSection && !Done) Append();
    if (!HasSection) {
        if (!Out.isEmpty() && !Out.last().trimmed().isEmpty()) Out << End;
        Out << Section + End << Line;
    }
    return Out.join('\n') + '\n';
}

namespace {

// A file the association writes, and what goes in it.
struct TPlannedFile {
    QString Path;
    QByteArray Data;
};

// The program's icon from the resources, for the user's hicolor theme:
// each PNG size in its own folder, the SVG as the scalable one.
QList<TPlannedFile> IconFiles(const QString& Hicolor) {
    QList<TPlannedFile> Files;
    const QString Name = QLatin1String(ProgramIconName);
    const QRegularExpression Sized(QStringLiteral("^%1-(\\d+)\\.png$").arg(Name));
    const QDir Resources(QStringLiteral(":/icons"));
    for (const QString& File : Resources.entryList(QDir::Files, QDir::Name)) {
        QString Target;
        if (const auto M = Sized.match(File); M.hasMatch())
            Target = QStringLiteral("%1/%2x%2/apps/%3.png").arg(Hicolor, M.captured(1), Name);
        else if (File == Name + QStringLiteral(".svg"))
            Target = QStringLiteral("%1/scalable/apps/%2.svg").arg(Hicolor, Name);
        if (Target.isEmpty()) continue;
        QFile Icon(Resources.filePath(File));
        if (Icon.open(QIODevice::ReadOnly)) Files.append({Target, Icon.readAll()});
    }
    return Files;
}

// Opens every file for replacing before writing any, so that one which
// cannot be written (read-only, a folder in the way, no room for its
// temporary file) leaves all of them as they were.
void WriteAllOrNone(const QList<TPlannedFile>& Files) {
    for (const TPlannedFile& F : Files)
        ForceFolder(QFileInfo(F.Path).path());
    std::vector<std::unique_ptr<TSaveFile>> Open;
    for (const TPlannedFile& F : Files)
        Open.push_back(std::make_unique<TSaveFile>(F.Path));
    for (size_t I = 0; I < Open.size(); ++I)
        Open[I]->Write(Files[qsizetype(I)].Data);
    for (const auto& F : Open)
        F->Commit();
}

} // namespace

void AssociateBSAExt(const QString& Executable) {
    const QString Data = UserDataHome(), Config = UserConfigHome();
    const QString Mime = Data + QStringLiteral("/mime");
    const QString Applications = Data + QStringLiteral("/applications");
    const QString Hicolor = Data + QStringLiteral("/icons/hicolor");
    const QString Entry = Applications + u'/' + QLatin1String(DesktopFileId);
    const QByteArray EntryText = DesktopEntry(Executable);
    if (EntryText.isEmpty())
        ThrowFileError(TFileAction::Write, Entry, TFailure::ControlCharacter,
                       QStringLiteral("the program's path holds a control character that a "
                                      "desktop entry cannot hold"));
    const QString List = Config + QStringLiteral("/mimeapps.list");
    QByteArray Old;
    if (QFile::exists(List)) Old = ReadWholeFile(List);
    QList<TPlannedFile> Files = {
        {Mime + QStringLiteral("/packages/arcwright-bsa.xml"), MimePackage()},
        {Entry, EntryText},
        {List, WithDefaultApplication(Old)},
    };
    Files += IconFiles(Hicolor);
    WriteAllOrNone(Files);
    RunIfInstalled(QStringLiteral("update-mime-database"), {Mime});
    RunIfInstalled(QStringLiteral("update-desktop-database"), {Applications});
    // -t: the theme's index.theme is the system's, not in the user's folder.
    RunIfInstalled(QStringLiteral("gtk-update-icon-cache"),
                   {QStringLiteral("-f"), QStringLiteral("-t"), QStringLiteral("-q"), Hicolor});
}
