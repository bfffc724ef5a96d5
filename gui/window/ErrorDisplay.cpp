#include "gui/window/ErrorDisplay.h"

#include "core/platform/FileLayer.h"
#include "core/platform/PrintableText.h"
#include "gui/window/ErrorWording.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace {

TMessageHandler& Handler() {
    static TMessageHandler H;
    return H;
}

void Show(const QString& Text, bool Error) {
    if (Handler()) {
        Handler()(Text, Error);
        return;
    }
    if (Error)
        QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("Arcwright"), Text);
    else
        QMessageBox::information(QApplication::activeWindow(), QStringLiteral("Arcwright"), Text);
}

} // namespace

void ShowErrorBox(const QString& Text) {
    Show(Text, true);
}

void ShowErrorBox(const QString& Text, const QString& Detail) {
    if (Handler()) {
        Handler()(Text + u'\n' + Detail, true);
        return;
    }
    QMessageBox Box(QMessageBox::Critical, QStringLiteral("Arcwright"), Text, QMessageBox::Ok,
                    QApplication::activeWindow());
    Box.setInformativeText(Detail);
    Box.exec();
}

void ShowMessageBox(const QString& Text) {
    Show(Text, false);
}

void SetMessageHandler(TMessageHandler H) {
    Handler() = std::move(H);
}

namespace {
TQuestionHandler& Questions() {
    static TQuestionHandler H;
    return H;
}
} // namespace

bool AskQuestion(const QString& Text) {
    if (Questions()) return Questions()(Text);
    QMessageBox Box(QMessageBox::Question, QStringLiteral("Arcwright"), Text,
                    QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    Box.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
    Box.button(QMessageBox::No)->setText(QStringLiteral("Нет"));
    Box.setDefaultButton(QMessageBox::No);
    return Box.exec() == QMessageBox::Yes;
}

void SetQuestionHandler(TQuestionHandler H) {
    Questions() = std::move(H);
}

TApplication::TApplication(int& Argc, char** Argv) : QApplication(Argc, Argv) {}

bool TApplication::notify(QObject* Receiver, QEvent* Event) {
    try {
        return QApplication::notify(Receiver, Event);
    } catch (const TFileError& E) {
        ShowErrorBox(WindowMessage(E));
    } catch (const std::exception& E) {
        ShowErrorBox(PrintableText(QString::fromUtf8(E.what())));
    }
    return false;
}
