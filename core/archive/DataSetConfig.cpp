#include "core/archive/DataSetConfig.h"

#include "core/platform/CaseInsensitivePath.h"
#include "core/platform/FileLayer.h"
#include "core/platform/SafePath.h"

#include <QDir>
#include <QFileInfo>

namespace {

// An XDG base folder: the variable when it holds an absolute path, else the
// default below the home folder.
QString XdgFolder(const char* Variable, const QString& Default) {
    QString Value = qEnvironmentVariable(Variable);
    if (!Value.isEmpty() && QDir::isAbsolutePath(Value)) return Value;
    return QDir::homePath() + u'/' + Default;
}

QString TokenFolder(const QString& Token) {
    if (Token == u"userdata")
        return XdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share")) +
               QStringLiteral("/openmw/");
    if (Token == u"userconfig")
        return XdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config")) + QStringLiteral("/openmw/");
    if (Token == u"global") return QStringLiteral("/usr/share/games/openmw/");
    return {};
}

// The value as written: a quoted one unescaped, up to its closing quote.
QString Unquoted(const QString& Value) {
    if (!Value.startsWith(u'"')) return Value;
    QString Out;
    for (qsizetype i = 1; i < Value.size(); ++i) {
        const QChar C = Value[i];
        if (C == u'&' && i + 1 < Value.size()) {
            Out += Value[++i];
            continue;
        }
        if (C == u'"') break;
        Out += C;
    }
    return Out;
}

// The path a data value names, tokens expanded and made absolute against
// Base; empty with Token set when its token is not one this reader supports.
QString ExpandedPath(QString Value, const QString& Base, QString& Token) {
    if (Value.startsWith(u'?')) {
        const qsizetype End = Value.indexOf(u'?', 1);
        const QString Folder = TokenFolder(End > 0 ? Value.mid(1, End - 1) : QString());
        if (Folder.isEmpty()) {
            Token = End > 0 ? Value.left(End + 1) : Value;
            return {};
        }
        Value = Folder + Value.mid(End + 1);
    }
    return CleanAbsolutePath(Value, Base);
}

} // namespace

QString CleanAbsolutePath(const QString& Path, const QString& Base) {
    // Joined by hand: QDir takes a path starting with ":" for one of the
    // program's own resources, not for a folder below Base.
    QString Clean = QDir::cleanPath(
        Path.startsWith(u'/') ? Path : (Base.isEmpty() ? QDir::currentPath() : Base) + u'/' + Path);
    // cleanPath keeps ".." above the root ("/../x"), where the system stays
    // at the root: they go, in one cut however many there are.
    qsizetype Up = 0;
    while (QStringView(Clean).sliced(Up).startsWith(u"/..") &&
           (Clean.size() == Up + 3 || Clean[Up + 3] == u'/'))
        Up += 3;
    if (Up > 0) Clean = Up == Clean.size() ? QStringLiteral("/") : Clean.sliced(Up);
    return Clean;
}

QString DefaultDataSetConfig() {
    return XdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config")) +
           QStringLiteral("/openmw/openmw.cfg");
}

TDataSetConfig ReadDataSetConfig(const QString& FileName) {
    return ParseDataSetConfig(ReadWholeFile(FileName), FileName);
}

