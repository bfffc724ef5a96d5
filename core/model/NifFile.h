#pragma once

#include "core/model/NifScene.h"

#include <QMatrix4x4>
#include <array>
#include <vector>

// A model's blocks as read, before the tree walk places them: only what the
// scene needs is kept, each kind in a vector of its own, and every block
// remembers its kind and where its record is. Blocks that are read past
// keep their kind Other.
enum class TNifBlockKind : quint8 {
    Other,
    Node,
    Shape,
    Geometry,
    Property,
    SourceTexture,
    PixelData,
    SkinInstance,
};

struct TNifBlock {
    TNifBlockKind Kind = TNifBlockKind::Other;
    int Record = -1;
};

// A run of block numbers in TNifFile::Refs: the lists of children and
// properties share one vector, so that a block costs no allocation of its
// own.
struct TNifRefs {
    quint32 First = 0, Count = 0;
};

// What a node and a shape both have: the transform into the parent's space
// (translation, rotation, uniform scale) and the properties attached.
struct TNifPlacement {
    QMatrix4x4 Local;
    TNifRefs Properties;
    bool Hidden = false; // flags bit 0: the game does not draw it (shadow shapes, say)
};

// How a node's children are drawn: all, the first only (a switch or a
// level-of-detail node), or none (a collision subtree).
enum class TNifNodeKind : quint8 { Plain, FirstChildOnly, Collision };

struct TNifNode {
    TNifPlacement Place;
    TNifRefs Children;
    TNifNodeKind Kind = TNifNodeKind::Plain;
};

struct TNifShapeBlock {
    TNifPlacement Place;
    QString Name;
    int Data = -1; // block numbers as written
    int Skin = -1;
};

// A triangle shape's data, already checked: the arrays as long as the
// vertices or empty, every number finite, every triangle inside the
// vertices and free of vertices that were not finite.
struct TNifGeometry {
    std::vector<QVector3D> Vertices;
    std::vector<QVector3D> Normals;
    std::vector<QVector4D> Colors;
    std::vector<QVector2D> UV;
    std::vector<std::array<quint16, 3>> Triangles;
    qsizetype FileBytes = 0; // the block's size in the file
};

// The kinds of property a look is made of; the nearest one of each kind up
// the tree wins.
enum class TNifPropertyKind : quint8 {
    Texturing,
    Material,
    Alpha,
    VertexColor,
    ZBuffer,
    Stencil,
    Wireframe,
    Specular,
};
constexpr int NifPropertyKinds = 8;

// A property: its kind and, in Values, the fields of the look it sets.
struct TNifProperty {
    TNifPropertyKind Kind = TNifPropertyKind::Material;
    TNifLook Values;
    int BaseSource = -1; // NiTexturingProperty: the base texture's NiSourceTexture
};

struct TNifSourceTexture {
    QString FileName;   // external
    int PixelData = -1; // internal: the NiPixelData block
};

// A picture a model holds, left undecoded until a shape uses it: its format
// and the first mipmap's place in the pixel bytes.
struct TNifPixelData {
    quint32 Format = 0;
    std::array<quint32, 4> Masks{}; // red, green, blue, alpha
    quint32 BitsPerPixel = 0;
    quint32 Width = 0, Height = 0, Offset = 0;
    bool HasMipmap = false;
    const uchar* Pixels = nullptr; // inside the model's bytes
    qsizetype PixelBytes = 0;
};

struct TNifFile {
    std::vector<TNifBlock> Blocks; // one per block read, in the file's order
    std::vector<int> Refs;
    std::vector<TNifNode> Nodes;
    std::vector<TNifShapeBlock> Shapes;
    std::vector<TNifGeometry> Geometries;
    std::vector<TNifProperty> Properties;
    std::vector<TNifSourceTexture> SourceTextures;
    std::vector<TNifPixelData> PixelData;
    std::vector<int> Roots; // empty when the reading stopped before them
    qsizetype FileBytes = 0;

    // The record of block Number when it is of Kind, or nullptr (out of
    // range, not read, another kind).
    template <class T>
    const T* Get(int Number, TNifBlockKind Kind, const std::vector<T>& Records) const {
        if (Number < 0 || size_t(Number) >= Blocks.size() || Blocks[size_t(Number)].Kind != Kind)
            return nullptr;
        return &Records[size_t(Blocks[size_t(Number)].Record)];
    }
    const int* RefsBegin(TNifRefs R) const { return Refs.data() + R.First; }
};

// Adds a record of its kind and returns the block that refers to it.
template <class T> TNifBlock AddNifRecord(std::vector<T>& Records, TNifBlockKind Kind, T&& Record) {
    Records.push_back(std::move(Record));
    return {Kind, int(Records.size() - 1)};
}
