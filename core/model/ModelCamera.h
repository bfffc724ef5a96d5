#pragma once

#include "core/model/ModelRenderer.h"

#include <QSize>
#include <QVector3D>

// The view of a model whose bounding sphere has been moved to the origin
// and scaled to radius 1. A point p goes to (X, Y, W) = rows · (p, 1): W is
// its depth in front of the camera, and the pixel it lands on is
// (CentreX + X / W, CentreY + Y / W), y going down.
struct TModelCamera {
    float RowX[4], RowY[4], RowW[4];
    float CentreX, CentreY; // where the model's centre lands, pan included
    float Near;             // nothing nearer than this is drawn
    QVector3D ToViewer;     // unit, the way the light comes from
    // How far past the picture a triangle may reach before it is clipped:
    // keeps pixel positions small enough for exact integer edge tests.
    float Guard;
    int Width, Height;

    // Where a clipped point lies against the near plane and the four sides
    // of the guard band (positive inside); the band's outcode sets one bit
    // per plane that a point is outside of.
    static constexpr int Planes = 5;
    float Distance(int Plane, float X, float Y, float W) const;
    unsigned Outcode(float X, float Y, float W) const;
};

// 40 degrees of vertical field; the sphere fits the shorter side at Zoom 1.
TModelCamera MakeModelCamera(const TModelView& View, QSize Size);
