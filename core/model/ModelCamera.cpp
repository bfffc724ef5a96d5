#include "core/model/ModelCamera.h"

#include <QtMath>
#include <cmath>

namespace {

constexpr double FieldOfView = 40; // degrees, vertical

// A view value that is no number counts as its default; the rest is kept
// within bounds where the arithmetic stays finite.
double Sane(float Value, double Default, double Low, double High) {
    if (!std::isfinite(Value)) return Default;
    return qBound(Low, double(Value), High);
}

} // namespace

TModelCamera MakeModelCamera(const TModelView& View, QSize Size) {
    TModelCamera C;
    C.Width = qMax(0, Size.width());
    C.Height = qMax(0, Size.height());
    const double Yaw = qDegreesToRadians(Sane(View.Yaw, 0, -1e6, 1e6));
    const double Pitch = qDegreesToRadians(Sane(View.Pitch, 0, -1e6, 1e6));
    const double Zoom = Sane(View.Zoom, 1, 1e-3, 1e4);
    const double PanX = Sane(View.PanX, 0, -1e4, 1e4), PanY = Sane(View.PanY, 0, -1e4, 1e4);

    const double Focal = C.Height / 2.0 / std::tan(qDegreesToRadians(FieldOfView / 2));
    // The sphere of radius 1 fills the shorter side at Zoom 1: seen at half
    // angle A it needs distance 1 / sin A. Zooming moves the camera in.
    const double HalfFit = std::atan(qMin(C.Width, C.Height) / 2.0 / qMax(Focal, 1e-9));
    const double Distance = 1 / qMax(std::sin(HalfFit), 1e-6) / Zoom;

    // Yaw 0, pitch 0: from -Y toward +Y, +X right, +Z up.
    const double Cy = std::cos(Yaw), Sy = std::sin(Yaw), Cp = std::cos(Pitch), Sp = std::sin(Pitch);
    const double Back[3] = {Sy * Cp, -Cy * Cp, Sp}; // from the model toward the camera
    const double Right[3] = {Cy, Sy, 0};
    // Up = Right × Forward, Forward = -Back.
    const double Up[3] = {-(Right[1] * Back[2] - Right[2] * Back[1]),
                          -(Right[2] * Back[0] - Right[0] * Back[2]),
                          -(Right[0] * Back[1] - Right[1] * Back[0])};
    for (int i = 0; i < 3; ++i) {
        C.RowX[i] = float(Focal * Right[i]);
        C.RowY[i] = float(-Focal * Up[i]);
        C.RowW[i] = float(-Back[i]);
    }
    // The camera stands at Back · Distance; Right and Up are square to Back.
    C.RowX[3] = 0;
    C.RowY[3] = 0;
    C.RowW[3] = float(Distance);
    C.CentreX = float(C.Width / 2.0 + PanX * C.Height);
    C.CentreY = float(C.Height / 2.0 - PanY * C.Height);
    // In front of the sphere when the camera is outside it; a small part of
    // the distance when it is inside, so that depth keeps its precision.
    C.Near = float(qMax(Distance - 1.01, Distance * 0.02));
    C.ToViewer = QVector3D(float(Back[0]), float(Back[1]), float(Back[2]));
    C.Guard = float(2 * qMax(C.Width, C.Height) + 64);
    return C;
}

float TModelCamera::Distance(int Plane, float X, float Y, float W) const {
    switch (Plane) {
    case 0:
        return W - Near;
    case 1:
        return X + (CentreX + Guard) * W;
    case 2:
        return (Width + Guard - CentreX) * W - X;
    case 3:
        return Y + (CentreY + Guard) * W;
    default:
        return (Height + Guard - CentreY) * W - Y;
    }
}

unsigned TModelCamera::Outcode(float X, float Y, float W) const {
    unsigned Out = 0;
    for (int Plane = 0; Plane < Planes; ++Plane)
        if (!(Distance(Plane, X, Y, W) >= 0)) Out |= 1u << Plane;
    return Out;
}
