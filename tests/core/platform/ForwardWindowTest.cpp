// The forward window gives the bytes asked for, wherever they fall against
// its window, and serves neighbouring reads from one read of the file.
#include "core/platform/ForwardWindow.h"

#include <gtest/gtest.h>

namespace {

// The bytes 0, 1, 2, ... of a file of Size bytes, counting the reads.
class TCountingSource final : public TByteSource {
public:
    explicit TCountingSource(qint64 Size) : FSize(Size) {}
    QString Name() const override { return QStringLiteral("counted"); }
    qint64 Size() const override { return FSize; }
    void ReadExact(qint64 Position, char* Buffer, qint64 Count) const override {
        ASSERT_LE(Position + Count, FSize);
        for (qint64 i = 0; i < Count; ++i)
            Buffer[i] = char((Position + i) & 0xff);
        ++Reads;
    }
    mutable int Reads = 0;

private:
    qint64 FSize;
};

TEST(ForwardWindow, GivesTheBytesAskedForWithFewReads) {
    TCountingSource Source(1000);
    TForwardWindow Window(Source, 100);
    const struct {
        qint64 Position, Count;
        int Reads; // reads of the file so far
    } Steps[] = {
        {0, 4, 1},     {4, 96, 1},   // inside the first window
        {98, 4, 2},                  // across its end: a new window
        {50, 10, 3},                 // backwards: read again
        {300, 250, 4},               // more than a window at once
        {960, 40, 5},  {990, 10, 5}, // the last window, cut at the end
        {1000, 0, 5},                // nothing at the very end
    };
    for (const auto& [Position, Count, Reads] : Steps) {
        const char* Bytes = Window.At(Position, Count);
        for (qint64 i = 0; i < Count; ++i)
            ASSERT_EQ(quint8(Bytes[i]), quint8((Position + i) & 0xff)) << Position << "+" << i;
        EXPECT_EQ(Source.Reads, Reads) << Position;
    }
}

} // namespace
