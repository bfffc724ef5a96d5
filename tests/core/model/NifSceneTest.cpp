// The scene reader against models written field by field (TNifBuilder):
// the header and other versions, the node tree's transforms, strips,
// properties and their inheritance, pictures held in the model, every block
// that is read past, where an unknown block stops the reading, and hostile
// models.
#include "core/model/NifScene.h"
#include "core/platform/FileLayer.h"
#include "tests/fixtures/NifBuilder.h"
#include "tests/fixtures/NifSamples.h"
#include "tests/support/TestSupport.h"

#include <QtEndian>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Every read goes through this name, and the error tests compare TFileError::FileName against it,
// so it must stay the one value passed to ReadNifScene.
const QString ModelName = QStringLiteral("meshes\\m.nif");

// Reads with the fixed ModelName so that errors can be checked for the file name they carry.
TNifScene Read(const QByteArray& Bytes) {
    return ReadNifScene(Bytes, ModelName);
}

// The default mesh has three vertices and one triangle, with no normals, colours or UV sets.
// Vertex 0 is at the origin, 1 on +X and 2 on +Y, so (0,1,2) runs counter-clockwise seen from +Z.
TNifMesh Triangle() {
    TNifMesh M;
    M.Vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    M.Triangles = {{0, 1, 2}};
    return M;
}

// Only the name is set; every other field keeps TNifAV's defaults, so a test changes just the
// field it is about.
TNifAV Named(const QByteArray& Name) {
    TNifAV AV;
    AV.Name = Name;
    return AV;
}

// A shape and its data added to B; the shape's number.
int AddShape(TNifBuilder& B, const TNifAV& AV, const TNifMesh& Mesh = Triangle()) {
    // Blocks are numbered in the order they are added, so the shape gets the lower number and its
    // data comes right after it. TwoShapes and the hostile cases rely on this numbering.
    const int Shape = B.Add("NiTriShape");
    const int Data = B.Add("NiTriShapeData");
    // The shape can refer to Data before Data's own fields are written, because the number was
    // fixed when the block was added.
    B.TriShape(Shape, AV, Data);
    B.TriShapeData(Data, Mesh);
    return Shape;
}

// A root node holding one shape: the whole file.
QByteArray OneShape(const TNifMesh& Mesh, const TNifAV& ShapeAV = Named("shape")) {
    TNifBuilder B;
    // AddShape runs inside the Node call, after Root was added. That makes the root block 0, the
    // shape 1 and its data 2.
    const int Root = B.Add("NiNode");
    B.Node(Root, Named("root"), {AddShape(B, ShapeAV, Mesh)});
    return B.Finish({Root});
}

// Names are converted to UTF-8 bytes so expectations can be written as QByteArray literals, in the
// order the reader lists the shapes.
std::vector<QByteArray> ShapeNames(const TNifScene& S) {
    std::vector<QByteArray> Names;
    for (const TNifShape& Shape : S.Shapes)
        Names.push_back(Shape.Name.toUtf8());
    return Names;
}

// ToModel carries the shape's full transform from the root down. The vertices stay in the shape's
// own space, so placement is checked only through this map.
QVector3D InModel(const TNifShape& S, int Vertex) {
    return S.ToModel.map(S.Vertices[size_t(Vertex)]);
}

// Checks N consecutive floats. Callers reach the components of the Qt vectors and the matrix
// through reinterpret_cast and constData.
bool Finite(const float* V, int N) {
    for (int i = 0; i < N; ++i)
        if (!std::isfinite(V[i])) return false;
    return true;
}

// What the scene promises the renderer, whatever the bytes were.
void ExpectDrawable(const TNifScene& Scene) {
    // Each per-vertex array must be either empty or hold exactly one entry per vertex, because a
    // renderer indexes all of them by the same vertex number.
    for (const TNifShape& S : Scene.Shapes) {
        const size_t N = S.Vertices.size();
        EXPECT_TRUE(S.Normals.empty() || S.Normals.size() == N);
        EXPECT_TRUE(S.Colors.empty() || S.Colors.size() == N);
        EXPECT_TRUE(S.UV.empty() || S.UV.size() == N);
        // ASSERT_LT returns from this helper at the first bad index, so one broken shape gives one
        // failure rather than thousands. The shape's name says which one it was.
        for (const auto& T : S.Triangles)
            for (const quint16 V : T)
                ASSERT_LT(V, N) << S.Name.toStdString();
        for (const QVector3D& V : S.Vertices)
            ASSERT_TRUE(Finite(reinterpret_cast<const float*>(&V), 3));
        for (const QVector3D& V : S.Normals)
            ASSERT_TRUE(Finite(reinterpret_cast<const float*>(&V), 3));
        for (const QVector4D& V : S.Colors)
            ASSERT_TRUE(Finite(reinterpret_cast<const float*>(&V), 4));
        for (const QVector2D& V : S.UV)
            ASSERT_TRUE(Finite(reinterpret_cast<const float*>(&V), 2));
        // The matrix exposes its 16 floats through constData.
        EXPECT_TRUE(Finite(S.ToModel.constData(), 16));
        // Only the upper bound is checked, so -1 (no picture) passes, as does any index into
        // Scene.Pictures.
        EXPECT_LT(S.Look.Picture, int(Scene.Pictures.size()));
    }
}

// The 1e-4 tolerance absorbs the float rounding from multiplying rotation, scale and translation.
void ExpectNear(QVector3D Got, QVector3D Want) {
    EXPECT_NEAR(Got.x(), Want.x(), 1e-4) << "x";
    EXPECT_NEAR(Got.y(), Want.y(), 1e-4) << "y";
    EXPECT_NEAR(Got.z(), Want.z(), 1e-4) << "z";
}

} // namespace

// --- The header -------------------------------------------------------------

TEST(NifSceneHeader, OtherVersionsAreRefusedNamingTheVersionFound) {
    // Line is the header text and Version the number written after it. Named is the dotted version
    // the error must name.
    struct TCase {
        QByteArray Line;
        quint32 Version;
        QString Named;
    } Cases[] = {
        {"Gamebryo File Format, Version 20.0.0.5\n", 0x14000005, "20.0.0.5"},
        {"Gamebryo File Format, Version 20.2.0.7\n", 0x14020007, "20.2.0.7"},
        {"NetImmerse File Format, Version 10.0.1.0\n", 0x0A000100, "10.0.1.0"},
        {"NetImmerse File Format, Version 4.1.0.12\n", 0x0401000C, "4.1.0.12"},
        // The line and the number disagree: the number is the version.
        {"NetImmerse File Format, Version 4.0.0.2\n", 0x04020200, "4.2.2.0"},
    };
    // Each case builds a model with a single empty root, so the version is the only thing left to
    // refuse it for.
    for (const TCase& C : Cases) {
        TNifBuilder B;
        B.HeaderLine = C.Line;
        B.Version = C.Version;
        const int Root = B.Add("NiNode");
        B.Node(Root, Named("root"), {});
        // Reaching ADD_FAILURE means the model was accepted. The reason must name both the version
        // found and the one version this reader handles, 4.0.0.2.
        try {
            Read(B.Finish({Root}));
            ADD_FAILURE() << "read a model of version " << C.Named.toStdString();
        } catch (const TFileError& E) {
            EXPECT_EQ(E.FileName(), ModelName);
            EXPECT_TRUE(E.Reason().contains(QStringLiteral("version ") + C.Named)) << E.what();
            EXPECT_TRUE(E.Reason().contains(QStringLiteral("reads 4.0.0.2"))) << E.what();
        }
    }
}

