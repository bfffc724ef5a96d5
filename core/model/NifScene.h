#pragma once

#include <QImage>
#include <QMatrix4x4>
#include <QString>
#include <QVector2D>
#include <QVector3D>
#include <QVector4D>
#include <array>
#include <map>
#include <vector>

// A model of the version the game's models use (NIF 4.0.0.2) as far as it
// is drawn: its triangle shapes, each placed in the model's space, with how
// it looks. Plain records: the renderer and the reports read them.

// How a shape looks: the properties in force where it hangs, the nearest
// one up the node tree winning for each kind. Absent properties keep these
// defaults.
struct TNifLook {
    // NiTexturingProperty's base texture: a file name as the model writes
    // it (NiSourceTexture, external), or a picture the model holds
    // (NiSourceTexture, internal: an index into TNifScene::Pictures).
    QString Texture;
    int Picture = -1;
    bool Textured() const { return !Texture.isEmpty() || Picture >= 0; }
    // NiMaterialProperty, colours 0..1.
    bool HasMaterial = false;
    QVector3D Ambient{1, 1, 1}, Diffuse{1, 1, 1}, Specular{0, 0, 0}, Emissive{0, 0, 0};
    float Glossiness = 0, Alpha = 1;
    // NiAlphaProperty: its flags decoded. Blend factors as the format numbers
    // them (0 ONE, 1 ZERO, 2 SRC_COLOR, … 6 SRC_ALPHA, 7 INV_SRC_ALPHA …);
    // the test function likewise (0 ALWAYS, 1 LESS, 2 EQUAL, 3 LEQUAL,
    // 4 GREATER, 5 NOTEQUAL, 6 GEQUAL, 7 NEVER), against Threshold 0..255.
    bool Blend = false;
    int SourceBlend = 6, DestinationBlend = 7;
    bool AlphaTest = false;
    int TestFunction = 4;
    int Threshold = 0;
    // NiVertexColorProperty: what the shape's vertex colours stand for.
    enum class TVertexColors : quint8 { Ignored, Emissive, AmbientDiffuse };
    TVertexColors VertexColors = TVertexColors::AmbientDiffuse;
    bool Lit = true; // false: emissive light only (LIGHT_MODE_EMISSIVE)
    // NiZBufferProperty.
    bool DepthTest = true, DepthWrite = true;
    // NiStencilProperty: both faces drawn.
    bool TwoSided = false;
    // NiWireframeProperty.
    bool Wireframe = false;
    // NiSpecularProperty.
    bool SpecularOn = false;
};

// A triangle shape (NiTriShape with NiTriShapeData, or NiTriStrips with
// NiTriStripsData, its strips made triangles).
struct TNifShape {
    QString Name;
    int Block = -1;     // its block number
    QMatrix4x4 ToModel; // its own space to the model's: every node above it applied
    std::vector<QVector3D> Vertices;
    std::vector<QVector3D> Normals;                // one per vertex, or none
    std::vector<QVector4D> Colors;                 // RGBA 0..1, one per vertex, or none
    std::vector<QVector2D> UV;                     // the first set, one per vertex, or none
    std::vector<std::array<quint16, 3>> Triangles; // each index below Vertices.size()
    bool Skinned = false;                          // drawn in its bind pose
    TNifLook Look;
};

struct TNifScene {
    std::vector<TNifShape> Shapes;
    std::vector<QImage> Pictures;      // pictures the model holds (NiPixelData)
    int BlockCount = 0;                // as the header gives it
    std::map<QString, int> BlockTypes; // each block type read, with its count
    // Where the reading stopped, when it did: the block's type and number
    // and why ("a block type this reader does not know"). The shapes read
    // before it are kept.
    QString StopType;
    int StopBlock = -1;
    QString StopReason;
    bool Whole() const { return StopReason.isEmpty(); }
};

// Reads a model from its bytes; Name names it in errors. Raises TFileError
// when the bytes are no NIF file, or one of another version (naming the
// version found). Anything wrong past the header (a count past the end of
// the data, a reference out of range or to a block of the wrong kind, a node
// that lists its own ancestor) stops the reading there or leaves that part
// out: the scene says where and why. Memory stays in proportion to the
// bytes.
TNifScene ReadNifScene(const QByteArray& Bytes, const QString& Name);
