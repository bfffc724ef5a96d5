#pragma once

#include "core/archive/BSATypes.h"
#include "core/platform/FileLayer.h"

#include <QByteArray>
#include <vector>

class IArchiveFormat;
class TAtomicFile;

// Copies entry data out of an archive file. Small entries are served from a
// window of neighbouring bytes, since entries are stored one after another;
// large ones are streamed in blocks, never held whole. One reader per thread.
class TEntryReader {
public:
    // Format: the reader of a later format whose entries unpack; null for
    // the version-256 family.
    explicit TEntryReader(const TByteSource& Source, const IArchiveFormat* Format = nullptr)
        : FSource(Source), FFormat(Format) {}

    // Raises a read error naming the archive when the entry's data does not
    // lie inside the file.
    void CheckRange(const TFileData& Entry) const;
    void CopyTo(const TFileData& Entry, TAtomicFile& Out);
    void CopyTo(const TFileData& Entry, QByteArray& Out);

private:
    // The bytes of a small entry, read with its neighbours: entries are
    // stored one after another, so one read serves many.
    const char* InWindow(const TFileData& Entry);

    const TByteSource& FSource;
    const IArchiveFormat* FFormat;
    std::vector<char> FWindow;
    qint64 FWindowStart = 0;
};
