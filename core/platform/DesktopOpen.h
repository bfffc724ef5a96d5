#pragma once

#include <QString>
#include <functional>

// Opens a file with the program the desktop associates with its type, as
// the shell's "open" verb does. False when the desktop has no program for
// the type, or none could be started: the caller says so. Tests put an
// opener of their own in its place.
using TOpener = std::function<bool(const QString& File, const QString& WorkingFolder)>;
bool OpenWithDesktop(const QString& File, const QString& WorkingFolder);
// Replaces the opener; an empty one restores the desktop's.
void SetOpener(TOpener Opener);

// Whether the desktop names a program for files of the MIME type (or of a
// type it derives from), as xdg-mime tells it; true when that cannot be
// asked, so that the desktop's own opening decides.
bool DesktopHasProgramFor(const QString& MimeType);
