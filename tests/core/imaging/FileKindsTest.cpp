#include "core/imaging/FileKinds.h"

#include <gtest/gtest.h>

namespace {

// Every kind test over one table of names, so a change to one rule shows
// against all the others. The substring rules are old behaviour that users'
// files may rely on (".dd" and ".bm" are tried as pictures, "x.xbsa" opens
// from the command line), so they are pinned as they are.
TEST(FileKinds, EachNameIsToldAsThePreviewListsAndOpenersAlwaysToldIt) {
    struct TCase {
        const char16_t* Name;
        const char16_t* Ext;
        bool Preview, Model, WithTextures, Argument, Dropped;
        int Icon;
    };
    constexpr int G = GenericIcon;
    // The table reads by its columns.
    // clang-format off
    const TCase Cases[] = {
        // name                     ext       prev   model  withTx arg    drop   icon
        {u"textures\\Rock.DDS",     u".dds",  true,  false, false, false, false, 0},
        {u"a.tga",                  u".tga",  true,  false, false, false, false, 1},
        {u"b.JPG",                  u".jpg",  true,  false, false, false, false, 2},
        {u"c.bmp",                  u".bmp",  true,  false, false, false, false, 3},
        {u"x.dd",                   u".dd",   true,  false, false, false, false, G},
        {u"x.bm",                   u".bm",   true,  false, false, false, false, G},
        {u"x.dds2",                 u".dds2", false, false, false, false, false, 0},
        {u"x.jpeg",                 u".jpeg", false, false, false, false, false, G},
        {u"meshes\\m.NIF",          u".nif",  false, true,  true,  false, false, 4},
        {u"m.nif2",                 u".nif2", false, false, true,  false, false, 4},
        {u"data/a.BSA",             u".bsa",  false, false, false, true,  true,  G},
        {u"a.xbsa",                 u".xbsa", false, false, false, true,  false, G},
        {u"Fallout4 - Textures1.BA2", u".ba2", false, false, false, true, true,  G},
        // Archive names part folders with "\\" only; the icons see bare names.
        {u"a.bsa/inside",           u".bsa/inside", false, false, false, false, false, G},
        {u"folder.dds\\README",     u"",      false, false, false, false, false, 0},
        {u"C:rock.dds",             u".dds",  true,  false, false, false, false, 0},
        {u"drive.d:rock",           u"",      false, false, false, false, false, G},
        {u"notes.txt",              u".txt",  false, false, false, false, false, G},
        {u"anim.kf",                u".kf",   false, false, false, false, false, G},
        {u"README",                 u"",      false, false, false, false, false, G},
        {u"",                       u"",      false, false, false, false, false, G},
    };
    // clang-format on
    for (const TCase& C : Cases) {
        const QString Name = QString::fromUtf16(C.Name);
        SCOPED_TRACE(Name.toStdString());
        EXPECT_EQ(GetLowerExt(Name), QString::fromUtf16(C.Ext));
        EXPECT_EQ(IsPreviewKind(Name), C.Preview);
        EXPECT_EQ(IsModel(Name), C.Model);
        EXPECT_EQ(OpensWithTextures(Name), C.WithTextures);
        EXPECT_EQ(IsArchiveArgument(Name), C.Argument);
        EXPECT_EQ(IsDroppedArchive(Name), C.Dropped);
        EXPECT_EQ(FileTypeIconIndex(Name), C.Icon);
    }
}

// A name read from an archive may keep its terminating zero.
TEST(FileKinds, ATrailingZeroIsNoPartOfTheExtension) {
    EXPECT_EQ(GetLowerExt(QStringLiteral("rock.DDS") + QChar(0)), QStringLiteral(".dds"));
    EXPECT_TRUE(IsPreviewKind(QStringLiteral("rock.dds") + QChar(0)));
}

} // namespace