TEST(NifSceneHeader, BytesThatAreNoModelAreRefused) {
    // The first case is empty. The second and last start like other kinds of file. The third has
    // the right header text but no line end, and the fourth is 200 bytes of 'N' with no line end.
    // Each must get exactly "not a NIF model".
    const QByteArray Cases[] = {
        {},
        "DDS |\0\0\0",
        "NetImmerse File Format, Version 4.0.0.2", // no line end
        QByteArray(200, 'N'),
        "BSA\0\x01\x02\x03\x04",
    };
    // A readable QByteArray literal stops at its first zero byte, so the hex dump in the failure
    // message shows exactly which case was accepted.
    for (const QByteArray& Bytes : Cases) {
        try {
            Read(Bytes);
            ADD_FAILURE() << "read " << Bytes.toHex().toStdString();
        } catch (const TFileError& E) {
            EXPECT_EQ(E.FileName(), ModelName);
            EXPECT_EQ(E.Reason(), QStringLiteral("not a NIF model"));
        }
    }
    // The explicit length of 44 is the 40-byte header line plus four more bytes; without it the
    // zero bytes would end the literal early. Because the line was recognised, the refusal must
    // say the data was "cut short", not that it is no model.
    try {
        Read(QByteArray("NetImmerse File Format, Version 4.0.0.2\n\x02\x00\x00\x04", 44));
        ADD_FAILURE() << "read a header without a block count";
    } catch (const TFileError& E) {
        EXPECT_TRUE(E.Reason().contains(QStringLiteral("cut short"))) << E.what();
    }
}

TEST(NifSceneHeader, ModelWithoutBlocksIsAnEmptyWholeScene) {
    // Finish with no blocks and no roots is still a valid model: it reads as whole, with a zero
    // block count and empty lists.
    const TNifScene S = Read(TNifBuilder().Finish({}));
    EXPECT_TRUE(S.Whole());
    EXPECT_EQ(S.BlockCount, 0);
    EXPECT_TRUE(S.Shapes.empty());
    EXPECT_TRUE(S.BlockTypes.empty());
}

// --- The node tree ----------------------------------------------------------

// Root: translated, turned a quarter about Z (+X to +Y), scaled twice; a
// node below it moved along X; the shape moved along Z. Each transform is
// applied in its own parent's space.
TEST(NifSceneTree, TransformsFromTheRootDownPlaceTheShape) {
    TNifBuilder B;
    const int Root = B.Add("NiNode"), Child = B.Add("NiNode");
    TNifAV RootAV = Named("root");
    RootAV.Translation = {10, 20, 30};
    RootAV.Rotation = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    RootAV.Scale = 2;
    TNifAV ChildAV = Named("child");
    ChildAV.Translation = {1, 0, 0};
    TNifAV ShapeAV = Named("shape");
    ShapeAV.Translation = {0, 0, 5};
    // With the bounding volume written as well, the shape's transform must come out the same.
    ShapeAV.BoundingVolume = true;
    const int Shape = AddShape(B, ShapeAV);
    B.Node(Root, RootAV, {Child});
    B.Node(Child, ChildAV, {Shape});
    const TNifScene S = Read(B.Finish({Root}));
    ASSERT_TRUE(S.Whole()) << S.StopReason.toStdString();
    ASSERT_EQ(S.Shapes.size(), 1u);
    const TNifShape& Got = S.Shapes[0];
    EXPECT_EQ(Got.Name, QStringLiteral("shape"));
    // Block is the shape block's own number, not the number of its data block.
    EXPECT_EQ(Got.Block, Shape);
    // (0,0,0) → (0,0,5) → (1,0,5) → scaled (2,0,10), turned (0,2,10), moved.
    ExpectNear(InModel(Got, 0), {10, 22, 40});
    // Vertex 1 (1,0,0) goes to (1,0,5), then (2,0,5), is scaled to (4,0,10), turned to (0,4,10),
    // and moved to (10,24,40).
    ExpectNear(InModel(Got, 1), {10, 24, 40});
    // Vertex 2 (0,1,0) goes to (0,1,5), then (1,1,5), is scaled to (2,2,10), turned to (-2,2,10)
    // because +Y turns to -X, and moved to (8,22,40).
    ExpectNear(InModel(Got, 2), {8, 22, 40});
    // The vertices themselves stay in the shape's space.
    ExpectNear(Got.Vertices[1], {1, 0, 0});
}

TEST(NifSceneTree, NodeKindsDrawWhatTheyShould) {
    // The fixture's shapes must come out in exactly this order. That is the order the walk reaches
    // them, so a change in traversal order shows up here.
    const TNifScene S = Read(MakeEveryKindNif());
    ASSERT_TRUE(S.Whole()) << S.StopReason.toStdString();
    // Every plain node kind's shape, the first child of a switch and a
    // level-of-detail node; nothing below a collision node, no second child.
    const std::vector<QByteArray> Want = {"drawn shape",
                                          "drawn strips",
                                          "drawn in NiNode",
                                          "drawn in NiBillboardNode",
                                          "drawn in NiBSAnimationNode",
                                          "drawn in NiBSParticleNode",
                                          "drawn in AvoidNode",
                                          "drawn in NiSwitchNode",
                                          "drawn in NiLODNode"};
    EXPECT_EQ(ShapeNames(S), Want);
    // Of the two checked, the fixture's first shape is marked skinned and the second is not.
    EXPECT_TRUE(S.Shapes[0].Skinned);
    EXPECT_FALSE(S.Shapes[1].Skinned);
    ExpectDrawable(S);
}

TEST(NifSceneTree, HiddenObjectsAreNotDrawnNorAnythingBelowThem) {
    TNifBuilder B;
    const int Root = B.Add("NiNode"), Node = B.Add("NiNode");
    TNifAV Hidden = Named("hidden");
    // The same AV, with these flags, hides both a shape and a node. Only "seen" must remain.
    Hidden.Flags = 0x0D;
    const int Seen = AddShape(B, Named("seen")), Shadow = AddShape(B, Hidden),
              Below = AddShape(B, Named("below a hidden node"));
    B.Node(Root, Named("root"), {Seen, Shadow, Node});
    // "below a hidden node" has default flags of its own; it disappears only because its parent
    // node is hidden.
    B.Node(Node, Hidden, {Below});
    const TNifScene S = Read(B.Finish({Root}));
    EXPECT_EQ(ShapeNames(S), std::vector<QByteArray>{"seen"});
}

