#include "platform/SharedString.h"
#include "core/TestSupport.h"

#include <gtest/gtest.h>

TEST(SharedSlice, SharesUntilChangedAndOutlivesItsBlock) {
    QString A, B;
    {
        QString Block =
            QStringLiteral("meshes\\a.nif") + QChar(0) + QStringLiteral("b.dds") + QChar(0);
        TSliceMaker Maker(Block, 3); // one slice is never made
        A = Maker.Slice(0, 12);
        B = Maker.Slice(13, 5);
        EXPECT_EQ(A.constData(), Block.constData()); // no copy
    } // the block's own reference is gone; the slices keep the storage alive
    EXPECT_EQ(A, QStringLiteral("meshes\\a.nif"));
    EXPECT_EQ(B, QStringLiteral("b.dds"));
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(A.utf16())),
              A); // terminated where the slice ends

    QString C = B;
    C.append(QStringLiteral("!!")); // detaches: the neighbours are untouched
    EXPECT_EQ(C, QStringLiteral("b.dds!!"));
    EXPECT_EQ(B, QStringLiteral("b.dds"));
    A.clear();
    B[0] = u'X'; // the last holder may change its own characters
    EXPECT_EQ(B, QStringLiteral("X.dds"));
}

TEST(SharedSlice, CopiesWhenTheBlockOwnsNoStorage) {
    static const char16_t Raw[] = u"abc";
    const QString Block = QString::fromRawData(reinterpret_cast<const QChar*>(Raw), 3);
    const QString Slice = SharedSlice(Block, 1, 2);
    EXPECT_EQ(Slice, QStringLiteral("bc"));
    EXPECT_NE(Slice.constData(), Block.constData() + 1);
}
