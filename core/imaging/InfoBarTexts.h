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
// The texts when nothing can be shown; the format the file names, when it
// was refused for it, stands after "DataFormat: ".
TInfoBarTexts UnsupportedTexts(const QString& NamedFormat = {});
