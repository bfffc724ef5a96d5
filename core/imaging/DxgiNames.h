#pragma once

#include <QString>
#include <QtGlobal>

// A DXGI format's name as Direct3D's DXGI_FORMAT list gives it, without
// the prefix ("BC6H_UF16", "R16G16B16A16_FLOAT"), for telling a user which
// format a texture uses even where it is not decoded; empty for a number
// the list does not hold.
QString DxgiFormatName(quint32 Dxgi);
