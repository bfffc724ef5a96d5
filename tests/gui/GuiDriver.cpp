#include "gui/GuiDriver.h"

#include "app/ErrorDisplay.h"
#include "app/LogFormUnit.h"
#include "app/Unit1.h"
#include "browser/BSABrowserUnit.h"
#include "browser/FramePage.h"
#include "browser/PageControl.h"
#include "pack/BSAPackUnit.h"
#include "platform/DesktopOpen.h"

#include <QCoreApplication>
#include <QFile>
#include <QDropEvent>
#include <QListView>
#include <QMimeData>
#include <QUrl>

TGuiDriver::TGuiDriver(const QString& Folder, const QStringList& Args) {
    QFile Marker(Folder + QStringLiteral("/arcwright.portable"));
    if (Marker.open(QIODevice::WriteOnly)) Marker.close();
    SetMessageHandler([this](const QString& Text, bool Error) {
        Messages << (Error ? QStringLiteral("error: ") : QStringLiteral("message: ")) + Text;
    });
    SetOpener([this](const QString& File, const QString&) { Opened << File; });
    FForm = std::make_unique<TForm1>(Folder, Args);
    FLog = std::make_unique<TLogForm>();
    FForm->SetLogForm(FLog.get());
    FForm->show();
    QCoreApplication::processEvents();
}

TGuiDriver::~TGuiDriver() {
    Close();
    SetMessageHandler({});
    SetOpener({});
}

void TGuiDriver::Close() {
    if (!FForm) return;
    FForm->close();
    FForm->SetLogForm(nullptr);
    FForm.reset();
    FLog.reset();
}

int TGuiDriver::Tab(const QString& Caption) const {
    for (int i = 0; i < FForm->Pages()->Count(); ++i)
        if (FForm->Pages()->Caption(i) == Caption) return i;
    return -1;
}

TPage* TGuiDriver::ShowTab(const QString& Caption) {
    const int Index = Tab(Caption);
    if (Index < 0) return nullptr;
    FForm->Pages()->SetCurrentIndex(Index);
    QCoreApplication::processEvents();
    return FForm->Browser()->PageOfTab(Index);
}

TPage* TGuiDriver::ShowPackTab(const QString& Caption) {
    const int Index = Tab(Caption);
    if (Index < 0) return nullptr;
    FForm->Pages()->SetCurrentIndex(Index);
    QCoreApplication::processEvents();
    for (TPage* Page : FForm->Pack()->Pages())
        if (Page->CaptionID == Caption) return Page;
    return nullptr;
}

bool TGuiDriver::Select(QListView& List, const QString& Text) {
    QAbstractItemModel* Model = List.model();
    for (int Row = 0; Row < Model->rowCount(); ++Row) {
        const QModelIndex Index = Model->index(Row, 0);
        if (Index.data().toString() != Text) continue;
        List.setCurrentIndex(Index);
        QCoreApplication::processEvents();
        return true;
    }
    return false;
}

bool TGuiDriver::DropFiles(QListView& List, const QStringList& Paths) {
    QMimeData Data;
    QList<QUrl> Urls;
    for (const QString& Path : Paths)
        Urls << QUrl::fromLocalFile(Path);
    Data.setUrls(Urls);
    QWidget* Target = List.viewport();
    QDragEnterEvent Enter(QPoint(5, 5), Qt::CopyAction, &Data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(Target, &Enter);
    QDragMoveEvent Move(QPoint(6, 6), Qt::CopyAction, &Data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(Target, &Move);
    if (!Move.isAccepted()) return false;
    QDropEvent Dropped(QPointF(6, 6), Qt::CopyAction, &Data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(Target, &Dropped);
    return Dropped.isAccepted();
}