TEST(NifSceneTree, ShapeArraysAreReadWithTheFirstUVSet) {
    TNifMesh M = Triangle();
    M.Normals = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
    M.Colors = {{1, 0, 0, 1}, {0, 1, 0, 0.5f}, {0, 0, 1, 0}};
    M.UVSets = {{{0, 0}, {1, 0}, {0, 1}}, {{5, 5}, {6, 6}, {7, 7}}};
    // Match groups are written only so the reader has to get past them; the triangles read
    // afterwards must still match exactly.
    M.MatchGroups = {{0, 1}, {2}};
    const TNifScene S = Read(OneShape(M));
    ASSERT_EQ(S.Shapes.size(), 1u);
    const TNifShape& Got = S.Shapes[0];
    EXPECT_EQ(Got.Normals, M.Normals);
    EXPECT_EQ(Got.Colors, M.Colors);
    // Of the two UV sets, only the first is kept; the second, with values like (5,5), must not
    // appear.
    EXPECT_EQ(Got.UV, M.UVSets[0]);
    EXPECT_EQ(Got.Triangles, M.Triangles);
}

// --- Strips -----------------------------------------------------------------

TEST(NifSceneStrips, StripsBecomeTrianglesOfOneWinding) {
    // Strips holds the index lists as written, and Want the triangles expected after conversion,
    // in order.
    struct TCase {
        const char* What;
        std::vector<std::vector<quint16>> Strips;
        std::vector<std::array<quint16, 3>> Want;
    } Cases[] = {
        {"a quad", {{0, 1, 2, 3}}, {{0, 1, 2}, {2, 1, 3}}},
        {"a longer strip", {{0, 1, 2, 3, 4, 5}}, {{0, 1, 2}, {2, 1, 3}, {2, 3, 4}, {4, 3, 5}}},
        {"repeated points join, their triangles dropped",
         {{0, 1, 2, 2, 2, 3, 4, 5}},
         {{0, 1, 2}, {2, 3, 4}, {4, 3, 5}}},
        {"two strips, one too short, one empty",
         {{0, 1, 2}, {3, 4}, {}, {2, 3, 4}},
         {{0, 1, 2}, {2, 3, 4}}},
        {"points past the vertices", {{0, 1, 2, 9, 3}}, {{0, 1, 2}}},
    };
    for (const TCase& C : Cases) {
        TNifMesh M;
        // A ladder up the XY plane whose strips all turn counter-clockwise:
        // every kept triangle faces +Z.
        M.Vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 2, 0}, {1, 2, 0}};
        M.Strips = C.Strips;
        TNifBuilder B;
        const int Root = B.Add("NiNode"), Shape = B.Add("NiTriStrips"),
                  Data = B.Add("NiTriStripsData");
        B.Node(Root, Named("root"), {Shape});
        B.TriShape(Shape, Named("strips"), Data);
        B.TriStripsData(Data, M);
        const TNifScene S = Read(B.Finish({Root}));
        ASSERT_EQ(S.Shapes.size(), 1u) << C.What;
        EXPECT_EQ(S.Shapes[0].Triangles, C.Want) << C.What;
        // The z of the cross product of two edges is positive only for counter-clockwise triangles
        // in the XY plane. This checks the winding, not only the index values.
        for (const auto& T : S.Shapes[0].Triangles) {
            const QVector3D N = QVector3D::crossProduct(M.Vertices[T[1]] - M.Vertices[T[0]],
                                                        M.Vertices[T[2]] - M.Vertices[T[0]]);
            EXPECT_GT(N.z(), 0) << C.What;
        }
    }
}

// --- Properties -------------------------------------------------------------

TEST(NifSceneLooks, NearerPropertyWinsAndTheRestIsInherited) {
    TNifBuilder B;
    const int Root = B.Add("NiNode"), Inner = B.Add("NiNode");
    // The builder arguments run ambient, diffuse, specular, emissive, glossiness and alpha, in the
    // order the material case below shows. Only the diffuse colour, glossiness and alpha differ
    // between Red, Green and Blue.
    const int Red = B.Add("NiMaterialProperty"), Green = B.Add("NiMaterialProperty"),
              Blue = B.Add("NiMaterialProperty"), Alpha = B.Add("NiAlphaProperty"),
              Texturing = B.Add("NiTexturingProperty"), Wood = B.Add("NiSourceTexture"),
              Wire = B.Add("NiWireframeProperty");
    B.MaterialProperty(Red, {1, 1, 1}, {1, 0, 0}, {0, 0, 0}, {0, 0, 0}, 10, 1);
    B.MaterialProperty(Green, {1, 1, 1}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0}, 20, 0.5f);
    B.MaterialProperty(Blue, {1, 1, 1}, {0, 0, 1}, {0, 0, 0}, {0, 0, 0}, 30, 0.25f);
    B.AlphaProperty(Alpha, NifAlphaFlags(true, 6, 7, false, 0), 0);
    B.TexturingProperty(Texturing, Wood);
    B.ExternalTexture(Wood, "textures\\tx_wood.tga");
    B.WireframeProperty(Wire, 1);
    TNifAV RootAV = Named("root");
    // Root gives a material, alpha and texturing; Inner gives only a material; the own shape gives
    // a material and wireframe. A shape takes the nearest material and inherits the other kinds
    // from above.
    RootAV.Properties = {Red, Alpha, Texturing};
    TNifAV InnerAV = Named("inner");
    InnerAV.Properties = {Green};
    TNifAV OwnAV = Named("own");
    OwnAV.Properties = {Blue, Wire};
    const int UnderRoot = AddShape(B, Named("under root"));
    const int UnderInner = AddShape(B, Named("under inner"));
    const int Own = AddShape(B, OwnAV);
    B.Node(Root, RootAV, {UnderRoot, Inner});
    B.Node(Inner, InnerAV, {UnderInner, Own});
    const TNifScene S = Read(B.Finish({Root}));
    ASSERT_EQ(ShapeNames(S), (std::vector<QByteArray>{"under root", "under inner", "own"}));
    const TNifLook &A = S.Shapes[0].Look, &I = S.Shapes[1].Look, &O = S.Shapes[2].Look;
    EXPECT_EQ(A.Diffuse, QVector3D(1, 0, 0));
    EXPECT_EQ(I.Diffuse, QVector3D(0, 1, 0));
    EXPECT_EQ(I.Glossiness, 20);
    // Glossiness and alpha come from Green as a whole, not only its diffuse colour.
    EXPECT_EQ(I.Alpha, 0.5f);
    EXPECT_EQ(O.Diffuse, QVector3D(0, 0, 1));
    for (const TNifLook* L : {&A, &I, &O}) {
        EXPECT_TRUE(L->HasMaterial);
        EXPECT_TRUE(L->Blend); // from the root, all the way down
        EXPECT_EQ(L->Texture, QStringLiteral("textures\\tx_wood.tga"));
        // The texture is an external file name, so no picture is made and the index stays -1.
        EXPECT_EQ(L->Picture, -1);
    }
    EXPECT_FALSE(A.Wireframe);
    EXPECT_FALSE(I.Wireframe);
    EXPECT_TRUE(O.Wireframe);
}

