#pragma once

#include <QString>
#include <QStringList>

// The archive paths a texture name a model gives is looked up under, in
// order: its ".dds" form first, then the name as written, each below
// textures\ unless it names that folder already.
QStringList TextureLookupNames(const QString& Texture);
