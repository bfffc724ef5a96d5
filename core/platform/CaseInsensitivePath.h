#pragma once

#include <QString>

// The path of an existing file below Folder whose relative path is
// Relative ("/"-separated, already checked to stay inside Folder), each
// component matched without regard to case as the Windows file systems
// these archives come from match them; an exact match is preferred. Empty
// when there is none.
QString FindFileIgnoreCase(const QString& Folder, const QString& Relative);