TEST(NifSceneLooks, EachPropertyKindSetsItsFields) {
    // A null Write means no property at all. Otherwise Write fills block P of type Type, and Check
    // tests the resulting look of the single shape.
    struct TCase {
        const char* What;
        std::function<void(TNifBuilder&, int)> Write;
        QByteArray Type;
        std::function<void(const TNifLook&)> Check;
    } Cases[] = {
        {"no properties: defaults",
         nullptr,
         {},
         [](const TNifLook& L) {
             EXPECT_FALSE(L.HasMaterial);
             EXPECT_FALSE(L.Textured());
             EXPECT_FALSE(L.Blend);
             EXPECT_TRUE(L.DepthTest && L.DepthWrite && L.Lit);
             EXPECT_EQ(L.VertexColors, TNifLook::TVertexColors::AmbientDiffuse);
         }},
        {"material",
         [](TNifBuilder& B, int P) {
             B.MaterialProperty(P, {0.1f, 0.2f, 0.3f}, {0.4f, 0.5f, 0.6f}, {0.7f, 0.8f, 0.9f},
                                {0.05f, 0.06f, 0.07f}, 12.5f, 0.75f);
         },
         "NiMaterialProperty",
         [](const TNifLook& L) {
             EXPECT_TRUE(L.HasMaterial);
             EXPECT_EQ(L.Ambient, QVector3D(0.1f, 0.2f, 0.3f));
             EXPECT_EQ(L.Diffuse, QVector3D(0.4f, 0.5f, 0.6f));
             EXPECT_EQ(L.Specular, QVector3D(0.7f, 0.8f, 0.9f));
             EXPECT_EQ(L.Emissive, QVector3D(0.05f, 0.06f, 0.07f));
             EXPECT_EQ(L.Glossiness, 12.5f);
             EXPECT_EQ(L.Alpha, 0.75f);
         }},
        {"alpha: blend one/one, test less-or-equal at 77",
         [](TNifBuilder& B, int P) { B.AlphaProperty(P, NifAlphaFlags(true, 0, 0, true, 3), 77); },
         "NiAlphaProperty",
         [](const TNifLook& L) {
             EXPECT_TRUE(L.Blend);
             EXPECT_EQ(L.SourceBlend, 0);
             EXPECT_EQ(L.DestinationBlend, 0);
             EXPECT_TRUE(L.AlphaTest);
             EXPECT_EQ(L.TestFunction, 3);
             EXPECT_EQ(L.Threshold, 77);
         }},
        {"alpha: the game's usual 0x12ED",
         [](TNifBuilder& B, int P) { B.AlphaProperty(P, 0x12ED, 128); }, "NiAlphaProperty",
         [](const TNifLook& L) {
             EXPECT_TRUE(L.Blend);
             EXPECT_EQ(L.SourceBlend, 6);
             EXPECT_EQ(L.DestinationBlend, 7);
             EXPECT_TRUE(L.AlphaTest);
             EXPECT_EQ(L.TestFunction, 4);
             EXPECT_EQ(L.Threshold, 128);
         }},
        {"vertex colours: emissive, emissive light only",
         [](TNifBuilder& B, int P) { B.VertexColorProperty(P, 1, 0); }, "NiVertexColorProperty",
         [](const TNifLook& L) {
             EXPECT_EQ(L.VertexColors, TNifLook::TVertexColors::Emissive);
             EXPECT_FALSE(L.Lit);
         }},
        {"vertex colours ignored", [](TNifBuilder& B, int P) { B.VertexColorProperty(P, 0, 1); },
         "NiVertexColorProperty",
         [](const TNifLook& L) {
             EXPECT_EQ(L.VertexColors, TNifLook::TVertexColors::Ignored);
             EXPECT_TRUE(L.Lit);
         }},
        {"depth test without writing", [](TNifBuilder& B, int P) { B.ZBufferProperty(P, 1); },
         "NiZBufferProperty",
         [](const TNifLook& L) {
             EXPECT_TRUE(L.DepthTest);
             EXPECT_FALSE(L.DepthWrite);
         }},
        {"depth written without testing", [](TNifBuilder& B, int P) { B.ZBufferProperty(P, 2); },
         "NiZBufferProperty",
         [](const TNifLook& L) {
             EXPECT_FALSE(L.DepthTest);
             EXPECT_TRUE(L.DepthWrite);
         }},
        {"stencil: both faces", [](TNifBuilder& B, int P) { B.StencilProperty(P, 3); },
         "NiStencilProperty", [](const TNifLook& L) { EXPECT_TRUE(L.TwoSided); }},
        {"stencil: front faces", [](TNifBuilder& B, int P) { B.StencilProperty(P, 1); },
         "NiStencilProperty", [](const TNifLook& L) { EXPECT_FALSE(L.TwoSided); }},
        {"wireframe", [](TNifBuilder& B, int P) { B.WireframeProperty(P, 1); },
         "NiWireframeProperty", [](const TNifLook& L) { EXPECT_TRUE(L.Wireframe); }},
        {"specular", [](TNifBuilder& B, int P) { B.SpecularProperty(P, 1); }, "NiSpecularProperty",
         [](const TNifLook& L) { EXPECT_TRUE(L.SpecularOn); }},
        {"texturing with every map (decals too)",
         [](TNifBuilder& B, int P) {
             // The second argument is the block number of the source texture. P + 1 is valid only
             // because the test loop adds NiSourceTexture right after the property.
             B.TexturingProperty(P, P + 1, 10, true);
             B.ExternalTexture(P + 1, "tx_a.dds");
         },
         "NiTexturingProperty",
         [](const TNifLook& L) { EXPECT_EQ(L.Texture, QStringLiteral("tx_a.dds")); }},
        {"texturing with five maps, no bump map field",
         [](TNifBuilder& B, int P) {
             // These cases differ in the map count passed to the builder. Either way, the reader
             // must land on the base texture's name.
             B.TexturingProperty(P, P + 1, 5, true);
             B.ExternalTexture(P + 1, "tx_b.dds");
         },
         "NiTexturingProperty",
         [](const TNifLook& L) { EXPECT_EQ(L.Texture, QStringLiteral("tx_b.dds")); }},
        {"texturing without a base map",
         [](TNifBuilder& B, int P) {
             // A source reference of -2 means there is no base map, so the texture written at P +
             // 1 is never referred to and the look is untextured.
             B.TexturingProperty(P, -2, 7, true);
             B.ExternalTexture(P + 1, "unused.dds");
         },
         "NiTexturingProperty", [](const TNifLook& L) { EXPECT_FALSE(L.Textured()); }},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.What);
        TNifBuilder B;
        const int Root = B.Add("NiNode");
        TNifAV ShapeAV = Named("shape");
        if (C.Write) {
            // The root is block 0, so the property is block 1. For texturing, the source is added
            // next so it becomes P + 1; adding the shape first would give P + 1 to the shape
            // instead.
            const int P = B.Add(C.Type);
            if (C.Type == "NiTexturingProperty") B.Add("NiSourceTexture");
            C.Write(B, P);
            ShapeAV.Properties = {P};
        }
        B.Node(Root, Named("root"), {AddShape(B, ShapeAV)});
        const TNifScene S = Read(B.Finish({Root}));
        ASSERT_TRUE(S.Whole()) << S.StopReason.toStdString();
        ASSERT_EQ(S.Shapes.size(), 1u);
        C.Check(S.Shapes[0].Look);
    }
}

