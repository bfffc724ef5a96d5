#pragma once

#include <QString>
#include <vector>

// Appends the path of every file below Folder (Folder + "/" + relative
// path), descending into subfolders. Hidden entries (names starting with a
// dot) are left out, and so is everything below them; links to folders are
// not followed, links to files count as files. Raises TFileError when
// Folder cannot be read; unreadable subfolders raise too.
void ListFilesBelow(const QString& Folder, std::vector<QString>& Files);
