/*
 * These functions build the information-bar strings. SupportedTexts reads the active sub-image's
 * stored size, dimensions and pixel format, and the file's DPI. UnsupportedTexts shows only the
 * format and size that a refused texture's header names.
 */
#include "core/imaging/InfoBarTexts.h"

#include "core/imaging/MultiImage.h"

#include <cmath>

namespace {

// A whole number with the locale's thousands separator, as "%.0n" writes it.
QString Grouped(const QLocale& Locale, double Value) {
    QLocale L = Locale;
    // Clearing this flag forces thousands separators even when the given locale was set to omit
    // them.
    L.setNumberOptions(L.numberOptions() & ~QLocale::OmitGroupSeparator);
    return L.toString(std::round(Value), 'f', 0);
}

} // namespace

TInfoBarTexts SupportedTexts(const TMultiImage& Image, const QLocale& Locale) {
    TInfoBarTexts T;
    const int Active = Image.ActiveImage();
    const bool InRange = Active >= 0 && Active < Image.ImageCount();
    const qint64 S = InRange ? Image.Size(Active) : 0;
    // Sizes above 8192 bytes are shown in KiB, truncated: 10000 B gives "9 KiB", while 8192 stays
    // "8,192 B".
    const bool Kib = S > 8192;
    const qint64 V = Kib ? S / 1024 : S;
    const bool Valid = InRange && Image.AllImagesValid();
    // Dimensions read 0x0 unless every sub-image is valid, not just the active one.
    const int W = Valid ? Image.Width(Active) : 0, H = Valid ? Image.Height(Active) : 0;

    T.Dimension = QStringLiteral("Dimension: %1x%2 pixels").arg(W).arg(H);
    if (const auto Dpi = Image.Dpi())
        T.Dimension += QStringLiteral(" (DPI %1x%2)")
                           .arg(Grouped(Locale, Dpi->x()), Grouped(Locale, Dpi->y()));
    T.DataFormat =
        QStringLiteral("DataFormat: ") +
        PixelFormatName(InRange ? Image.Format(Active) : TPixelFormat::Unknown) +
        QStringLiteral("   (Size in memory: %1 %2)")
            .arg(Grouped(Locale, double(V)), Kib ? QStringLiteral("KiB") : QStringLiteral("B"));
    // With no sub-images Active is -1, so this reads "0/0".
    T.ActImage = QStringLiteral("SubImage: %1/%2").arg(Active + 1).arg(Image.ImageCount());
    return T;
}

TInfoBarTexts UnsupportedTexts(const TMultiImage* Refused) {
    TInfoBarTexts T{QStringLiteral("Dimension: "), QStringLiteral("DataFormat: "),
                    QStringLiteral("0/0")};
    // Without a named format, both texts end right after their labels.
    if (Refused && !Refused->NamedFormat().isEmpty()) {
        const QSize Size = Refused->NamedSize();
        T.Dimension += QStringLiteral("%1x%2 pixels").arg(Size.width()).arg(Size.height());
        T.DataFormat += Refused->NamedFormat();
    }
    return T;
}