TEST(NifSceneLooks, PicturesHeldInTheModelAreDecodedOnce) {
    struct TCase {
        const char* What;
        quint32 Format, Width, Height;
        QByteArray Pixels;
        // Pixel i of Want sits at column i % width and row i / width. In the 2×2 RGB case, i = 3
        // is (1,1), the last three bytes.
        std::vector<QRgb> Want; // row by row; empty: left out
    } Cases[] = {
        {"RGB",
         0,
         2,
         2,
         QByteArray("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\x10\x20\x30", 12),
         {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(0x10, 0x20, 0x30)}},
        {"RGBA",
         1,
         2,
         1,
         QByteArray("\xFF\x00\x00\x80\x01\x02\x03\x04", 8),
         {qRgba(255, 0, 0, 0x80), qRgba(1, 2, 3, 4)}},
        // One DXT1 block of a single colour: both ends pure red (0xF800),
        // every texel index 0.
        {"DXT1", 4, 4, 4, QByteArray("\x00\xF8\x00\xF8\x00\x00\x00\x00", 8),
         std::vector<QRgb>(16, qRgb(255, 0, 0))},
        {"a palette format, not decoded", 2, 2, 2, QByteArray(4, '\x01'), {}},
        {"fewer pixels than the size", 0, 4, 4, QByteArray(12, '\x01'), {}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.What);
        TNifBuilder B;
        const int Root = B.Add("NiNode"), Texturing = B.Add("NiTexturingProperty"),
                  Source = B.Add("NiSourceTexture"), Pixels = B.Add("NiPixelData");
        B.TexturingProperty(Texturing, Source);
        B.InternalTexture(Source, Pixels);
        B.PixelData(Pixels, C.Format, C.Width, C.Height, C.Pixels);
        TNifAV RootAV = Named("root");
        RootAV.Properties = {Texturing};
        // Both shapes inherit the same texturing property from the root, so both point to the same
        // pixel data block.
        B.Node(Root, RootAV, {AddShape(B, Named("a")), AddShape(B, Named("b"))});
        const TNifScene S = Read(B.Finish({Root}));
        ASSERT_TRUE(S.Whole()) << S.StopReason.toStdString();
        ASSERT_EQ(S.Shapes.size(), 2u);
        if (C.Want.empty()) {
            // A picture that is left out leaves no entry at all, and the shape keeps the index -1.
            EXPECT_TRUE(S.Pictures.empty());
            EXPECT_EQ(S.Shapes[0].Look.Picture, -1);
            continue;
        }
        // One picture for two shapes shows that the pixel data is decoded once per block, not once
        // per shape.
        ASSERT_EQ(S.Pictures.size(), 1u); // both shapes share it
        EXPECT_EQ(S.Shapes[0].Look.Picture, 0);
        EXPECT_EQ(S.Shapes[1].Look.Picture, 0);
        // A picture held in the model gives no file name.
        EXPECT_TRUE(S.Shapes[0].Look.Texture.isEmpty());
        const QImage& P = S.Pictures[0];
        ASSERT_EQ(P.size(), QSize(int(C.Width), int(C.Height)));
        for (int i = 0; i < int(C.Want.size()); ++i)
            EXPECT_EQ(P.pixelColor(i % P.width(), i / P.width()).rgba(), C.Want[size_t(i)])
                << "pixel " << i;
    }
}

// --- Blocks read past -------------------------------------------------------

// Each block kind that is not drawn sits between the root and a shape: the
// shape after it is read only if every field of it was read exactly.
TEST(NifSceneReadPast, EveryKindIsReadExactlyAndTheShapeAfterItKept) {
    for (const QByteArray& Type : TNifBuilder::ReadPastTypes()) {
        // Keyed kinds are the data blocks other than skin data and particles. Each key type the
        // builder can write for them is tried: 1 to 3, and up to 4 for keyframe data. Every other
        // kind is tried with 1 only.
        const bool Keyed =
            Type.endsWith("Data") && Type != "NiSkinData" && !Type.contains("Particles");
        const quint32 LastKeyType = Type == "NiKeyframeData" ? 4 : Keyed ? 3 : 1;
        for (quint32 KeyType = 1; KeyType <= LastKeyType; ++KeyType) {
            SCOPED_TRACE(Type.toStdString() + " keys " + std::to_string(KeyType));
            TNifBuilder B;
            const int Root = B.Add("NiNode");
            // Past is block 1, so the shape "after" and its data become blocks 2 and 3. If the
            // reader reads a byte too many or too few, it lands wrong on block 2.
            const int Past = B.Add(Type);
            B.ReadPast(Past, Type, KeyType);
            // Listed as a child too: the walk passes by what it does not draw.
            B.Node(Root, Named("root"), {Past, AddShape(B, Named("after"))});
            const TNifScene S = Read(B.Finish({Root}));
            EXPECT_TRUE(S.Whole()) << S.StopType.toStdString() << " at " << S.StopBlock << ": "
                                   << S.StopReason.toStdString();
            EXPECT_EQ(ShapeNames(S), std::vector<QByteArray>{"after"});
            // BlockTypes counts blocks by type name; this type must appear exactly once.
            EXPECT_EQ(S.BlockTypes.count(QString::fromLatin1(Type)), 1u);
        }
    }
}

TEST(NifSceneReadPast, ModelWithEveryKindCountsEachType) {
    for (quint32 KeyType = 1; KeyType <= 4; ++KeyType) {
        const TNifScene S = Read(MakeEveryKindNif(KeyType));
        ASSERT_TRUE(S.Whole()) << KeyType << ": " << S.StopType.toStdString() << " "
                               << S.StopReason.toStdString();
        int Counted = 0;
        // The counts over all types must add up to the header's block count, so no block went
        // uncounted or was counted twice.
        for (const auto& [Type, Count] : S.BlockTypes)
            Counted += Count;
        EXPECT_EQ(Counted, S.BlockCount);
        for (const QByteArray& Type : TNifBuilder::ReadPastTypes())
            EXPECT_EQ(S.BlockTypes.count(QString::fromLatin1(Type)), 1u) << Type.toStdString();
        // Nine data blocks match the nine shapes drawn; two source textures are expected from the
        // fixture.
        EXPECT_EQ(S.BlockTypes.at(QStringLiteral("NiTriShapeData")), 9);
        EXPECT_EQ(S.BlockTypes.at(QStringLiteral("NiSourceTexture")), 2);
        EXPECT_EQ(S.Shapes.size(), 9u);
    }
}

