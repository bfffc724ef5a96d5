/*
 * Returns a copy of the text with each C0 control, DEL and C1 control replaced by a question mark.
 */
#include "platform/PrintableText.h"

namespace {

bool IsControl(char16_t C) {
    return C < 0x20 || (C >= 0x7F && C <= 0x9F);
}

} // namespace

QString PrintableText(QStringView Text) {
    QString Result = Text.toString();
    for (QChar& C : Result)
        if (IsControl(C.unicode())) C = u'?';
    return Result;
}
