#pragma once

#include <QLocale>
#include <QString>

class TMultiImage;

// The three texts of the image information bar.
struct TInfoBarTexts {
    QString Dimension;  // LabDim
    QString DataFormat; // LabDataFormat
    QString ActImage;   // LabActImage
};

// The texts for Image with its active sub-image; numbers grouped the way
// Locale groups thousands.
TInfoBarTexts SupportedTexts(const TMultiImage& Image, const QLocale& Locale = QLocale());
// The texts when nothing can be shown; for a texture refused for its format
// (Refused), the format and the size its header names.
TInfoBarTexts UnsupportedTexts(const TMultiImage* Refused = nullptr);
