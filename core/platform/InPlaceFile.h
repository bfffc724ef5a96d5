#pragma once

#include <QByteArray>
#include <QString>

// Writes Data into the file FileName itself, as a thumbnailer must: the
// program that asked for it may have created the file and read it through
// the handle it holds, which a file renamed into place would never reach.
// The file is opened without waiting (a pipe or a device is refused),
// created when missing, truncated, written and closed. A failure leaves
// nothing of what was written: a file this call created is removed, one
// that was there already is left empty. Raises TFileError naming the file.
void WriteFileInPlace(const QString& FileName, const QByteArray& Data);
