#pragma once

#include "core/model/ModelRenderer.h"
#include "core/model/TextureSampler.h"

#include <QVector2D>
#include <QVector3D>
#include <QVector4D>
#include <array>
#include <memory>
#include <vector>

// How a shape's pixels are coloured and put into the picture, from its
// look: the constants the rasterizer needs, made safe once here (no NaN,
// factors and functions in range).
struct TSurface {
    // Light = Emissive + VertexEmissive · vertex colour
    //       + (Ambient + Diffuse · max(0, N·L)) · (vertex colour where it
    //         stands for ambient and diffuse, else 1).
    // Ambient and Diffuse already hold the light's strength, 0 when unlit.
    float Emissive[3], Ambient[3], Diffuse[3];
    float VertexEmissive = 0, VertexAmbientDiffuse = 0;
    float Alpha = 1;
    bool Lit = true;
    bool Blend = false;
    int SourceBlend = 6, DestinationBlend = 7;
    bool AlphaTest = false;
    int TestFunction = 0, Threshold = 0;
    bool DepthTest = true, DepthWrite = true;
    bool TwoSided = false, Wireframe = false;
};

// A shape in the renderer's own model space: the whole scene's bounding
// sphere moved to the origin and scaled to radius 1, so that what is drawn
// stays finite and precise whatever the model's own coordinates were.
struct TPreparedShape {
    std::vector<QVector3D> Positions;
    std::vector<QVector3D> Normals; // unit or zero, one per vertex, or none
    std::vector<QVector4D> Colors;  // 0..1, one per vertex, or none (also when ignored)
    std::vector<QVector2D> UV;      // finite, one per vertex, or none
    std::vector<std::array<quint32, 3>> Triangles; // only those with finite corners
    QVector3D Centre;                              // for drawing blended shapes far to near
    TSurface Surface;
    const TTextureSampler* Texture = nullptr;
    int FirstVertex = 0; // its vertices' place in the frame's list of all vertices
};

struct TPreparedScene {
    std::vector<TPreparedShape> Shapes;
    std::vector<std::unique_ptr<TTextureSampler>> Samplers;
    int VertexCount = 0, TriangleCount = 0;
};

// Light the model gets besides its emissive colour: ambient plus the
// white light from the viewer, which together make exactly 1 on a face
// turned to the viewer, so that such a face shows its texture unchanged.
constexpr float AmbientLight = 0.35f, DiffuseLight = 0.65f;

TPreparedScene PrepareScene(const TNifScene& Scene,
                            const std::vector<std::shared_ptr<const TModelTexture>>& Textures);
