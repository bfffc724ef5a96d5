#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

// The window's looks: the built-in "Light Board (internal)" and every
// "*.qss" style sheet in the Skins folder. A style sheet names its edit
// colours in a comment "/* edit: #ffffff #000000 */" (background, text);
// without one they are white and black.
struct TSkin {
    QString Name;
    QString StyleSheet;
    QColor EditBackground = Qt::white;
    QColor EditText = Qt::black;
};

QString BuiltInSkinName();
// The names of every skin there is: the built-in one first.
QStringList SkinNames(const QString& SkinsFolder);
// The skin of that name. A skin is a regular file of at most 1 MiB right in
// SkinsFolder, named without separators; anything else (a pipe, "../x", a
// missing or unreadable file, one not in UTF-8 or one Qt cannot parse as a
// style sheet) raises TFileError naming the file.
TSkin LoadSkin(const QString& SkinsFolder, const QString& Name);
// Applies the skin to the whole application.
void ApplySkin(const TSkin& Skin);
