#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The archive paths a texture name a model gives is looked up under, in
// order: its ".dds" form first, then the name as written, each below
// textures\ unless it names that folder already.
QStringList TextureLookupNames(const QString& Texture);

// A model's file is read whole to find the textures it names; one larger
// than any model can be is named as unreadable instead of read.
constexpr qint64 MaxModelBytes = qint64(64) << 20;
// The reason given for such a file.
QString TooLargeForAModel();
