#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <Qt>
#include <memory>
#include <stdexcept>
#include <string>

class QAbstractButton;
class QAbstractItemView;
class QListView;
class QWidget;
class TForm1;
class TLogForm;
class TPage;

// Drives the real window the way a user does, for the widget tests and
// the screenshot tool: a program folder of its own (a portable copy, so
// that Config.ini and Temp/ stay inside it), messages and desktop opens
// recorded instead of shown.
// The control of that objectName below Root, as the tests find the window's
// controls; raises when there is none, so that the test names it.
template <typename T> T* Control(QWidget& Root, const char* Name) {
    if (auto* Found = Root.findChild<T*>(QLatin1String(Name))) return Found;
    throw std::logic_error(std::string("no control named ") + Name);
}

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
    // Clicks the tab and returns its page (null for the Config tab).
    TPage* ShowTab(const QString& Caption);
    // The same for a tab of a new archive.
    TPage* ShowPackTab(const QString& Caption);
    // Clicks the item of a list whose text is Text, as a user does: the
    // list scrolled to it, the button pressed and released at the centre
    // of the item with Modifiers held. False when no item has that text.
    static bool Click(QAbstractItemView& List, const QString& Text,
                      Qt::KeyboardModifiers Modifiers = {});
    static bool DoubleClick(QAbstractItemView& List, const QString& Text);
    // Whether holding the pointer over the item of that text shows the
    // text whole as a tooltip.
    static bool TooltipShowsWhole(QListView& List, const QString& Text);
    // Presses the right button on the item and picks the context menu's
    // entry of that caption; false when there is no such item or entry.
    static bool ContextMenu(QListView& List, const QString& Text, const QString& Entry);
    // A click on a button, check box or radio button where its mark or
    // caption begins, as a user aims at it.
    static void Press(QAbstractButton& Button);
    // Opens the page-options menu with its button and clicks its item
    // (0 "Show Nif Texture List", 1 "Show Image"), then closes the menu.
    void PageOption(int Item);
    // A key pressed and released on a widget that has the focus.
    static void Key(QWidget& Widget, int Key, Qt::KeyboardModifiers Modifiers = {});
    // The text of a list's current item, and of each selected one in the
    // order shown.
    static QString Current(const QListView& List);
    static QStringList SelectedTexts(const QListView& List);
    // Drags local files over a list and drops them there, as a file
    // manager does; whether the list took the drop.
    static bool DropFiles(QListView& List, const QStringList& Paths);

    QStringList Messages;          // "error: …", "message: …" or "question: …"
    bool Answer = true;            // to every question
    int Choice = 1;                // the button pressed in a question with buttons of its own
    QStringList Opened;            // files handed to the desktop
    bool DesktopHasProgram = true; // for every file handed to it

private:
    std::unique_ptr<TForm1> FForm;
    std::unique_ptr<TLogForm> FLog;
};