// --- Where the reading stops ------------------------------------------------

TEST(NifSceneStop, UnknownBlockStopsTheReadingAndKeepsWhatCameBefore) {
    TNifBuilder B;
    const int Root = B.Add("NiNode");
    const int Before = AddShape(B, Named("before"));
    const int Unknown = B.Add("NiFancyNewThing");
    // The contents are arbitrary. A block of unknown type has no known length, so nothing after it
    // can be placed.
    B.Fields(Unknown).U32(7).F32(1);
    const int After = AddShape(B, Named("after"));
    B.Node(Root, Named("root"), {Before, Unknown, After});
    const TNifScene S = Read(B.Finish({Root}));
    EXPECT_FALSE(S.Whole());
    EXPECT_EQ(S.StopType, QStringLiteral("NiFancyNewThing"));
    // StopBlock is the unknown block's own number. StopType and StopReason name its type and why
    // reading stopped.
    EXPECT_EQ(S.StopBlock, Unknown);
    EXPECT_EQ(S.StopReason, QStringLiteral("a block type this reader does not know"));
    // BlockCount still reports the header's count, not the number of blocks read.
    EXPECT_EQ(S.BlockCount, B.Count());
    // "after" is listed as a child of the root but comes after the stop, so it is left out.
    EXPECT_EQ(ShapeNames(S), std::vector<QByteArray>{"before"});
    const std::map<QString, int> Want = {{QStringLiteral("NiNode"), 1},
                                         {QStringLiteral("NiTriShape"), 1},
                                         {QStringLiteral("NiTriShapeData"), 1}};
    // Only blocks before the stop are counted: the root, plus "before" and its data. The unknown
    // block itself is not counted.
    EXPECT_EQ(S.BlockTypes, Want);
}

TEST(NifSceneStop, EveryCutOfAModelReadsWhatItHoldsOrIsRefused) {
    // Key type 3 is one of the layouts the fixture can write; every prefix of that file is tried.
    const QByteArray Whole = MakeEveryKindNif(3);
    const size_t WholeShapes = Read(Whole).Shapes.size();
    for (qsizetype Length = 0; Length < Whole.size(); ++Length) {
        SCOPED_TRACE(Length);
        try {
            // A prefix either reads as a partial scene, never whole, with no more shapes than the
            // full file and still fit to draw, or it throws.
            const TNifScene S = Read(Whole.left(Length));
            EXPECT_FALSE(S.Whole());
            EXPECT_LE(S.Shapes.size(), WholeShapes);
            ExpectDrawable(S);
            // After the first failing length the test returns, so one fault does not repeat for
            // every remaining length.
            if (HasFailure()) return;
        } catch (const TFileError& E) {
            // Only prefixes under 50 bytes may throw, that is within the header. A cut anywhere
            // later must still give a scene.
            EXPECT_LT(Length, 50) << E.what(); // only the header is refused
        }
    }
}

// --- Hostile models ---------------------------------------------------------

