#pragma once

#include <QString>

class TMemIniFile;

// The window's language. Russian is the window's own (its texts are written
// in it, and Qt's own texts — file choosers, standard buttons, the context
// menus of fields — come from Qt's Russian translation); English is a
// translation of every text, with Qt's own left in English. Another
// language is another translation file.
enum class TLanguage : quint8 { Russian, English };

// Installs the translations of Language in place of those installed
// before; false when a translation is missing (Qt's Russian one may not be
// installed: the window then goes on with Qt's English).
bool ApplyLanguage(TLanguage Language);
// As kept in the settings file ("Language" of [Form1]: ru or en); Russian
// when it says nothing or something else.
TLanguage ReadLanguage(const TMemIniFile& Ini);
void WriteLanguage(TMemIniFile& Ini, TLanguage Language);
