#pragma once

#include <QApplication>
#include <QString>
#include <QStringList>
#include <functional>

// The program's message boxes: errors name the file and the reason, and
// the program goes on. Tests put their own handler in place of the boxes.
using TMessageHandler = std::function<void(const QString& Text, bool Error)>;
void ShowErrorBox(const QString& Text);
// An error box with a message and its cause; a handler gets both, a line apart.
void ShowErrorBox(const QString& Text, const QString& Detail);
void ShowMessageBox(const QString& Text);
void SetMessageHandler(TMessageHandler Handler);
// A question answered "Да" (true) or "Нет"; tests answer it themselves.
using TQuestionHandler = std::function<bool(const QString& Text)>;
bool AskQuestion(const QString& Text);
void SetQuestionHandler(TQuestionHandler Handler);
// A question with buttons of its own, answered by the index of the one
// pressed; Esc or closing the box answers the last (going back). Tests
// answer it themselves.
using TChoiceHandler = std::function<int(const QString& Text, const QStringList& Buttons)>;
int AskChoice(const QString& Text, const QStringList& Buttons);
void SetChoiceHandler(TChoiceHandler Handler);

// The application: an exception that escapes an event handler is shown in
// the error box, and the program goes on.
class TApplication : public QApplication {
public:
    TApplication(int& Argc, char** Argv);
    bool notify(QObject* Receiver, QEvent* Event) override;
};
