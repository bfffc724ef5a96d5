#pragma once

#include <QString>

// QStrings for slices of one block that share the block's storage instead
// of copying it: the archive's names are decoded into one block, and each
// entry's name and file name are slices of it, so opening an archive costs
// no allocation per entry. A slice is an ordinary implicitly shared QString:
// changing it detaches it, and it keeps the block alive for as long as it
// lives. The character after a slice must be a zero, as QString::utf16()
// expects.
class TSliceMaker {
public:
    // Prepares up to Count slices of Block, which must own its storage.
    TSliceMaker(const QString& Block, qsizetype Count);
    ~TSliceMaker();
    TSliceMaker(const TSliceMaker&) = delete;
    TSliceMaker& operator=(const TSliceMaker&) = delete;

    QString Slice(qsizetype Position, qsizetype Length) {
        Q_ASSERT(FLeft > 0 && Position >= 0 && Position + Length <= FSize);
        --FLeft;
        return QString(QString::DataPointer(FHeader, FData + Position, Length));
    }

private:
    QTypedArrayData<char16_t>* FHeader;
    char16_t* FData;
    qsizetype FSize;
    qsizetype FLeft;
};

// One slice of Block; an ordinary copy when Block does not own its storage.
QString SharedSlice(const QString& Block, qsizetype Position, qsizetype Length);
