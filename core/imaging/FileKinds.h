#pragma once

#include <QString>

// What kind of file a name stands for, told by its extension. Every caller
// that tests a kind asks here, and each test keeps the rule the program has
// always used for it (substring tests where it had them).

// The extension from the last dot after the last "\" or ":", lower-cased;
// empty when there is none.
QString GetLowerExt(const QString& FileName);

// A picture the preview tries: an extension that is part of the text
// ".dds; .tga; .jpg; .bmp" (so ".dd" and ".bm" are tried too, and the
// decoder decides).
bool IsPreviewKind(const QString& FileName);
// A model whose textures are listed: the extension ".nif".
bool IsModel(const QString& FileName);
// A model opened together with its textures: an extension holding ".nif".
bool OpensWithTextures(const QString& FileName);
// An archive named on the window's command line: an extension holding "bsa"
// (or "ba2"; the archive is then read as its first bytes say).
bool IsArchiveArgument(const QString& FileName);
// An archive dropped on the window: an extension holding ".bsa" or ".ba2".
bool IsDroppedArchive(const QString& FileName);

// The file-type icon of a name in the file lists: by the text from its last
// dot, ".dds" 0, ".tga" 1, ".jpg" 2, ".bmp" 3, ".nif" 4, each tested as a
// substring ignoring case, a later hit winning; GenericIcon when none hits.
constexpr int GenericIcon = 6;
int FileTypeIconIndex(const QString& Name);
