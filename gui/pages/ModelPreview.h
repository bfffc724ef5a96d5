#pragma once

#include "core/model/ModelTextures.h"
#include "core/model/NifScene.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <stdexcept>

class TPage;
class TMultiImage;
class IWindowHost;
class TFileError;

// A model drawn on a page: what the status bar says and the textures as
// they were found, for the texture list.
struct TModelShown {
    bool Drawn = false;
    QString Status;
    TModelTextures Textures;
};

// Reads the model from Bytes, finds its textures through Source and draws
// it where the page's picture goes. A model that cannot be read is not
// drawn; Worded gives the window's wording of why.
TModelShown ShowModelOn(TPage& Page, const QByteArray& Bytes, const QString& Name,
                        IModelTextureSource& Source,
                        const std::function<QString(const std::exception&)>& Worded);

// A line of a model's texture list clicked: the texture it names, found
// through Source as the drawing found it, previewed in the model's place
// and named on the status bar. Nothing happens for a heading or a name
// found nowhere.
void PreviewModelTextureOn(TPage& Page, const QString& Line, IModelTextureSource& Source,
                           TMultiImage& Preview, IWindowHost& Host);

// What the status bar says of a model drawn: its shapes, triangles and
// textures found and missing, and where the reading stopped when it did.
QString ModelStatusText(const TNifScene& Scene, const TModelTextures& Textures);