namespace {

// The bytes of the first triangle shape's data after its geometry (3
// vertices, nothing else): the triangle count.
constexpr qsizetype TriangleCountAt = 2 + 4 + 36 + 4 + 16 + 4 + 2 + 4;

// Shapes lists the names expected to be drawn. Stop is a part the stop reason must contain, and
// StopBlock is checked only when Stop is not empty.
struct THostile {
    const char* What;
    std::function<QByteArray()> Make;
    std::vector<QByteArray> Shapes; // drawn, by name
    QString Stop;                   // a part of StopReason; empty: whole
    int StopBlock = -1;
};

// The bytes are taken by value, so the original stays intact. The value is written little-endian
// at At, which must lie inside the data.
QByteArray PatchedU16(QByteArray Bytes, qsizetype At, quint16 Value) {
    qToLittleEndian<quint16>(Value, Bytes.data() + At);
    return Bytes;
}

QByteArray PatchedU32(QByteArray Bytes, qsizetype At, quint32 Value) {
    qToLittleEndian<quint32>(Value, Bytes.data() + At);
    return Bytes;
}

// Root (0), shape "a" (1) and its data (2), shape "b" (3) and its data (4).
TNifBuilder TwoShapes(TNifMesh A = Triangle(), TNifMesh Bm = Triangle()) {
    TNifBuilder B;
    const int Root = B.Add("NiNode");
    B.Node(Root, Named("root"), {AddShape(B, Named("a"), A), AddShape(B, Named("b"), Bm)});
    return B;
}

const float NaN = std::numeric_limits<float>::quiet_NaN();
const float Inf = std::numeric_limits<float>::infinity();

// Long on purpose: one hostile model per case, each small.
std::vector<THostile> HostileModels() {
    std::vector<THostile> H;
    H.push_back({"a vertex count past the end of the data",
                 [] {
                     TNifBuilder B = TwoShapes();
                     // The first field of shape "b"'s data (block 4) is set to 60000 vertices, far
                     // more than its bytes hold. "a" is read before it and is kept.
                     return PatchedU16(B.Finish({0}), B.FieldsAt(4), 60000);
                 },
                 {"a"},
                 "past the end",
                 4});
    H.push_back({"a triangle count past the end of the data",
                 [] {
                     TNifBuilder B = TwoShapes();
                     // Shape "a"'s data (block 2) is broken. Reading stops there, so "b", which
                     // comes later, is never reached and nothing is drawn.
                     return PatchedU16(B.Finish({0}), B.FieldsAt(2) + TriangleCountAt, 0xFFFF);
                 },
                 {},
                 "past the end",
                 2});
    H.push_back({"a child count past the end of the data",
                 [] {
                     TNifBuilder B;
                     const int Root = B.Add("NiNode");
                     TNifFields& F = B.Fields(Root);
                     B.AVObject(F, Named("root"));
                     // The root's fields are written by hand with a child count of 0x40000000 but
                     // only one reference. The reason must give the count in decimal, 1073741824.
                     F.U32(0x40000000).Ref(1);
                     return B.Finish({Root});
                 },
                 {},
                 "a count of 1073741824 past the end of the data",
                 0});
    H.push_back({"a block count far past the blocks",
                 [] {
                     TNifBuilder B = TwoShapes();
                     B.BlockCount = 0xFFFFFFFF;
                     // The header claims 0xFFFFFFFF blocks, and the last four bytes of a file
                     // finished with no roots are chopped. The five real blocks are read, both
                     // shapes are drawn, and the stop names block 5, the first block that is not
                     // in the data.
                     return B.Finish({}).chopped(4); // no list of roots either
                 },
                 {"a", "b"},
                 "the data ends before block 5",
                 5});
    H.push_back({"a block type name longer than the data",
                 [] {
                     TNifBuilder B = TwoShapes();
                     const QByteArray Bytes = B.Finish({0});
                     // Block 3 is shape "b", type NiTriShape, 10 characters long. Four plus ten
                     // bytes before its fields is the length written ahead of that name, and it is
                     // set far past the data.
                     return PatchedU32(Bytes, B.FieldsAt(3) - 4 - 10, 0x7FFFFFF0);
                 },
                 {"a"},
                 "type name",
                 3});
    H.push_back({"bounding volumes nested past any model",
                 [] {
                     TNifBuilder B;
                     const int Root = B.Add("NiNode");
                     TNifFields& F = B.Fields(Root);
                     B.ObjectNET(F, "root");
                     F.U16(0).Vector3({}).Floats({1, 0, 0, 0, 1, 0, 0, 0, 1}).F32(1).Vector3({});
                     F.Refs({}).Bool(true);
                     // The root's fields stop just after the bounding-volume flag is set, then the
                     // same pair of words is repeated a thousand times. The reader must stop with
                     // "nested" at block 0 rather than follow them all.
                     for (int i = 0; i < 1000; ++i)
                         F.U32(4).U32(1);
                     F.U32(0).Floats({0, 0, 0, 1}).Refs({}).Refs({});
                     return B.Finish({Root});
                 },
                 {},
                 "nested",
                 0});
    H.push_back({"a node lists its own ancestor (a cycle)",
                 [] {
                     TNifBuilder B;
                     const int Root = B.Add("NiNode"), Child = B.Add("NiNode");
                     const int Shape = AddShape(B, Named("once"));
                     B.Node(Root, Named("root"), {Child});
                     // Child lists the root and itself, and is also a root. "once" must be drawn
                     // exactly one time, and the scene still counts as whole.
                     B.Node(Child, Named("child"), {Shape, Root, Child});
                     return B.Finish({Root, Child});
                 },
                 {"once"},
                 {}});
    H.push_back({"a shape reached twice",
                 [] {
                     TNifBuilder B;
                     const int Root = B.Add("NiNode"), Other = B.Add("NiNode");
                     const int Shape = AddShape(B, Named("twice"));
                     B.Node(Root, Named("root"), {Shape, Shape, Other});
                     B.Node(Other, Named("other"), {Shape});
                     // The shape is listed twice by the root, once by Other, and again as a root;
                     // it is still drawn once.
                     return B.Finish({Root, Shape});
                 },
                 {"twice"},
                 {}});
    H.push_back({"references out of range",
                 [] {
                     TNifBuilder B;
                     const int Root = B.Add("NiNode");
                     TNifAV BadProperties = Named("kept");
                     // The references are negative, past the block count, and at the int maximum.
                     // They must be ignored without ending the read, so "kept" keeps its look and
                     // the scene stays whole.
                     BadProperties.Properties = {-7, 1000, 0x7FFFFFFF};
                     const int Kept = AddShape(B, BadProperties);
                     const int Gone = B.Add("NiTriShape");
                     B.TriShape(Gone, Named("no data"), 555, 666);
                     // Children 99, -5 and 0x80000000 do not exist, and "no data" refers to blocks
                     // 555 and 666. Only "kept" remains; roots 12345 and -1 are ignored too.
                     B.Node(Root, Named("root"), {99, -5, Kept, Gone, int(0x80000000)});
                     return B.Finish({Root, 12345, -1});
                 },
                 {"kept"},
                 {}});
    H.push_back({"references to blocks of the wrong kind",
                 [] {
                     TNifBuilder B;
                     const int Root = B.Add("NiNode"), Material = B.Add("NiMaterialProperty"),
                               Texturing = B.Add("NiTexturingProperty");
                     B.MaterialProperty(Material, {1, 1, 1}, {1, 0, 0}, {}, {}, 1, 1);
                     // Each reference names a real block of the wrong type: a material as a
                     // texture source, a node as a property, a node as shape data, and a material
                     // as a child. Each must be ignored.
                     B.TexturingProperty(Texturing, Material); // a material as its source
                     TNifAV AV = Named("kept");
                     AV.Properties = {Root, Texturing}; // a node as a property
                     const int Kept = AddShape(B, AV);
                     const int Wrong = B.Add("NiTriShape");
                     B.TriShape(Wrong, Named("data is a node"), Root, Material);
                     B.Node(Root, Named("root"), {Material, Kept, Wrong});
                     return B.Finish({Root});
                 },
                 {"kept"},
                 {}});
    H.push_back({"the list of roots cut short",
                 [] {
                     TNifBuilder B = TwoShapes();
                     // Six bytes are cut from the end of a finished file, inside the list of
                     // roots. Both shapes are still drawn, and the reason mentions the roots with
                     // no block number, so StopBlock stays -1.
                     return B.Finish({0}).chopped(6);
                 },
                 {"a", "b"},
                 "roots"});
    H.push_back({"a node's translation is infinite",
                 [] {
                     TNifBuilder B;
                     const int Root = B.Add("NiNode"), Far = B.Add("NiNode");
                     TNifAV FarAV = Named("far");
                     // Everything below the infinite translation is dropped, "beyond" included,
                     // while the sibling "near" is kept and the scene is still whole.
                     FarAV.Translation = {Inf, 0, 0};
                     B.Node(Far, FarAV, {AddShape(B, Named("beyond"))});
                     B.Node(Root, Named("root"), {Far, AddShape(B, Named("near"))});
                     return B.Finish({Root});
                 },
                 {"near"},
                 {}});
    H.push_back({"scales that overflow together",
                 [] {
                     TNifBuilder B;
                     const int Root = B.Add("NiNode"), Big = B.Add("NiNode");
                     TNifAV BigAV = Named("big");
                     BigAV.Scale = 1e30f;
                     TNifAV HugeAV = Named("huge");
                     // Each scale is finite, but 1e30 × 1e30 = 1e60 is beyond float range. The
                     // combined transform is not finite, so "huge" is not drawn.
                     HugeAV.Scale = 1e30f;
                     B.Node(Big, BigAV, {AddShape(B, HugeAV)});
                     B.Node(Root, Named("root"), {Big});
                     return B.Finish({Root});
                 },
                 {},
                 {}});
    H.push_back({"a chain of 30,000 nodes",
                 [] {
                     TNifBuilder B;
                     std::vector<int> Nodes;
                     for (int i = 0; i < 30000; ++i)
                         Nodes.push_back(B.Add("NiNode"));
                     const int Shape = AddShape(B, Named("deep"));
                     // Node i holds only node i + 1, and the last node holds the shape. The shape
                     // must be reached 30,000 levels down and the scene must still be whole.
                     for (int i = 0; i < 30000; ++i)
                         B.Node(Nodes[size_t(i)], Named(""),
                                {i + 1 < 30000 ? Nodes[size_t(i) + 1] : Shape});
                     return B.Finish({Nodes[0]});
                 },
                 {"deep"},
                 {}});
    H.push_back({"a picture larger than its pixels",
                 [] {
                     TNifBuilder B;
                     const int Root = B.Add("NiNode"), Texturing = B.Add("NiTexturingProperty"),
                               Source = B.Add("NiSourceTexture"), Pixels = B.Add("NiPixelData");
                     B.TexturingProperty(Texturing, Source);
                     B.InternalTexture(Source, Pixels);
                     // The declared size is 0x7FFFFFFF square with only 16 bytes of pixels. The
                     // shape must still be drawn with its look, and the scene is whole.
                     B.PixelData(Pixels, 1, 0x7FFFFFFF, 0x7FFFFFFF, QByteArray(16, '\1'));
                     TNifAV AV = Named("plain");
                     AV.Properties = {Texturing};
                     B.Node(Root, Named("root"), {AddShape(B, AV)});
                     return B.Finish({Root});
                 },
                 {"plain"},
                 {}});
    return H;
}

} // namespace

