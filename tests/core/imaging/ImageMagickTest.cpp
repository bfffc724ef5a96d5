// The decoder against pictures that a tool we did not write made and
// decoded: ImageMagick writes DDS and TGA files from a picture, and its own
// decode of each file is what ours must match, within what block
// compression allows.
#include "core/imaging/MultiImage.h"
#include "tests/fixtures/ImageFixtures.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

QString Convert() {
    return QStandardPaths::findExecutable(QStringLiteral("convert"));
}

void RunConvert(const QStringList& Args) {
    QProcess P;
    P.start(Convert(), Args);
    ASSERT_TRUE(P.waitForFinished(60000)) << "convert did not finish";
    ASSERT_EQ(P.exitCode(), 0) << P.readAllStandardError().toStdString();
}

// ImageMagick's decode of File's sub-image Index, as RGBA8888.
QImage Theirs(const QString& File, int Index, const QString& Png) {
    RunConvert({QStringLiteral("%1[%2]").arg(File).arg(Index), QStringLiteral("PNG32:") + Png});
    return QImage(Png).convertToFormat(QImage::Format_RGBA8888);
}

struct TDiff {
    int Max = 0;
    double Mean = 0;
};

TDiff Compare(const QImage& A, const QImage& B) {
    TDiff D;
    if (A.size() != B.size()) return TDiff{1000, 1000};
    double Sum = 0;
    for (int y = 0; y < A.height(); ++y)
        for (int i = 0; i < A.width() * 4; ++i) {
            const int d = qAbs(int(A.constScanLine(y)[i]) - int(B.constScanLine(y)[i]));
            D.Max = qMax(D.Max, d);
            Sum += d;
        }
    D.Mean = Sum / (double(A.width()) * A.height() * 4);
    return D;
}

} // namespace

TEST(AgainstImageMagick, DdsAndTgaDecodeAsImageMagickDecodesThem) {
    ASSERT_FALSE(Convert().isEmpty()) << "ImageMagick's convert is missing: run scripts/deps";
    TScratch Dir;
    const QString Source = Dir.Path("source.png");
    ASSERT_TRUE(TestPattern(64, 32).save(Source));
    struct TCase {
        const char* File;
        QStringList Options;
        int Levels;
        int MaxDiff; // block compression rounds its interpolated colours differently
    };
    const TCase Cases[] = {
        {"dxt1.dds", {"-define", "dds:compression=dxt1", "-define", "dds:mipmaps=3"}, 4, 8},
        {"dxt5.dds", {"-define", "dds:compression=dxt5", "-define", "dds:mipmaps=3"}, 4, 8},
        {"plain.dds", {"-define", "dds:compression=none", "-define", "dds:mipmaps=0"}, 1, 0},
        // Top-left origin: ImageMagick 6.9 turns files of the bottom-left
        // origin upside down (against the TGA format's definition; our own
        // fixtures of both origins are checked against their pictures).
        {"rle.tga", {"-orient", "TopLeft", "-compress", "RLE"}, 1, 0},
        {"plain.tga", {"-orient", "TopLeft", "-compress", "None"}, 1, 0},
    };
    for (const TCase& C : Cases) {
        const QString File = Dir.Path(QString::fromLatin1(C.File));
        RunConvert(QStringList{Source} + C.Options + QStringList{File});
        QFile F(File);
        ASSERT_TRUE(F.open(QIODevice::ReadOnly));
        TMultiImage Ours;
        ASSERT_TRUE(Ours.LoadFromBytes(F.readAll()))
            << C.File << ": " << Ours.Error().toStdString();
        ASSERT_EQ(Ours.ImageCount(), C.Levels) << C.File;
        // ImageMagick 6 reads the top level of a DDS file only.
        const QImage Mine = Ours.ToQImage(0), Reference = Theirs(File, 0, Dir.Path("theirs.png"));
        ASSERT_EQ(Mine.size(), Reference.size()) << C.File;
        const TDiff D = Compare(Mine, Reference);
        EXPECT_LE(D.Max, C.MaxDiff) << C.File;
        EXPECT_LT(D.Mean, 1.0) << C.File;
    }
}
