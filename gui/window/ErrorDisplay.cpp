/*
 * Routes the program's message boxes, questions and choices through replaceable handlers held in
 * function-local statics. When a handler is set, it answers in place of any box; otherwise a
 * QMessageBox titled Arcwright opens over the active window. TApplication wraps event delivery so
 * that an exception escaping a handler becomes an error box.
 */
#include "gui/window/ErrorDisplay.h"

#include "core/platform/FileLayer.h"
#include "core/platform/PrintableText.h"
#include "gui/window/ErrorWording.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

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
        // A handler takes a single text, so the detail follows the message on a line of its own.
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
    Box.button(QMessageBox::Yes)->setText(QCoreApplication::translate("ErrorDisplay", "Да"));
    Box.button(QMessageBox::No)->setText(QCoreApplication::translate("ErrorDisplay", "Нет"));
    // No is the default, so that Enter alone never agrees.
    Box.setDefaultButton(QMessageBox::No);
    return Box.exec() == QMessageBox::Yes;
}

void SetQuestionHandler(TQuestionHandler H) {
    Questions() = std::move(H);
}

namespace {
TChoiceHandler& Choices() {
    static TChoiceHandler H;
    return H;
}
} // namespace

int AskChoice(const QString& Text, const QStringList& Buttons) {
    // An empty list answers -1 before any handler is asked, so handlers never see one.
    if (Buttons.isEmpty()) return -1;
    if (Choices()) return Choices()(Text, Buttons);
    QMessageBox Box(QMessageBox::Question, QStringLiteral("Arcwright"), Text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    QList<QAbstractButton*> Added;
    for (qsizetype i = 0; i < Buttons.size(); ++i) {
        // For the buttons Replace, Skip, Cancel: Replace accepts and is the default, Skip is
        // destructive, and Cancel rejects and is the Escape button. A single button is both first
        // and last, so it takes AcceptRole and is both default and escape.
        const auto Role = i == 0                    ? QMessageBox::AcceptRole
                          : i == Buttons.size() - 1 ? QMessageBox::RejectRole
                                                    : QMessageBox::DestructiveRole;
        Added << Box.addButton(Buttons[i], Role);
    }
    Box.setDefaultButton(qobject_cast<QPushButton*>(Added.first()));
    Box.setEscapeButton(Added.last());
    Box.exec();
    const qsizetype Pressed = Added.indexOf(Box.clickedButton());
    // A box closed without a click on one of the added buttons answers the last index, the same as
    // Escape.
    return Pressed < 0 ? int(Buttons.size() - 1) : int(Pressed);
}

void SetChoiceHandler(TChoiceHandler H) {
    Choices() = std::move(H);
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
