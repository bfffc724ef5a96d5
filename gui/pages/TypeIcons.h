#pragma once

#include <QIcon>
#include <QImage>
#include <QList>

// The program's own small pictures, drawn in code: no icon files.

// The file-type icons of the file lists, 16 x 16, by index: 0 ".dds",
// 1 ".tga", 2 ".jpg", 3 ".bmp", 4 ".nif"; 5 is the page-options button's;
// 6 a plain sheet for every other file.
QList<QIcon> FileTypeIcons();
// A file-type icon marked as a file that more than one provider of a data
// set holds: an orange disc at its corner.
QIcon OverriddenIcon(const QIcon& Base);
// The same mark on a picture of the icons view, at its top right corner.
void MarkOverridden(QImage& Picture);
// The "new archive" button's icon, 24 x 24.
QIcon NewArchiveIcon();
// What the icon view shows for an entry that is no picture it can read.
QImage PlaceholderPicture(int Size);
