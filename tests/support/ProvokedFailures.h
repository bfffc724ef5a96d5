#pragma once

#include "core/platform/FileLayer.h"
#include "tests/support/TestSupport.h"

// Failures the core really produces, each provoked in Dir at the name given
// beside it and caught, for the tests of their kinds and of the English and
// the Russian messages made of them.
using TProvoke = TFileError (*)(const TScratch& Dir);

TFileError OpenMissingArchive(const TScratch& Dir);      // none.bsa
TFileError OpenFolderAsArchive(const TScratch& Dir);     // folder.bsa, a folder
TFileError OpenUnreadableArchive(const TScratch& Dir);   // unreadable.bsa, mode 000
TFileError OpenTextAsArchive(const TScratch& Dir);       // text.bsa
TFileError OpenDamagedArchive(const TScratch& Dir);      // damaged.bsa: 1000 entries in 41 bytes
TFileError ReadPastTheEnd(const TScratch& Dir);          // cut.bsa: a.txt, 3 bytes at 38, cut at 39
TFileError OpenHeldArchive(const TScratch& Dir);         // held.bsa, held exclusively
TFileError CreateInReadOnlyFolder(const TScratch& Dir);  // readonly/new.ini, folder mode 555
TFileError ReplaceReadOnlyFile(const TScratch& Dir);     // kept.ini, mode 444
TFileError CreateFolderBelowAFile(const TScratch& Dir);  // file/sub
TFileError PackNameOutsideCodePage(const TScratch& Dir); // new.bsa, with textures\日本.dds
TFileError PackPast2GiB(const TScratch& Dir);            // big.bin, a 2 GiB source
TFileError ExtractOutsideTheFolder(const TScratch& Dir); // out, entry ..\up.txt
TFileError SaveWithoutFolder(const TScratch& Dir);       // pack.bsa, no folder part

// A folder "tree" in Dir, returned, holding a file it takes (ok.txt) beside
// one of each thing a walk of it cannot take: locked (a folder of mode 000,
// which the superuser reads all the same), dangling (a link to nothing),
// loop (a link to itself), through (a link that goes through ok.txt as if
// it were a folder), pipe, socket and null (a link to a device).
QString MakeTroubledTree(const TScratch& Dir);
