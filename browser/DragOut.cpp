/*
 * Supplies files for dragging entries out: the store hands out fresh numbered folders under one
 * per-process temporary folder and deletes it all when destroyed. The mime data runs its
 * extraction callback only when a drop target first asks for data, then offers the extracted file
 * as a URI list.
 */
#include "browser/DragOut.h"

#include "platform/FileLayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QUrl>
#include <exception>

TDragOutStore::TDragOutStore(QString TempFolder) : FTempFolder(std::move(TempFolder)) {}

TDragOutStore::~TDragOutStore() {
    if (!FRoot.isEmpty()) QDir(FRoot).removeRecursively();
}

QString TDragOutStore::NewFolder() {
    if (FRoot.isEmpty())
        FRoot = QDir(FTempFolder).filePath(
            QStringLiteral("drag-out-%1").arg(QCoreApplication::applicationPid()));
    // Numbered from 1 in order of request, so each call gets a folder of its own below the root.
    const QString Folder = FRoot + QStringLiteral("/%1").arg(++FCount);
    ForceFolder(Folder);
    return Folder;
}

TDragOutMimeData::TDragOutMimeData(std::function<QString()> Extract,
                                   std::function<void(const QString&)> Failed)
    : FExtract(std::move(Extract)), FFailed(std::move(Failed)) {}

QStringList TDragOutMimeData::formats() const {
    return {QStringLiteral("text/uri-list")};
}

bool TDragOutMimeData::hasFormat(const QString& MimeType) const {
    return MimeType == QLatin1String("text/uri-list");
}

QString TDragOutMimeData::Path() const {
    if (FDone) return FPath;
    // Marked done before extracting, so a failed extraction is not retried: later requests get the
    // same empty path.
    FDone = true;
    try {
        FPath = FExtract();
    } catch (const std::exception& E) { // the drop target's request must not unwind the toolkit
        if (FFailed) FFailed(QString::fromUtf8(E.what()));
    }
    return FPath;
}

QVariant TDragOutMimeData::retrieveData(const QString& MimeType, QMetaType Type) const {
    if (!hasFormat(MimeType)) return {};
    const QString File = Path();
    if (File.isEmpty()) return {};
    const QUrl Url = QUrl::fromLocalFile(File);
    if (Type.id() == QMetaType::QVariantList) return QVariantList{Url};
    if (Type.id() == QMetaType::QUrl) return Url;
    // Any other requested type gets the uri-list text: the encoded URL ending in CRLF.
    return Url.toEncoded() + "\r\n";
}
