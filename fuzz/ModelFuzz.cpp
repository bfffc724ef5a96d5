// Scans arbitrary bytes as a model for texture names and reports where each
// would be found in a small archive.
#include "core/archive/BSAUnit.h"
#include "core/platform/StringLists.h"

#include <QtEndian>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static const QByteArray Archive = [] {
        // One entry, textures\a.dds, laid out by hand.
        const QByteArray Name = "textures\\a.dds";
        QByteArray B(12 + 12 + Name.size() + 1 + 8, '\0');
        qToLittleEndian<qint32>(256, B.data());
        qToLittleEndian<qint32>(12 + qint32(Name.size()) + 1, B.data() + 4);
        qToLittleEndian<qint32>(1, B.data() + 8);
        std::memcpy(B.data() + 24, Name.constData(), size_t(Name.size()));
        return B;
    }();
    TBSA Bsa(std::make_unique<TMemorySource>(Archive, QStringLiteral("fuzz.bsa")), nullptr);
    QStringList Names, Report;
    TBSA::GetNifTexturesList(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)),
                             Names);
    SortUniqueIgnoreCase(Names);
    Bsa.CheckTexturesInBSA(Names, Report);
    return 0;
}
