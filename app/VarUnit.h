#pragma once

#include <QString>

class QListView;
class TLogForm;

// Routines that several windows share; they keep no state of their own.

// The text of a list's selected item, or empty text.
QString GetSelectedItem(const QListView& List);
// The extension from the last dot after the last "\" or ":", lower-cased;
// empty when there is none.
QString GetLowerExt(const QString& FileName);
// The hash button: the text with only A-Z lower-cased, hashed and written
// to the log when it has at least 2 characters; false when it has not.
bool LogNameHash(TLogForm& Log, const QString& Text);
