// Opens arbitrary bytes as an archive, lists it, verifies it and extracts
// every entry into memory. Refusals are fine; crashes and leaks are not.
#include "core/archive/BSAUnit.h"
#include "core/archive/BSAVerify.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const QByteArray Bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
    (void)VerifyArchive(TMemorySource(Bytes, QStringLiteral("fuzz.bsa")));
    try {
        TBSA Bsa(std::make_unique<TMemorySource>(Bytes, QStringLiteral("fuzz.bsa")), nullptr);
        QStringList Folders;
        for (int r = 0; r < Bsa.Root().Count(); ++r)
            Bsa.Root().GetRootFolder(r)->GetFolderList(Folders);
        QByteArray Stream;
        for (int i = 0; i < Bsa.Count(); ++i) {
            (void)Bsa.GetBSAIndexIgnoreCase(Bsa.EntryName(i));
            try {
                Bsa.ExtractFileToStream(Stream, i);
            } catch (const TFileError&) {
            }
        }
    } catch (const TFileError&) {
    }
    return 0;
}
