/*
 * Writes dragged-out entries only when needed. TDragOutStore hands out numbered folders, one per
 * drag, under a single root, and deletes that root when destroyed. TDragOutMimeData runs its
 * extract callback the first time a drop target asks for data, then serves file URLs from the
 * cached result.
 */
#include "gui/browser/DragOut.h"

#include "core/platform/FileLayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QUrl>
#include <exception>

TDragOutStore::TDragOutStore(QString TempFolder) : FTempFolder(std::move(TempFolder)) {}

TDragOutStore::~TDragOutStore() {
    // Only a root that was actually made is removed.
    if (!FRoot.isEmpty()) QDir(FRoot).removeRecursively();
}

QString TDragOutStore::NewFolder() {
    // The process id keeps running instances apart. For example, the first drag of process 1234
    // gets ".../drag-out-1234/1".
    if (FRoot.isEmpty())
        FRoot =
            QDir(FTempFolder)
                .filePath(QStringLiteral("drag-out-%1").arg(QCoreApplication::applicationPid()));
    QString Folder = FRoot + QStringLiteral("/%1").arg(++FCount);
    ForceFolder(Folder);
    return Folder;
}

TDragOutMimeData::TDragOutMimeData(std::function<QStringList()> Extract,
                                   std::function<void(const std::exception&)> Failed)
    : FExtract(std::move(Extract)), FFailed(std::move(Failed)) {}

QStringList TDragOutMimeData::formats() const {
    return {QStringLiteral("text/uri-list")};
}

bool TDragOutMimeData::hasFormat(const QString& MimeType) const {
    return MimeType == QLatin1String("text/uri-list");
}

QStringList TDragOutMimeData::Paths() const {
    if (FDone) return FPaths;
    // FDone is set before extracting, so a failed extract is never retried and later requests get
    // the same, possibly empty, list.
    FDone = true;
    try {
        FPaths = FExtract();
    } catch (const std::exception& E) { // the drop target's request must not unwind the toolkit
        FPaths.clear();
        if (FFailed) FFailed(E);
    }
    return FPaths;
}

QVariant TDragOutMimeData::retrieveData(const QString& MimeType, QMetaType Type) const {
    if (!hasFormat(MimeType)) return {};
    const QStringList Files = Paths();
    if (Files.isEmpty()) return {};
    QVariantList Urls;
    QByteArray Text;
    for (const QString& File : Files) {
        const QUrl Url = QUrl::fromLocalFile(File);
        Urls << Url;
        // Each text/uri-list line ends in CRLF.
        Text += Url.toEncoded() + "\r\n";
    }
    // The form depends on the type asked for: a list of URLs, a single URL (the first file), or
    // otherwise the raw uri-list bytes.
    if (Type.id() == QMetaType::QVariantList) return Urls;
    if (Type.id() == QMetaType::QUrl) return Urls.first();
    return Text;
}
