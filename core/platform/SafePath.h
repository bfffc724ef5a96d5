#pragma once

#include <QString>

// Archive paths keep their backslashes inside the program; this is the one
// place where an archive path becomes a disk path below a target folder.
// Both "\" and "/" separate components, as they do on Windows.

// The entry's path relative to a target folder, with "/" separators and
// without empty and "." components, so that names that denote the same path
// give the same text; an empty string when the name would not stay inside
// that folder: an empty name or file name, a ".." component, a leading
// separator, a drive letter such as "C:", or a control character.
QString SafeRelativePath(QStringView ArchiveName);
// Why SafeRelativePath refuses a name, in English ("its name holds a control
// character"); empty when it does not.
QString UnsafeNameReason(QStringView ArchiveName);

// The folder part of a "/"-separated path, without its trailing "/"; empty
// when the path names no folder.
QString ParentFolder(const QString& Path);

// Folder and relative path joined with exactly one "/" between them.
QString JoinFolder(const QString& Folder, const QString& Relative);
