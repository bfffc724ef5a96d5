#pragma once

#include "imaging/PixelFormat.h"

#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QString>
#include <optional>

bool IsJPEG(const QByteArray& Bytes);
bool IsBMP(const QByteArray& Bytes);

// Decodes a JPEG or BMP file through Qt's readers; a null image with Error
// set when it is refused. Format is the file's own pixel layout.
QImage DecodeWithQt(const QByteArray& Bytes, const char* Kind, TPixelFormat& Format,
                    QString& Error);

// The resolution the file records, in dots per inch: the JFIF density of a
// JPEG, the pixels per metre of a BMP. Nothing when none is recorded.
std::optional<QPointF> RecordedDpi(const QByteArray& Bytes);