TDataSetConfig ParseDataSetConfig(const QByteArray& Bytes, const QString& FileName) {
    const QString Base = CleanAbsolutePath(FileName + QStringLiteral("/.."));
    TDataSetConfig Config;
    QString Local;
    const QList<QByteArray> Lines = Bytes.split('\n');
    for (qsizetype n = 0; n < Lines.size(); ++n) {
        const QString Line = QString::fromUtf8(Lines[n]).trimmed(); // a CR goes too
        const qsizetype Equals = Line.indexOf(u'=');
        if (Line.isEmpty() || Line.startsWith(u'#') || Equals < 0) continue;
        const QString Key = Line.left(Equals).trimmed();
        const bool IsFolder = Key == u"data" || Key == u"data-local";
        if (!IsFolder && Key != u"fallback-archive") continue;
        const QString Value = Unquoted(Line.mid(Equals + 1).trimmed());
        if (Value.isEmpty()) continue;
        // The system would take the path as ending at the NUL: another
        // folder, or one that holds itself below every subfolder.
        if (Value.contains(QChar(0))) {
            Config.Warnings.emplace_back(TSetWarning::TKind::NulInPath, FileName, Value,
                                         int(n + 1));
            continue;
        }
        if (!IsFolder) {
            Config.ArchiveNames << Value;
            continue;
        }
        QString Token;
        const QString Path = ExpandedPath(Value, Base, Token);
        if (!Token.isEmpty())
            Config.Warnings.emplace_back(TSetWarning::TKind::UnsupportedToken, FileName, Token,
                                         int(n + 1));
        else if (Key == u"data")
            Config.Folders << Path;
        else
            Local = Path; // one folder: the last line names it
    }
    if (!Local.isEmpty()) Config.Folders << Local;
    return Config;
}

TDataSetSources DataSetSourcesOf(const QString& ConfigFile) {
    TCaseInsensitiveFolders Folders;
    return DataSetSourcesOf(ConfigFile, Folders);
}

TDataSetSources DataSetSourcesOf(const QString& ConfigFile, TCaseInsensitiveFolders& Folders) {
    TDataSetConfig Config = ReadDataSetConfig(ConfigFile);
    TDataSetSources Sources{Config.Folders, {}, Config.Warnings};
    if (Config.Folders.isEmpty() && Config.ArchiveNames.isEmpty())
        Sources.Warnings.emplace_back(TSetWarning::TKind::NothingNamed, ConfigFile, QString());
    // Each folder looked at once, the highest first: names are looked for
    // only in those that can be listed, not again in every missing one.
    QStringList Listed;
    if (!Config.ArchiveNames.isEmpty())
        for (qsizetype f = Config.Folders.size() - 1; f >= 0; --f)
            if (Folders.CanList(Config.Folders[f])) Listed << Config.Folders[f];
    for (const QString& Name : Config.ArchiveNames) {
        const QString Relative = SafeRelativePath(Name);
        QString Found;
        for (qsizetype f = 0; f < Listed.size() && Found.isEmpty() && !Relative.isEmpty(); ++f)
            Found = Folders.Find(Listed[f], Relative);
        if (Found.isEmpty())
            Sources.Warnings.emplace_back(TSetWarning::TKind::ArchiveNotFound, ConfigFile, Name);
        else
            Sources.Archives << Found;
    }
    return Sources;
}

QString TSetWarning::Text() const {
    switch (Kind) {
    case TKind::Given:
        break;
    case TKind::UnsupportedToken:
        return QStringLiteral("%1:%2: the token %3 is not supported here, skipped")
            .arg(File)
            .arg(Line)
            .arg(Subject);
    case TKind::ArchiveNotFound:
        return QStringLiteral("%1: the archive %2 is in no data folder, skipped")
            .arg(File, Subject);
    case TKind::NothingNamed:
        return QStringLiteral("%1: names no data folder and no archive").arg(File);
    case TKind::Twice:
        if (!File.isEmpty())
            return QStringLiteral("%1 is named twice, the later time as %2: the later one counts")
                .arg(Subject, File);
        return QStringLiteral("%1 is named twice: the later one counts").arg(Subject);
    case TKind::Unreadable:
        return Error ? Error->Message() : Subject;
    case TKind::WalkProblem:
        return Problem ? Problem->Line() : Subject;
    case TKind::NulInPath:
        if (File.isEmpty())
            return QStringLiteral("%1 holds a NUL character, which no path can hold; skipped")
                .arg(Subject);
        return QStringLiteral(
                   "%1:%2: the value %3 holds a NUL character, which no path can hold; skipped")
            .arg(File, QString::number(Line), Subject);
    }
    return Subject;
}
