#pragma once

#include <QString>

// The .bsa association of the current user, the freedesktop way: nothing
// system-wide, no root. The type, the desktop entry's ID and the icon's name
// are the ones the installed copy uses, so that the two never show as two
// programs.
inline const char* const BsaMimeType = "application/x-bsa";
inline const char* const DesktopFileId = "arcwright.desktop";
inline const char* const ProgramIconName = "arcwright";

// The user's data and configuration folders: $XDG_DATA_HOME and
// $XDG_CONFIG_HOME, or ~/.local/share and ~/.config.
QString UserDataHome();
QString UserConfigHome();

// The desktop entry that starts Executable on a file, quoted for Exec=.
QByteArray DesktopEntry(const QString& Executable);
// The shared-mime-info package that defines the type for "*.bsa".
QByteArray MimePackage();
// Text of a mimeapps.list with the type's default application set to our
// entry; every other line stays as it was.
QByteArray WithDefaultApplication(const QByteArray& MimeAppsList);

// Makes Executable the current user's program for .bsa files: writes the
// type's package, the desktop entry and the default-application line (each
// file replaced whole and atomically), then refreshes the caches with
// update-mime-database and update-desktop-database where they are
// installed. Doing it twice leaves the same files. Raises TFileError naming
// the file and the reason.
void AssociateBSAExt(const QString& Executable);
