/*
 * Chooses a reader by the file's first four bytes: "BSA\0" is tried before "BTDX", and anything
 * else gets null.
 */
#include "core/archive/ArchiveFormat.h"

#include "core/archive/BA2Format.h"
#include "core/archive/BSA10xFormat.h"

std::unique_ptr<IArchiveFormat> ArchiveFormatOf(QByteArrayView Head) {
    if (TBSA10xFormat::Recognises(Head)) return std::make_unique<TBSA10xFormat>();
    if (TBA2Format::Recognises(Head)) return std::make_unique<TBA2Format>();
    return nullptr;
}
