#pragma once

#include "core/platform/FileLayer.h"

#include <QStringList>

// Checks an archive file for every fault a reader or a writer could trip
// over, without trusting any of it: tables, names and data inside the file,
// ascending name offsets, stored hashes equal to the names' hashes, entries
// in sort-key order, no overlapping data. One line per problem; none when
// the archive is sound. A later format (ArchiveFormat.h) is checked as its
// reader reads it: its tables, then every entry unpacked.
QStringList VerifyArchive(const TByteSource& Source);
