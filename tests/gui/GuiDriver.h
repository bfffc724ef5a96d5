#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QListView;
class TForm1;
class TLogForm;
class TPage;

// Drives the real window the way a user does, for the widget tests and
// the screenshot tool: a program folder of its own (a portable copy, so
// that Config.ini and Temp/ stay inside it), messages and desktop opens
// recorded instead of shown.
class TGuiDriver {
public:
    // Folder is the program folder; Args the command line.
    TGuiDriver(const QString& Folder, const QStringList& Args = {});
    ~TGuiDriver();

    TForm1& Form() { return *FForm; }
    TLogForm& Log() { return *FLog; }
    // Closes the window as a user does and destroys it (the settings are
    // written); the driver keeps nothing of it.
    void Close();

    // The index of the tab with that caption, or -1.
    int Tab(const QString& Caption) const;
    // Makes the tab current and returns its page (null for the Config tab).
    TPage* ShowTab(const QString& Caption);
    // The same for a tab of a new archive.
    TPage* ShowPackTab(const QString& Caption);
    // Selects an item of a list by its text; false when there is none.
    static bool Select(QListView& List, const QString& Text);
    // Drags local files over a list and drops them there, as a file
    // manager does; whether the list took the drop.
    static bool DropFiles(QListView& List, const QStringList& Paths);

    QStringList Messages; // "error: …" or "message: …"
    QStringList Opened;   // files handed to the desktop

private:
    std::unique_ptr<TForm1> FForm;
    std::unique_ptr<TLogForm> FLog;
};
