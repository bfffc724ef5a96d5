#pragma once

#include <QMimeData>
#include <QString>
#include <exception>
#include <functional>

// Where dragged-out entries are written: a private folder under Temp/ with
// one subfolder per drag, removed when the store is destroyed (at exit).
// Copies opened with the desktop live beside it in Temp/ (TTempCopies).
class TDragOutStore {
public:
    explicit TDragOutStore(QString TempFolder);
    ~TDragOutStore();
    TDragOutStore(const TDragOutStore&) = delete;
    TDragOutStore& operator=(const TDragOutStore&) = delete;

    // A new, empty folder for one drag.
    QString NewFolder();

private:
    QString FTempFolder;
    QString FRoot; // made on first use
    int FCount = 0;
};

// The data of the files dragged out of a list: offered as local file URLs,
// their bytes written only when the drop target asks for them, and once per
// drag however often it asks. Extract returns the written files' paths and
// may raise; a failure goes to Failed and the target gets nothing.
class TDragOutMimeData : public QMimeData {
    Q_OBJECT
public:
    TDragOutMimeData(std::function<QStringList()> Extract,
                     std::function<void(const std::exception& Failure)> Failed);

    QStringList formats() const override;
    bool hasFormat(const QString& MimeType) const override;

protected:
    QVariant retrieveData(const QString& MimeType, QMetaType Type) const override;

private:
    QStringList Paths() const;

    std::function<QStringList()> FExtract;
    std::function<void(const std::exception&)> FFailed;
    mutable bool FDone = false;
    mutable QStringList FPaths;
};
