#pragma once

#include "core/model/NifScene.h"

#include <QImage>
#include <memory>
#include <vector>

// A texture as the renderer samples it: its mipmap levels, the full size
// first and each next one half of the one before (down to 1 × 1 or as far
// as the file gives them), QImage::Format_RGBA8888.
struct TModelTexture {
    std::vector<QImage> Levels;
};

// The magenta and black checkerboard a texture found nowhere is drawn with.
std::shared_ptr<const TModelTexture> MissingTexture();

// Where the model is looked at from. Yaw 0 and pitch 0 are the front view:
// the camera on the model's -Y side looking toward +Y, +Z up, +X right. A
// positive yaw turns the camera about Z toward +X (90 looks from +X toward
// -X); a positive pitch raises it (90 looks straight down). Zoom 1 fits the
// whole model; Pan moves it across the picture, in fractions of the
// picture's height (positive: right and up, as +X and +Z show in the
// front view).
struct TModelView {
    float Yaw = 30, Pitch = 20;
    float Zoom = 1;
    float PanX = 0, PanY = 0;
};

// Draws a scene: perspective, depth tested, textures sampled bilinearly
// from the fitting mipmap, material and vertex colours as the looks say,
// alpha blending and alpha test, lit by a white light from the viewer plus
// some ambient light. Made once for a scene (its shapes put in model space
// and measured); each Render draws one view, and may be called for as
// many views as wanted.
class TModelRenderer {
public:
    // Textures: one per shape of the scene, in order: the shape's resolved
    // texture, MissingTexture() when its name was found nowhere, nullptr
    // when it has none.
    TModelRenderer(const TNifScene& Scene,
                   std::vector<std::shared_ptr<const TModelTexture>> Textures);
    ~TModelRenderer();
    TModelRenderer(const TModelRenderer&) = delete;
    TModelRenderer& operator=(const TModelRenderer&) = delete;

    // The view into a picture of Size, on Background.
    QImage Render(QSize Size, const TModelView& View, QRgb Background) const;
    // The same into Target (its size and format kept: Format_RGB32 or
    // Format_ARGB32_Premultiplied), so that turning the model allocates
    // nothing.
    void Render(QImage& Target, const TModelView& View, QRgb Background) const;

    int Triangles() const;

private:
    struct TPrepared;
    std::unique_ptr<TPrepared> F;
};