TEST(NifSceneHostile, DamagedModelsStopWithAReasonOrDrawTheRest) {
    for (const THostile& C : HostileModels()) {
        SCOPED_TRACE(C.What);
        // Make builds the bytes fresh for each case, so patches never leak from one case into
        // another.
        const TNifScene S = Read(C.Make());
        EXPECT_EQ(ShapeNames(S), C.Shapes);
        if (C.Stop.isEmpty()) {
            EXPECT_TRUE(S.Whole()) << S.StopReason.toStdString();
        } else {
            EXPECT_TRUE(S.StopReason.contains(C.Stop)) << S.StopReason.toStdString();
            // StopBlock is checked only when a stop is expected.
            EXPECT_EQ(S.StopBlock, C.StopBlock);
        }
        // Whatever the damage, every scene that comes back must meet the renderer's rules.
        ExpectDrawable(S);
    }
}

TEST(NifSceneHostile, BadVerticesAndIndicesLeaveTheirTrianglesOut) {
    struct TCase {
        const char* What;
        std::vector<QVector3D> Vertices;
        std::vector<std::array<quint16, 3>> Triangles, Want;
    } Cases[] = {
        {"a NaN vertex",
         {{0, 0, 0}, {NaN, 0, 0}, {0, 1, 0}, {1, 1, 0}},
         {{0, 1, 2}, {0, 2, 3}, {1, 2, 3}},
         {{0, 2, 3}}},
        {"an infinite vertex",
         {{0, 0, 0}, {1, 0, 0}, {0, -Inf, 0}},
         {{0, 1, 2}, {1, 1, 0}},
         {{1, 1, 0}}},
        {"indices past the vertices",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
         {{0, 1, 3}, {0, 1, 2}, {65535, 0, 1}, {2, 1, 0}},
         {{0, 1, 2}, {2, 1, 0}}},
        {"zero-area triangles kept",
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}},
         {{0, 1, 2}, {0, 0, 0}},
         {{0, 1, 2}, {0, 0, 0}}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.What);
        TNifMesh M;
        M.Vertices = C.Vertices;
        // Every normal, colour and UV is non-finite as well. ExpectDrawable requires all of them
        // to be finite or their arrays empty.
        M.Normals.assign(C.Vertices.size(), QVector3D(NaN, 0, 1));
        M.Colors.assign(C.Vertices.size(), QVector4D(1, Inf, 1, 1));
        M.UVSets = {std::vector<QVector2D>(C.Vertices.size(), QVector2D(NaN, NaN))};
        M.Triangles = C.Triangles;
        const TNifScene S = Read(OneShape(M));
        ASSERT_EQ(S.Shapes.size(), 1u);
        EXPECT_EQ(S.Shapes[0].Triangles, C.Want);
        // The vertex count stays the same even though ExpectDrawable demands finite vertices. So
        // bad vertices are replaced, not removed, and the indices of the rest stay valid.
        EXPECT_EQ(S.Shapes[0].Vertices.size(), C.Vertices.size());
        ExpectDrawable(S);
    }
}

TEST(NifSceneHostile, ShapeOf65535VerticesIsReadWhole) {
    TNifMesh M;
    // Vertex i sits at (i % 256, i / 256). 65535 vertices use every index below the 16-bit
    // maximum, 65535, which the previous test treats as out of range.
    for (int i = 0; i < 65535; ++i)
        M.Vertices.push_back({float(i % 256), float(i / 256), 0});
    M.Triangles = {{65534, 0, 1}, {65533, 65534, 2}};
    const TNifScene S = Read(OneShape(M));
    ASSERT_EQ(S.Shapes.size(), 1u);
    EXPECT_EQ(S.Shapes[0].Vertices.size(), 65535u);
    EXPECT_EQ(S.Shapes[0].Triangles, M.Triangles);
    // 65534 gives column 254 and row 255.
    ExpectNear(S.Shapes[0].Vertices[65534], {65534 % 256, 65534 / 256, 0});
}

TEST(NifSceneHostile, SharedDataIsCopiedWithinABoundOfTheFileSize) {
    // Three shapes over one small data block: an ordinary model, all drawn.
    // Three thousand over one of 60,000 vertices: copies stop a few times
    // the file's size on.
    for (const int Shapes : {3, 3000}) {
        TNifBuilder B;
        const int Root = B.Add("NiNode"), Data = B.Add("NiTriShapeData");
        TNifMesh M;
        // With 3000 shapes, each copy of the 60,000 vertices holds 720,000 bytes of QVector3D,
        // about 2.16 GB in all. The file stores those vertices only once.
        M.Vertices.assign(Shapes == 3 ? 3 : 60000, QVector3D(1, 2, 3));
        M.Triangles = {{0, 1, 2}};
        B.TriShapeData(Data, M);
        std::vector<int> Children;
        // Every shape refers to the same data block, which was added second, so the shapes are
        // numbered from 2 on.
        for (int i = 0; i < Shapes; ++i) {
            Children.push_back(B.Add("NiTriShape"));
            B.TriShape(Children.back(), Named("copy"), Data);
        }
        B.Node(Root, Named("root"), Children);
        const QByteArray Bytes = B.Finish({Root});
        const TNifScene S = Read(Bytes);
        EXPECT_TRUE(S.Whole());
        qint64 Held = 0;
        for (const TNifShape& Shape : S.Shapes)
            Held += qint64(Shape.Vertices.size() * sizeof(QVector3D));
        if (Shapes == 3) {
            EXPECT_EQ(S.Shapes.size(), 3u);
        } else {
            // At least two copies must be made before the bound applies, and the vertices held
            // must stay within eight times the file's size. The scene must still report itself
            // whole.
            EXPECT_GE(S.Shapes.size(), 2u);
            EXPECT_LE(Held, 8 * Bytes.size());
        }
        ExpectDrawable(S);
    }
}
