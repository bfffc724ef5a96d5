#pragma once

#include "core/archive/BSATypes.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

class TByteSource;

// Unpacking an archive entry's stored bytes into exactly Size bytes. The
// size is the one the archive declares: it is checked against the bounds
// (ArchiveFormat.h) before anything is allocated, and a stream that ends
// early, runs long or is damaged is refused. Each returns an empty string
// and fills Out, or returns the reason.
QString CheckUnpackedSize(qint64 Size, qint64 Stored);
// A zlib stream (its header and checksum included).
QString InflateZlib(const char* Data, qint64 Count, qint64 Size, QByteArray& Out);
// The same into Size bytes the caller holds (a piece of a larger buffer).
QString InflateZlibInto(const char* Data, qint64 Count, char* Out, qint64 Size);
// The error of an entry that does not unpack: names the archive and, as
// the failure's name, the entry; Reason says why (in English, as the
// command line prints it).
[[noreturn]] void ThrowUnpackError(const QString& Archive, QStringView Entry,
                                   const QString& Reason);
// A zlib or LZ4 entry (as its Packing says) of an archive read from
// Source: its stored bytes read and unpacked to its FileSize.
QByteArray UnpackStored(const TByteSource& Source, const TFileData& Entry);
// An LZ4 frame.
QString DecodeLz4Frame(const char* Data, qint64 Count, qint64 Size, QByteArray& Out);
