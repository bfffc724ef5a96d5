#include "platform/SharedString.h"

TSliceMaker::TSliceMaker(const QString& Block, qsizetype Count)
    : FSize(Block.size()), FLeft(Count) {
    QString::DataPointer& Shared = const_cast<QString&>(Block).data_ptr();
    FHeader = static_cast<QTypedArrayData<char16_t>*>(Shared.d_ptr());
    FData = Shared.data();
    Q_ASSERT(FHeader);
    // One reference for every slice to come, taken at once.
    FHeader->ref_.fetchAndAddRelaxed(int(Count));
}

TSliceMaker::~TSliceMaker() {
    // References of slices that were never made.
    if (FLeft > 0) FHeader->ref_.fetchAndAddRelaxed(-int(FLeft));
}

QString SharedSlice(const QString& Block, qsizetype Position, qsizetype Length) {
    if (!const_cast<QString&>(Block).data_ptr().d_ptr()) return Block.mid(Position, Length);
    TSliceMaker Maker(Block, 1);
    return Maker.Slice(Position, Length);
}
