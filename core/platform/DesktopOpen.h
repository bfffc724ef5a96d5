#pragma once

#include <QString>
#include <functional>

// Opens a file with the program the desktop associates with its type, as
// the shell's "open" verb does; the result is not examined. Tests put an
// opener of their own in its place.
using TOpener = std::function<void(const QString& File, const QString& WorkingFolder)>;
void OpenWithDesktop(const QString& File, const QString& WorkingFolder);
// Replaces the opener; an empty one restores the desktop's.
void SetOpener(TOpener Opener);
