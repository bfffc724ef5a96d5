#pragma once

#include <QCoreApplication>

// Qt's own texts in the window's language: the file choosers, the standard
// buttons of message boxes and the context menus of fields, in Russian as
// the rest of the window is. False when Qt's Russian translations are not
// installed; the window then goes on with Qt's English.
bool LoadQtTranslations(QCoreApplication& App);
