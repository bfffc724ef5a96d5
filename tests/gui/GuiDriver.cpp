#include "gui/GuiDriver.h"

#include "app/ErrorDisplay.h"
#include "app/LogFormUnit.h"
#include "app/Unit1.h"
#include "browser/BSABrowserUnit.h"
#include "browser/PageControl.h"
#include "platform/DesktopOpen.h"

#include <QCoreApplication>
#include <QFile>
#include <QListView>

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
