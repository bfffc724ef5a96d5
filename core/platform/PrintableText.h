#pragma once

#include <QString>
#include <QStringView>

// Text for a terminal or a message: every control character (C0, DEL and
// C1) shown as "?", as "ls -q" shows them, so that a name can neither forge
// lines or fields nor reach the terminal as an escape sequence. Nothing is
// cut, a NUL included.
QString PrintableText(QStringView Text);
// Whether Text has a character that PrintableText would change.
bool HasControlCharacters(QStringView Text);
