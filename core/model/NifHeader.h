#pragma once

#include <QByteArray>
#include <QString>

// The version this program reads: the game's models.
constexpr quint32 NifVersion = 0x04000002;

struct TNifHeader {
    quint32 BlockCount = 0;
    qsizetype FirstBlock = 0; // where the first block's type name starts
};

// Checks that Bytes are a model of version 4.0.0.2: the line naming the
// format, the version number and the block count. Raises TFileError naming
// Name when they are not a model at all, or one of another version (naming
// the version found).
TNifHeader ReadNifHeader(const QByteArray& Bytes, const QString& Name);
