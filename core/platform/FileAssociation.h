#pragma once

#include <QString>

// The .bsa association of the current user, the freedesktop way: nothing
// system-wide, no root. The type, the desktop entry's ID and the icon's name
// are the ones the installed copy uses, so that the two never show as two
// programs.
inline const char* const BsaMimeType = "application/x-bsa";
// The later games' BA2 archives, which the program reads too.
inline const char* const Ba2MimeType = "application/x-ba2";
// Models, which the thumbnailer draws.
inline const char* const NifMimeType = "model/x-nif";
inline const char* const DesktopFileId = "arcwright.desktop";
inline const char* const ProgramIconName = "arcwright";

// The user's data and configuration folders: $XDG_DATA_HOME and
// $XDG_CONFIG_HOME, or ~/.local/share and ~/.config.
QString UserDataHome();
QString UserConfigHome();

// Argument as one argument of an entry's Exec= value: double-quoted, with
// ", `, $ and \ escaped inside the quotes, then the value's own escapes
// (\\, \n, \t, \r) and %% for a percent sign. Empty when Argument holds a
// control character that an entry has no escape for.
QString ExecArgument(const QString& Argument);

// The desktop entry that starts Executable on a file, quoted for Exec=;
// empty when ExecArgument cannot write the path.
QByteArray DesktopEntry(const QString& Executable);
// The thumbnailer entry that runs CliExecutable's thumbnail command for
// DDS and TGA pictures; empty when ExecArgument cannot write the path.
QByteArray ThumbnailerEntry(const QString& CliExecutable);
// The shared-mime-info package that defines the type for "*.bsa".
QByteArray MimePackage();
// Text of a mimeapps.list with Type's default application set to our
// entry; every other line stays as it was. A key is found whatever spaces
// stand around its "=", and a file with CRLF line ends keeps them.
QByteArray WithDefaultApplication(const QByteArray& MimeAppsList, const QByteArray& Type);
// The same for both archive types, .bsa then .ba2.
QByteArray WithDefaultApplication(const QByteArray& MimeAppsList);

// Makes Executable the current user's program for .bsa files: writes the
// type's package, the desktop entry, the program's icon in every size the
// icon theme takes, and the default-application line, then refreshes the
// caches with update-mime-database, update-desktop-database and
// gtk-update-icon-cache where they are installed. Every file is opened for
// replacing before any is written, so a file that cannot be written leaves
// all of them as they were; each is replaced whole and atomically. Doing
// it twice leaves the same files. Raises TFileError naming the file and
// the reason; a path the desktop entry cannot hold is refused as
// TFailure::ControlCharacter.
void AssociateBSAExt(const QString& Executable);
