#pragma once

#include "core/archive/BSATypes.h"
#include "core/platform/FileLayer.h"
#include "core/platform/ForwardWindow.h"

#include <QByteArray>

class IArchiveFormat;
class TAtomicFile;

// Copies entry data out of an archive file. Small entries are served from a
// window of neighbouring bytes, since entries are stored one after another;
// large ones are streamed in blocks, never held whole. One reader per thread.
class TEntryReader {
public:
    // Format: the reader of a later format whose entries unpack; null for
    // the version-256 family.
    TEntryReader(const TByteSource& Source, const IArchiveFormat* Format);

    // Raises a read error naming the archive when the entry's data does not
    // lie inside the file.
    void CheckRange(const TFileData& Entry) const;
    void CopyTo(const TFileData& Entry, TAtomicFile& Out);
    void CopyTo(const TFileData& Entry, QByteArray& Out);

private:
    const TByteSource& FSource;
    const IArchiveFormat* FFormat;
    // Small entries, read with their neighbours.
    TForwardWindow FWindow;
};
