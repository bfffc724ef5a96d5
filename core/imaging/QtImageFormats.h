#pragma once

#include "core/imaging/PixelFormat.h"

#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QString>
#include <optional>

bool IsJPEG(const QByteArray& Bytes);
bool IsBMP(const QByteArray& Bytes);

// What a JPEG or BMP file holds, read from its headers without decoding a
// pixel; false with Error set when the file is refused. JPEG: the frame
// header gives the size and the layout (one component is grey), and a file
// of more than 500 scans is refused, as libjpeg-turbo's tools can refuse
// them, since each scan costs a pass over the whole picture. BMP: the pixel
// data must start inside the file and, uncompressed, be there whole.
bool DescribeJPEG(const QByteArray& Bytes, int& Width, int& Height, TPixelFormat& Format,
                  QString& Error);
bool DescribeBMP(const QByteArray& Bytes, int& Width, int& Height, TPixelFormat& Format,
                 QString& Error);

// The pixels of a JPEG or BMP file through Qt's readers, in the format Qt
// reads them in; null when decoding fails. Pixels that an RLE-compressed
// BMP leaves out read as zeros.
QImage DecodeWithQt(const QByteArray& Bytes, const char* Kind);

// The resolution the file records, in dots per inch: the JFIF density of a
// JPEG, the pixels per metre of a BMP. Nothing when none is recorded.
std::optional<QPointF> RecordedDpi(const QByteArray& Bytes);
