#pragma once

#include "cli/CliOutput.h"
#include "cli/CliProgress.h"
#include "core/archive/BSAUnit.h"
#include "core/pack/GatherSources.h"
#include "core/platform/PrintableText.h"

#include <QHash>
#include <QIODevice>
#include <QSet>
#include <QStringList>
#include <cstdio>
#include <memory>

class IModelTextureSource;
class TDataSet;

// A picture as a PNG file's bytes, for the file Out.
QByteArray PngBytes(const QImage& Picture, const QString& Out);

// What the commands of arcwright-cli share. Each theme's commands are in a
// file of their own: CliRead (list, info, hash, verify, diff), CliExtract,
// CliCreate, CliImages (textures, image-info, image-export,
// missing-textures, thumbnail), CliDataSet (which, conflicts,
// missing-textures of a set, extract-set); CliCommands runs them.

constexpr int ExitError = 1;
constexpr int ExitUsage = 2;

// A command line that does not say what the command needs: the usage
// follows the message.
struct TUsageError {
    QString Message;
};

// Splits "-x VALUE" options (those in WithValue) and flags from positional
// arguments; "--" ends the options.
struct TParsed {
    QStringList Positional;
    QHash<QString, QString> Options;
    QSet<QString> Flags;
};
TParsed Parse(const QStringList& Args, const QStringList& WithValue, const QStringList& FlagNames);

// The one positional argument, an archive.
QString OneArchive(const TParsed& P);

// A name given on the command line as the archive spells it: "/" may stand
// for "\".
QString ArchiveName(QString Name);

class TCli {
public:
    TCli(QIODevice& Out, QIODevice& Err, FILE* ProgressStream)
        : FOut(Out), FErr(Err), FProgressStream(ProgressStream) {}

    int Run(QStringList Args);

private:
    // A command's status once its output is written: an error when the
    // output could not be written whole.
    int Finished(int Status);
    int List(const QStringList& Args);
    int Info(const QStringList& Args);
    int Extract(const QStringList& Args);
    int Create(const QStringList& Args);
    int Hash(const QStringList& Args);
    int Verify(const QStringList& Args);
    int Textures(const QStringList& Args);
    int ImageInfo(const QStringList& Args);
    int ImageExport(const QStringList& Args);
    int Thumbnail(const QStringList& Args);
    int Diff(const QStringList& Args);
    int MissingTextures(const QStringList& Args);
    int Which(const QStringList& Args);
    int Conflicts(const QStringList& Args);
    int MissingTexturesOfSet(const QStringList& Args);
    int ExtractSet(const QStringList& Args);
    int ModelInfo(const QStringList& Args);
    int ModelImage(const QStringList& Args);
    // A model named on the command line, and where its textures are found.
    struct TModelSource {
        TModelSource();
        ~TModelSource();
        TModelSource(TModelSource&&) noexcept;
        QString Name;
        QByteArray Bytes;
        std::unique_ptr<TBSA> Bsa;
        std::unique_ptr<TDataSet> Set;
        std::unique_ptr<IModelTextureSource> Textures;
    };
    // FILE, ARCHIVE NAME, or a set and NAME, from the positional arguments
    // but the last Trailing; the set's options are taken out of Args and the
    // rest parsed into P.
    TModelSource OpenModel(QStringList& Args, const QStringList& WithValue, int Trailing,
                           TParsed& P);
    // A model drawn for a file manager, its textures found through Textures.
    static QImage ModelThumbnail(const QString& Name, const QByteArray& Bytes,
                                 IModelTextureSource& Textures, int Size);
    // Whether Args name a data set (--config, --data, --archive).
    static bool NamesASet(const QStringList& Args);
    // The set those options name, taken out of Args (the default
    // configuration file's when there are none), its warnings told.
    std::unique_ptr<TDataSet> OpenSet(QStringList& Args);
    // The bytes of FILE, or of the entry NAME of ARCHIVE (whole name, case ignored).
    QByteArray ImageBytes(const QStringList& Source);
    // The bytes of the entry Name (whole name, case ignored); an error when
    // the archive has none.
    static QByteArray EntryBytes(TBSA& Bsa, const QString& Name);
    // What create passed over, one warning each.
    void TellSkipped(const std::vector<TWalkProblem>& Skipped);
    // The new archive of these files under these names, and the size
    // warning once the sizes are known.
    void WriteArchive(const QString& Archive, const QStringList& Names,
                      const std::vector<TGatheredFile>& Files);

    void Error(const QString& Message) {
        FErr.write(("arcwright-cli: " + PrintableText(Message) + "\n").toUtf8());
    }
    void Warning(const QString& Message) { Error(QStringLiteral("warning: ") + Message); }
    std::unique_ptr<IProgress> Progress(const QString& Label) {
        if (!FProgressStream) return nullptr;
        return std::make_unique<TTerminalProgress>(FProgressStream, Label);
    }
    std::unique_ptr<TBSA> Open(const QString& Archive, IProgress* Bar) {
        return std::make_unique<TBSA>(Archive, Bar);
    }

    TOutput FOut;
    QIODevice& FErr;
    FILE* FProgressStream;
};
