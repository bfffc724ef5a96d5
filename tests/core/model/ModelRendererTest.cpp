#include "core/model/ModelRenderer.h"

#include <QPointF>
#include <QtMath>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <new>
#include <numbers>

// Scenes are built here as records and drawn; what is checked is the
// picture's pixels.

// Every allocation through operator new is counted, so that a test can
// see that turning a model allocates nothing.
namespace {
std::atomic<long> Allocations{0};
}
void* operator new(std::size_t Size) {
    Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* P = std::malloc(Size ? Size : 1)) return P;
    throw std::bad_alloc();
}
void operator delete(void* P) noexcept {
    std::free(P);
}
void operator delete(void* P, std::size_t) noexcept {
    std::free(P);
}

namespace {

constexpr QRgb Black = 0xff000000;
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

struct TColor {
    int R, G, B;
};

std::ostream& operator<<(std::ostream& Os, const TColor& C) {
    return Os << "(" << C.R << ", " << C.G << ", " << C.B << ")";
}

TColor ColorAt(const QImage& Picture, int x, int y) {
    const QRgb P = Picture.pixel(x, y);
    return {qRed(P), qGreen(P), qBlue(P)};
}

bool Near(TColor A, TColor B, int Tolerance = 2) {
    return std::abs(A.R - B.R) <= Tolerance && std::abs(A.G - B.G) <= Tolerance &&
           std::abs(A.B - B.B) <= Tolerance;
}

testing::AssertionResult ShowsAt(const QImage& Picture, int x, int y, TColor Expected,
                                 int Tolerance = 2) {
    const TColor Seen = ColorAt(Picture, x, y);
    if (Near(Seen, Expected, Tolerance)) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "pixel (" << x << ", " << y << ") is " << Seen << ", expected " << Expected;
}

// Where the pixels of a colour lie on average, and how many there are.
struct TSpot {
    QPointF Centre;
    int Count = 0;
};

TSpot Find(const QImage& Picture, TColor C, int Tolerance = 8) {
    TSpot Spot;
    double X = 0, Y = 0;
    for (int y = 0; y < Picture.height(); ++y)
        for (int x = 0; x < Picture.width(); ++x)
            if (Near(ColorAt(Picture, x, y), C, Tolerance)) {
                X += x + 0.5;
                Y += y + 0.5;
                ++Spot.Count;
            }
    if (Spot.Count) Spot.Centre = QPointF(X / Spot.Count, Y / Spot.Count);
    return Spot;
}

// A square of half-size Half around Centre, spanning Right and Up. It faces
// Right × Up: counter-clockwise seen from there, its normals that way, its
// texture upright seen from there.
TNifShape Square(QVector3D Centre, QVector3D Right, QVector3D Up, float Half = 1) {
    TNifShape S;
    Right *= Half;
    Up *= Half;
    S.Vertices = {Centre - Right - Up, Centre + Right - Up, Centre + Right + Up,
                  Centre - Right + Up};
    S.UV = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    const QVector3D Normal = QVector3D::crossProduct(Right, Up).normalized();
    S.Normals.assign(4, Normal);
    S.Triangles = {{0, 1, 2}, {0, 2, 3}};
    return S;
}

// The front view's square: in the XZ plane, facing -Y.
TNifShape FrontSquare(float Y = 0, float Half = 1) {
    return Square({0, Y, 0}, {1, 0, 0}, {0, 0, 1}, Half);
}

// Lit by nothing but its own emissive colour: shows exactly that colour.
TNifShape Glowing(TNifShape S, TColor C) {
    S.Look.HasMaterial = true;
    S.Look.Lit = false;
    S.Look.Emissive = QVector3D(C.R / 255.f, C.G / 255.f, C.B / 255.f);
    return S;
}

// A cube of half-size Half around Centre, its faces looking out, all
// faces one glowing colour.
std::vector<TNifShape> Cube(QVector3D Centre, float Half, TColor C) {
    const QVector3D X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
    std::vector<TNifShape> Faces = {
        Square(Centre - Y * Half, X, Z, Half), Square(Centre + Y * Half, -X, Z, Half),
        Square(Centre + X * Half, Y, Z, Half), Square(Centre - X * Half, -Y, Z, Half),
        Square(Centre + Z * Half, X, Y, Half), Square(Centre - Z * Half, X, -Y, Half)};
    for (TNifShape& F : Faces)
        F = Glowing(F, C);
    return Faces;
}

// A texture whose levels are the given pictures.
std::shared_ptr<const TModelTexture> TextureOf(std::vector<QImage> Levels) {
    auto T = std::make_shared<TModelTexture>();
    for (QImage& L : Levels)
        T->Levels.push_back(L.convertToFormat(QImage::Format_RGBA8888));
    return T;
}

QImage Filled(int W, int H, QColor C) {
    QImage I(W, H, QImage::Format_RGBA8888);
    I.fill(C);
    return I;
}

// Every level of a Size × Size texture one colour, or the colour of its
// level in Colors.
std::shared_ptr<const TModelTexture> Solid(int Size, std::vector<QColor> Colors) {
    std::vector<QImage> Levels;
    for (int S = Size, i = 0; S >= 1; S /= 2, ++i)
        Levels.push_back(Filled(S, S, Colors[std::min<size_t>(i, Colors.size() - 1)]));
    return TextureOf(Levels);
}

TModelView Front(float Zoom = 1) {
    TModelView V;
    V.Yaw = 0;
    V.Pitch = 0;
    V.Zoom = Zoom;
    return V;
}

TModelView Turned(float Yaw, float Pitch) {
    TModelView V = Front();
    V.Yaw = Yaw;
    V.Pitch = Pitch;
    return V;
}

QImage Draw(const TNifScene& Scene, std::vector<std::shared_ptr<const TModelTexture>> Textures,
            const TModelView& View, QSize Size = {160, 120}, QRgb Background = Black) {
    const TModelRenderer Renderer(Scene, std::move(Textures));
    return Renderer.Render(Size, View, Background);
}

QImage Draw(const TNifScene& Scene, const TModelView& View, QSize Size = {160, 120},
            QRgb Background = Black) {
    return Draw(Scene, std::vector<std::shared_ptr<const TModelTexture>>(Scene.Shapes.size()), View,
                Size, Background);
}

TNifScene SceneOf(std::vector<TNifShape> Shapes) {
    TNifScene Scene;
    Scene.Shapes = std::move(Shapes);
    return Scene;
}

// The first and last column the front square covers on the middle row, in
// a picture of Size: where its texture's U runs from 0 to 1.
std::pair<int, int> SquareColumns(QSize Size) {
    const QImage Picture = Draw(SceneOf({Glowing(FrontSquare(), {255, 255, 255})}), Front(), Size);
    int First = -1, Last = -1;
    for (int x = 0; x < Size.width(); ++x)
        if (Near(ColorAt(Picture, x, Size.height() / 2), {255, 255, 255})) {
            if (First < 0) First = x;
            Last = x;
        }
    return {First, Last};
}

// How many separate runs of a colour a row or column holds.
int Runs(const QImage& Picture, TColor C, int Row, int Column = -1) {
    int Count = 0;
    bool Inside = false;
    const int Length = Column < 0 ? Picture.width() : Picture.height();
    for (int i = 0; i < Length; ++i) {
        const bool Is =
            Near(Column < 0 ? ColorAt(Picture, i, Row) : ColorAt(Picture, Column, i), C, 8);
        Count += Is && !Inside;
        Inside = Is;
    }
    return Count;
}

} // namespace

// --- colour: texture, material, vertex colours, light -------------------

struct TSurfaceCase {
    const char* Name;
    std::function<void(TNifShape&)> Change;
    TColor Expected; // of a texture of (200, 160, 100) facing the viewer
};

void PrintTo(const TSurfaceCase& C, std::ostream* Os) {
    *Os << C.Name;
}

class ModelRendererSurface : public testing::TestWithParam<TSurfaceCase> {};

TEST_P(ModelRendererSurface, ColoursTheFacingSquareAsTheLookSays) {
    TNifShape S = FrontSquare();
    S.Look.Texture = "t.dds";
    GetParam().Change(S);
    const QImage Picture =
        Draw(SceneOf({S}), {Solid(16, {QColor(200, 160, 100)})}, Front(), {160, 120});
    EXPECT_TRUE(ShowsAt(Picture, 80, 60, GetParam().Expected));
    EXPECT_TRUE(ShowsAt(Picture, 3, 3, {0, 0, 0})) << "the background around it";
}

INSTANTIATE_TEST_SUITE_P(
    ModelRenderer, ModelRendererSurface,
    testing::Values(
        // Ambient and the light from the viewer make exactly 1 on a face
        // turned to the viewer: the texture shows unchanged.
        TSurfaceCase{"PlainTexture", [](TNifShape&) {}, {200, 160, 100}},
        TSurfaceCase{"HalfDiffuse",
                     [](TNifShape& S) {
                         S.Look.HasMaterial = true;
                         S.Look.Diffuse = {0.5f, 0.5f, 0.5f};
                     },
                     // 0.35 ambient + 0.65 × 0.5 diffuse
                     {135, 108, 68}},
        TSurfaceCase{"VertexColoursForAmbientAndDiffuse",
                     [](TNifShape& S) { S.Colors.assign(4, QVector4D(1, 0.5f, 0, 1)); },
                     {200, 80, 0}},
        TSurfaceCase{"VertexColoursIgnored",
                     [](TNifShape& S) {
                         S.Colors.assign(4, QVector4D(1, 0.5f, 0, 1));
                         S.Look.VertexColors = TNifLook::TVertexColors::Ignored;
                     },
                     {200, 160, 100}},
        TSurfaceCase{"VertexColoursAsEmissive",
                     [](TNifShape& S) {
                         S.Colors.assign(4, QVector4D(0.5f, 0.25f, 0, 1));
                         S.Look.VertexColors = TNifLook::TVertexColors::Emissive;
                         S.Look.HasMaterial = true;
                         S.Look.Ambient = S.Look.Diffuse = {0, 0, 0};
                     },
                     {100, 40, 0}},
        TSurfaceCase{"UnlitShowsEmissiveOnly",
                     [](TNifShape& S) {
                         S.Look.HasMaterial = true;
                         S.Look.Lit = false;
                         S.Look.Emissive = {0.5f, 0.25f, 1};
                     },
                     {100, 40, 100}},
        TSurfaceCase{
            "UnlitWithoutEmissiveIsBlack", [](TNifShape& S) { S.Look.Lit = false; }, {0, 0, 0}},
        TSurfaceCase{"EmissiveAddsToTheLight",
                     [](TNifShape& S) {
                         S.Look.HasMaterial = true;
                         S.Look.Ambient = {0, 0, 0};
                         S.Look.Diffuse = {0.5f, 0.5f, 0.5f};
                         S.Look.Emissive = {0.5f, 0.5f, 0.5f};
                     },
                     // 0.65 × 0.5 diffuse + 0.5 emissive
                     {165, 132, 83}}),
    [](const testing::TestParamInfo<TSurfaceCase>& Info) { return Info.param.Name; });

// A square turned 60° from the viewer gets half the viewer's light
// (N·L = cos 60°), from its normals or, without them, from its face.
TEST(ModelRendererLight, FollowsTheAngleToTheViewer) {
    const float A = qDegreesToRadians(60.f);
    const QVector3D Right(std::cos(A), std::sin(A), 0), Up(0, 0, 1);
    const TColor Turned60 = {int(255 * (0.35f + 0.65f * 0.5f) + 0.5f), 0, 0};
    for (bool Normals : {true, false}) {
        TNifShape S = Square({0, 0, 0}, Right, Up);
        S.Colors.assign(4, QVector4D(1, 0, 0, 1));
        if (!Normals) S.Normals.clear();
        EXPECT_TRUE(ShowsAt(Draw(SceneOf({S}), Front()), 80, 60, Turned60, 3))
            << (Normals ? "normals" : "face");
    }
    // Normals that look away leave only the ambient light, whatever the
    // face does: the normals are what is lit.
    TNifShape Away = FrontSquare();
    Away.Colors.assign(4, QVector4D(1, 0, 0, 1));
    Away.Normals.assign(4, QVector3D(0, 1, 0));
    EXPECT_TRUE(ShowsAt(Draw(SceneOf({Away}), Front()), 80, 60, {89, 0, 0}, 2));
}

// --- the view ---------------------------------------------------------

// Small cubes on the axes, a colour each: where they land tells which way
// the camera looks and which way is up.
struct TAxisCase {
    float Yaw, Pitch;
    int Right, Up; // the markers seen right of and above the centre
};

void PrintTo(const TAxisCase& C, std::ostream* Os) {
    *Os << "yaw " << C.Yaw << " pitch " << C.Pitch;
}

class ModelRendererView : public testing::TestWithParam<TAxisCase> {};

TEST_P(ModelRendererView, PutsTheAxesWhereTheViewSays) {
    // +X, -X, +Y, -Y, +Z, -Z
    const TColor Colors[6] = {{255, 0, 0},   {0, 255, 255}, {0, 255, 0},
                              {255, 0, 255}, {0, 0, 255},   {255, 255, 0}};
    const QVector3D Axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    std::vector<TNifShape> Shapes;
    for (int i = 0; i < 6; ++i)
        for (TNifShape& F : Cube(Axes[i], 0.15f, Colors[i]))
            Shapes.push_back(F);
    const QImage Picture =
        Draw(SceneOf(Shapes), Turned(GetParam().Yaw, GetParam().Pitch), {200, 200});

    const TSpot Right = Find(Picture, Colors[GetParam().Right]);
    ASSERT_GT(Right.Count, 20);
    EXPECT_GT(Right.Centre.x(), 130);
    EXPECT_NEAR(Right.Centre.y(), 100, 3);
    const TSpot Up = Find(Picture, Colors[GetParam().Up]);
    ASSERT_GT(Up.Count, 20);
    EXPECT_LT(Up.Centre.y(), 70);
    EXPECT_NEAR(Up.Centre.x(), 100, 3);
}

INSTANTIATE_TEST_SUITE_P(ModelRenderer, ModelRendererView,
                         testing::Values(TAxisCase{0, 0, 0, 4},    // front: +X right, +Z up
                                         TAxisCase{90, 0, 2, 4},   // from +X: +Y right
                                         TAxisCase{180, 0, 1, 4},  // from +Y: -X right
                                         TAxisCase{-90, 0, 3, 4},  // from -X: -Y right
                                         TAxisCase{0, 90, 0, 2},   // from above: +Y up
                                         TAxisCase{0, -90, 0, 3},  // from below: -Y up
                                         TAxisCase{90, 90, 2, 1}), // above, turned: -X up
                         [](const testing::TestParamInfo<TAxisCase>& Info) {
                             return "Yaw" + std::to_string(int(Info.param.Yaw + 360)) + "Pitch" +
                                    std::to_string(int(Info.param.Pitch + 360));
                         });

// A cube whose faces only show from outside: each view sees the face
// toward it, never the inside of the far one.
TEST(ModelRendererView, SeesTheFaceTowardTheCameraOfAClosedCube) {
    const QVector3D X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
    const std::vector<TNifShape> Shapes = {
        Glowing(Square(-Y, X, Z), {255, 0, 0}),  Glowing(Square(Y, -X, Z), {0, 255, 0}),
        Glowing(Square(X, Y, Z), {0, 0, 255}),   Glowing(Square(-X, -Y, Z), {255, 255, 0}),
        Glowing(Square(Z, X, Y), {0, 255, 255}), Glowing(Square(-Z, X, -Y), {255, 0, 255})};
    const struct {
        float Yaw, Pitch;
        TColor Seen;
    } Cases[] = {{0, 0, {255, 0, 0}},     {180, 0, {0, 255, 0}},  {90, 0, {0, 0, 255}},
                 {-90, 0, {255, 255, 0}}, {0, 90, {0, 255, 255}}, {0, -90, {255, 0, 255}}};
    for (const auto& C : Cases)
        EXPECT_TRUE(ShowsAt(Draw(SceneOf(Shapes), Turned(C.Yaw, C.Pitch)), 80, 60, C.Seen))
            << "yaw " << C.Yaw << " pitch " << C.Pitch;
}

// Back faces are culled unless the shape is two-sided.
TEST(ModelRendererView, CullsBackFacesUnlessTwoSided) {
    const TNifShape FacingPlusY = Glowing(Square({0, 0, 0}, {-1, 0, 0}, {0, 0, 1}), {0, 255, 0});
    EXPECT_TRUE(ShowsAt(Draw(SceneOf({FacingPlusY}), Turned(180, 0)), 80, 60, {0, 255, 0}));
    EXPECT_TRUE(ShowsAt(Draw(SceneOf({FacingPlusY}), Front()), 80, 60, {0, 0, 0}));
    TNifShape TwoSided = FacingPlusY;
    TwoSided.Look.TwoSided = true;
    EXPECT_TRUE(ShowsAt(Draw(SceneOf({TwoSided}), Front()), 80, 60, {0, 255, 0}));
}

// At Zoom 1 the bounding sphere fits the shorter side (a square's
// diagonal is that sphere's diameter); Zoom multiplies the size; pan moves
// the model by fractions of the height, right and up.
TEST(ModelRendererView, FitsZoomsAndPans) {
    const TNifScene Scene = SceneOf({Glowing(FrontSquare(), {255, 255, 255})});
    auto Shown = [&](QSize Size, float Zoom, float PanX = 0, float PanY = 0) {
        TModelView View = Front(Zoom);
        View.PanX = PanX;
        View.PanY = PanY;
        return Find(Draw(Scene, View, Size), {255, 255, 255});
    };
    for (QSize Size : {QSize(200, 100), QSize(100, 200)}) {
        const TSpot Whole = Shown(Size, 1), Half = Shown(Size, 0.5f);
        const double Side = std::sqrt(double(Whole.Count)), Shorter = 100;
        EXPECT_LE(Side * std::sqrt(2.0), Shorter);
        EXPECT_GE(Side * std::sqrt(2.0), Shorter * 0.9);
        EXPECT_NEAR(std::sqrt(double(Half.Count)), Side / 2, 1);
        EXPECT_NEAR(Whole.Centre.x(), Size.width() / 2.0, 0.5);
        EXPECT_NEAR(Whole.Centre.y(), Size.height() / 2.0, 0.5);
    }
    const struct {
        float PanX, PanY;
        double X, Y;
    } Pans[] = {{0.25f, 0.25f, 125, 25}, {-0.5f, -0.1f, 50, 60}};
    for (const auto& P : Pans) {
        const TSpot Spot = Shown({200, 100}, 0.5f, P.PanX, P.PanY);
        EXPECT_NEAR(Spot.Centre.x(), P.X, 0.5);
        EXPECT_NEAR(Spot.Centre.y(), P.Y, 0.5);
    }
}

// Zoomed in, the camera stands inside the model over a floor that reaches
// behind it: the triangles crossing the near plane are cut, not dropped,
// and nothing behind the camera turns up in the sky.
TEST(ModelRendererView, ClipsTrianglesCrossingTheNearPlane) {
    TNifShape Floor = Glowing(Square({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), {0, 200, 0});
    const QImage Picture = Draw(SceneOf({Floor}),
                                [] {
                                    TModelView V = Turned(0, 20);
                                    V.Zoom = 10;
                                    return V;
                                }(),
                                {160, 120});
    for (int x : {0, 80, 159}) {
        EXPECT_TRUE(ShowsAt(Picture, x, 119, {0, 200, 0})) << "the floor under the camera";
        EXPECT_TRUE(ShowsAt(Picture, x, 80, {0, 200, 0}));
        EXPECT_TRUE(ShowsAt(Picture, x, 0, {0, 0, 0})) << "the sky";
    }
}

// --- textures ------------------------------------------------------------

// The level is picked by how many texels fall on a pixel: the square's
// texture of 128 texels drawn about 128 pixels wide takes the full level,
// at half and a quarter that size the next ones; repeated UVs count as
// more texels.
TEST(ModelRendererTexture, TakesTheMipmapLevelThatFits) {
    const auto Levels = Solid(128, {Qt::red, Qt::green, Qt::blue, Qt::white});
    const struct {
        float Zoom, Repeat;
        TColor Seen;
    } Cases[] = {{2, 1, {255, 0, 0}},     {1, 1, {255, 0, 0}}, {0.5f, 1, {0, 255, 0}},
                 {0.25f, 1, {0, 0, 255}}, {1, 2, {0, 255, 0}}, {1, 4, {0, 0, 255}}};
    const QSize Size(192, 192);
    const auto [First, Last] = SquareColumns(Size);
    ASSERT_NEAR(Last + 1 - First, 128, 8);
    for (const auto& C : Cases) {
        TNifShape S = FrontSquare();
        for (QVector2D& T : S.UV)
            T *= C.Repeat;
        EXPECT_TRUE(ShowsAt(Draw(SceneOf({S}), {Levels}, Front(C.Zoom), Size), 96, 96, C.Seen, 3))
            << "zoom " << C.Zoom << " repeat " << C.Repeat;
    }
}

// UVs repeat, and bilinear filtering blends across the seam where they
// wrap: a texture of a red and a green column over UVs 0..2.
TEST(ModelRendererTexture, RepeatsAndFiltersAcrossTheWrap) {
    QImage Columns(2, 2, QImage::Format_RGBA8888);
    Columns.setPixelColor(0, 0, Qt::red);
    Columns.setPixelColor(0, 1, Qt::red);
    Columns.setPixelColor(1, 0, Qt::green);
    Columns.setPixelColor(1, 1, Qt::green);
    TNifShape S = FrontSquare();
    for (QVector2D& T : S.UV)
        T.setX(T.x() * 2);
    const QSize Size(200, 200);
    const QImage Picture =
        Draw(SceneOf({S}), {TextureOf({Columns, Filled(1, 1, Qt::yellow)})}, Front(), Size);
    const auto [First, Last] = SquareColumns(Size);
    auto XAt = [&, First = First, Last = Last](double U) {
        return int(First + (Last + 1 - First) * U / 2);
    };
    EXPECT_TRUE(ShowsAt(Picture, XAt(0.25), 100, {255, 0, 0}, 12));
    EXPECT_TRUE(ShowsAt(Picture, XAt(0.75), 100, {0, 255, 0}, 12));
    EXPECT_TRUE(ShowsAt(Picture, XAt(1.25), 100, {255, 0, 0}, 12));
    EXPECT_TRUE(ShowsAt(Picture, XAt(1.75), 100, {0, 255, 0}, 12));
    EXPECT_TRUE(ShowsAt(Picture, XAt(1), 100, {128, 128, 0}, 12)) << "red and green blended";
}

// A texture found nowhere draws as the magenta and black checkerboard.
TEST(ModelRendererTexture, ShowsTheMissingTextureAsACheckerboard) {
    const auto Missing = MissingTexture();
    ASSERT_EQ(Missing->Levels.size(), 7u);
    EXPECT_EQ(Missing->Levels[0].size(), QSize(64, 64));
    EXPECT_EQ(Missing->Levels.back().size(), QSize(1, 1));

    TNifShape S = FrontSquare();
    S.Look.Texture = "nowhere.dds";
    const QSize Size(200, 200);
    const QImage Picture = Draw(SceneOf({S}), {Missing}, Front(), Size, qRgb(0, 128, 0));
    const TColor Magenta = {255, 0, 255}, Dark = {0, 0, 0};
    int MagentaCount = 0, DarkCount = 0, Box = 0;
    for (int y = 70; y < 130; ++y)
        for (int x = 70; x < 130; ++x, ++Box) {
            MagentaCount += Near(ColorAt(Picture, x, y), Magenta, 30);
            DarkCount += Near(ColorAt(Picture, x, y), Dark, 30);
        }
    EXPECT_GT(MagentaCount, Box * 0.35);
    EXPECT_GT(DarkCount, Box * 0.35);
    EXPECT_GT(MagentaCount + DarkCount, Box * 0.75) << "the rest blends the two at cell edges";
    // 8 cells across the square: 7 changes between them, on a row through
    // the middle of a row of cells.
    const auto [First, Last] = SquareColumns(Size);
    const int Row = 100 + (Last + 1 - First) / 16;
    int Changes = 0;
    for (int x = First + 1; x <= Last; ++x)
        Changes += Near(ColorAt(Picture, x, Row), Magenta, 60) !=
                   Near(ColorAt(Picture, x - 1, Row), Magenta, 60);
    EXPECT_GE(Changes, 6);
    EXPECT_LE(Changes, 9);
}

// --- alpha -----------------------------------------------------------

// A texture of three columns, alpha 0, 100 and 200, drawn red with the
// alpha test: each column shows or leaves the background as the function
// and threshold say.
TEST(ModelRendererAlpha, TestLeavesTheBackgroundWhereAlphaFails) {
    QImage Columns(3, 1, QImage::Format_RGBA8888);
    Columns.setPixelColor(0, 0, QColor(255, 0, 0, 0));
    Columns.setPixelColor(1, 0, QColor(255, 0, 0, 100));
    Columns.setPixelColor(2, 0, QColor(255, 0, 0, 200));
    const auto Texture = TextureOf({Columns, Filled(1, 1, QColor(255, 0, 0, 100))});
    const struct {
        int Function, Threshold;
        bool Shown[3];
    } Cases[] = {{0, 0, {true, true, true}},   {4, 150, {false, false, true}},
                 {4, 50, {false, true, true}}, {1, 150, {true, true, false}},
                 {6, 50, {false, true, true}}, {3, 50, {true, false, false}},
                 {7, 0, {false, false, false}}};
    const QSize Size(240, 240);
    const auto [First, Last] = SquareColumns(Size);
    for (const auto& C : Cases) {
        TNifShape S = FrontSquare();
        S.Look.AlphaTest = true;
        S.Look.TestFunction = C.Function;
        S.Look.Threshold = C.Threshold;
        const QImage Picture = Draw(SceneOf({S}), {Texture}, Front(), Size);
        for (int i = 0; i < 3; ++i) {
            const int X = int(First + (Last + 1 - First) * (i + 0.5) / 3);
            EXPECT_TRUE(
                ShowsAt(Picture, X, 120, C.Shown[i] ? TColor{255, 0, 0} : TColor{0, 0, 0}, 3))
                << "function " << C.Function << " threshold " << C.Threshold << " column " << i;
        }
    }
}

// A quarter-transparent orange square over a background, blended as its
// factors say (numbered as NiAlphaProperty numbers them).
TEST(ModelRendererAlpha, BlendsAsTheFactorsSay) {
    const QRgb Background = qRgb(100, 200, 40);
    const struct {
        int Source, Destination;
        TColor Seen;
    } Cases[] = {{6, 7, {125, 175, 30}},  // SRC_ALPHA, INV_SRC_ALPHA
                 {0, 0, {255, 255, 40}},  // ONE, ONE: added, saturating
                 {0, 1, {200, 100, 0}},   // ONE, ZERO: drawn over
                 {1, 0, {100, 200, 40}},  // ZERO, ONE: nothing changes
                 {4, 1, {78, 78, 0}},     // DEST_COLOR, ZERO: multiplied
                 {6, 0, {150, 225, 40}}}; // SRC_ALPHA, ONE
    for (const auto& C : Cases) {
        TNifShape S = Glowing(FrontSquare(), {200, 100, 0});
        S.Look.Alpha = 0.25f;
        S.Look.Blend = true;
        S.Look.SourceBlend = C.Source;
        S.Look.DestinationBlend = C.Destination;
        EXPECT_TRUE(ShowsAt(Draw(SceneOf({S}), Front(), {160, 120}, Background), 80, 60, C.Seen))
            << C.Source << " " << C.Destination;
    }
}

// Blended shapes come after the opaque ones and far to near, whatever the
// scene's order: half-transparent red before green before an opaque blue.
TEST(ModelRendererAlpha, DrawsBlendedShapesAfterTheOpaqueOnesFarToNear) {
    auto HalfSeen = [](TNifShape S) {
        S.Look.Alpha = 0.5f;
        S.Look.Blend = true;
        return S;
    };
    const TNifShape Red = HalfSeen(Glowing(FrontSquare(-0.5f), {255, 0, 0}));
    const TNifShape Green = HalfSeen(Glowing(FrontSquare(0), {0, 255, 0}));
    const TNifShape Blue = Glowing(FrontSquare(0.5f), {0, 0, 255});
    // Blue, green over it by half, red over that by half.
    const TColor Seen = {128, 64, 64};
    for (const auto& Order :
         {std::vector<TNifShape>{Red, Green, Blue}, std::vector<TNifShape>{Blue, Green, Red},
          std::vector<TNifShape>{Green, Red, Blue}})
        EXPECT_TRUE(ShowsAt(Draw(SceneOf(Order), Front()), 80, 60, Seen));
}

// On a transparent background the model's pixels are opaque and the rest
// stays transparent, in a valid premultiplied picture.
TEST(ModelRendererAlpha, KeepsATransparentBackgroundTransparent) {
    TNifShape Glass = Glowing(FrontSquare(-0.5f, 0.5f), {255, 255, 255});
    Glass.Look.Alpha = 0.5f;
    Glass.Look.Blend = true;
    const TNifScene Scene = SceneOf({Glowing(FrontSquare(), {0, 0, 255}), Glass});
    const QImage Picture = Draw(Scene, Front(), {160, 120}, qRgba(0, 0, 0, 0));
    ASSERT_EQ(Picture.format(), QImage::Format_ARGB32_Premultiplied);
    auto Raw = [&](int x, int y) { return reinterpret_cast<const QRgb*>(Picture.scanLine(y))[x]; };
    EXPECT_EQ(Raw(2, 2), 0u);
    EXPECT_EQ(qAlpha(Raw(80, 25)), 255);
    EXPECT_EQ(qAlpha(Raw(80, 60)), 255);
    EXPECT_NEAR(qRed(Raw(80, 60)), 128, 2);
    EXPECT_NEAR(qBlue(Raw(80, 60)), 255, 2);
}

// --- depth ---------------------------------------------------------------

TEST(ModelRendererDepth, NearerHidesFartherInEitherOrderAsTheLookSays) {
    const TNifShape Near = Glowing(FrontSquare(-0.5f), {255, 0, 0});
    const TNifShape Far = Glowing(FrontSquare(0.5f), {0, 255, 0});
    TNifShape FarUntested = Far, NearUnwritten = Near;
    FarUntested.Look.DepthTest = false;
    NearUnwritten.Look.DepthWrite = false;
    const struct {
        std::vector<TNifShape> Shapes;
        TColor Seen;
    } Cases[] = {{{Near, Far}, {255, 0, 0}},
                 {{Far, Near}, {255, 0, 0}},
                 {{Near, FarUntested}, {0, 255, 0}},
                 {{NearUnwritten, Far}, {0, 255, 0}}};
    for (const auto& C : Cases)
        for (const TModelView& View : {Front(), Turned(20, 15)})
            EXPECT_TRUE(ShowsAt(Draw(SceneOf(C.Shapes), View), 80, 60, C.Seen));
}

// --- edges and wireframe -------------------------------------------------

// Triangles that share an edge cover each pixel once: adding a dim grey
// with ONE/ONE, a fan of triangles shows one grey, no seam and no gap,
// across the rows of both drawing threads. Seen from the front in a
// picture of odd size, a fan of eight about the centre has edges running
// exactly through pixel centres (across, up and at 45°), where only the
// rule for pixels on an edge decides.
TEST(ModelRendererEdges, SharedEdgesCoverEachPixelOnce) {
    auto Fan = [](int Sides, QVector3D Middle) {
        TNifShape S;
        S.Vertices.push_back(Middle);
        for (int i = 0; i < Sides; ++i) {
            const float A = 2 * std::numbers::pi_v<float> * float(i) / float(Sides);
            S.Vertices.push_back({std::cos(A), 0, std::sin(A)});
            S.Triangles.push_back({0, quint16(1 + i), quint16(1 + (i + 1) % Sides)});
        }
        S = Glowing(S, {64, 64, 64});
        S.Look.Blend = true;
        S.Look.SourceBlend = 0;
        S.Look.DestinationBlend = 0;
        return S;
    };
    const struct {
        TNifShape Shape;
        TModelView View;
    } Cases[] = {{Fan(8, {0, 0, 0}), Front()}, {Fan(17, {0.1f, 0, 0.05f}), Turned(30, 40)}};
    for (const auto& C : Cases) {
        const QImage Picture = Draw(SceneOf({C.Shape}), C.View, {301, 257});
        int Covered = 0;
        for (int y = 0; y < Picture.height(); ++y)
            for (int x = 0; x < Picture.width(); ++x) {
                const int V = qRed(Picture.pixel(x, y));
                ASSERT_TRUE(V == 0 || V == 64) << "pixel (" << x << ", " << y << ") is " << V;
                Covered += V == 64;
            }
        EXPECT_GT(Covered, 10000);
    }
}

// A wireframe square is its triangles' edges: lines, with the background
// between them.
TEST(ModelRendererEdges, DrawsWireframeAsLines) {
    TNifShape S = Glowing(FrontSquare(), {255, 255, 0});
    S.Look.Wireframe = true;
    const QImage Picture = Draw(SceneOf({S}), Front(), {200, 200});
    const TColor Yellow = {255, 255, 0};
    // Below the middle: the left side, the diagonal, the right side.
    EXPECT_EQ(Runs(Picture, Yellow, 130), 3);
    // Right of the middle: the top, the diagonal, the bottom.
    EXPECT_EQ(Runs(Picture, Yellow, 0, 130), 3);
    EXPECT_TRUE(ShowsAt(Picture, 120, 120, {0, 0, 0})) << "inside, off the diagonal";
    const auto [First, Last] = SquareColumns({200, 200});
    const TSpot Lines = Find(Picture, Yellow);
    const int Side = Last + 1 - First;
    EXPECT_GE(Lines.Count, 5 * Side - 10) << "four sides and a diagonal";
    EXPECT_LE(Lines.Count, 6 * Side);
}

// --- hostile input ---------------------------------------------------------

// What a broken or hostile file can put in a scene: drawn without a crash,
// the background where nothing sane is, and no NaN reaching a pixel.
TEST(ModelRendererHostile, DrawsBrokenScenesAsFarAsTheyGo) {
    const QRgb Background = qRgb(10, 20, 30);
    const TColor Bg = {10, 20, 30};
    // Corner 3 is used by the upper left triangle only; the lower right
    // one, under the probe right of and below the centre, stays.
    auto WithVertex = [](QVector3D V) {
        TNifShape S = Glowing(FrontSquare(), {255, 0, 0});
        S.Vertices[3] = V;
        return S;
    };
    TNifShape Flat = Glowing(FrontSquare(), {255, 0, 0});
    Flat.Triangles = {{0, 0, 0}, {0, 1, 1}, {0, 1, 1}};
    TNifShape Collinear = Glowing(FrontSquare(), {255, 0, 0});
    Collinear.Vertices[2] = (Collinear.Vertices[0] + Collinear.Vertices[1]) / 2;
    Collinear.Triangles = {{0, 1, 2}};
    TNifShape Empty;
    TNifShape BadIndices = Glowing(FrontSquare(), {255, 0, 0});
    BadIndices.Triangles = {{0, 1, 9}, {65535, 0, 1}};
    TNifShape BadAttributes = FrontSquare();
    BadAttributes.Look.Texture = "t.dds";
    BadAttributes.UV = {{NaN, 0}, {Inf, -Inf}, {1e30f, -1e30f}, {0, NaN}};
    BadAttributes.Normals = {{NaN, 0, 0}, {0, 0, 0}, {Inf, 1, 0}, {0, -1, 0}};
    BadAttributes.Colors = {{NaN, 1, 1, 1}, {1, Inf, 1, -1}, {1, 1, 1, 1}, {2, 2, 2, 2}};
    BadAttributes.Look.Alpha = NaN;
    BadAttributes.Look.Emissive = {NaN, Inf, -Inf};
    TNifShape NoNormalsCount = FrontSquare();
    NoNormalsCount.Normals.resize(1);
    NoNormalsCount.UV.resize(3);
    TNifShape HugeTransform = Glowing(FrontSquare(), {255, 0, 0});
    HugeTransform.ToModel.scale(1e30f);
    TNifShape FlatTransform = FrontSquare();
    FlatTransform.ToModel.scale(1, 0, 1);
    TNifShape BadFactors = Glowing(FrontSquare(), {255, 0, 0});
    BadFactors.Look.Blend = BadFactors.Look.AlphaTest = true;
    BadFactors.Look.SourceBlend = -3;
    BadFactors.Look.DestinationBlend = 99;
    BadFactors.Look.TestFunction = 42;
    BadFactors.Look.Threshold = 1000;

    const struct {
        const char* Name;
        std::vector<TNifShape> Shapes;
        bool Drawn; // something shows at the probe
    } Cases[] = {
        {"empty scene", {}, false},
        {"empty shape", {Empty}, false},
        {"NaN corner", {WithVertex({NaN, 0, 0})}, true}, // the other triangle stays
        {"infinite corner", {WithVertex({Inf, 0, -Inf})}, true},
        {"only NaN",
         {[&] {
             TNifShape S = WithVertex({NaN, NaN, NaN});
             for (QVector3D& V : S.Vertices)
                 V = {NaN, NaN, NaN};
             return S;
         }()},
         false},
        {"zero-area triangles", {Flat, Collinear}, false},
        {"indices past the vertices", {BadIndices}, false},
        {"NaN attributes", {BadAttributes}, true},
        {"attribute counts that do not match", {NoNormalsCount}, true},
        {"huge coordinates beside small ones",
         {Glowing(FrontSquare(), {255, 0, 0}), WithVertex({3e38f, -3e38f, 3e38f})},
         false},
        {"huge transform", {HugeTransform}, true},
        {"flattening transform", {FlatTransform}, true},
        {"factors out of range", {BadFactors}, true},
    };
    for (const auto& C : Cases) {
        const TNifScene Scene = SceneOf(C.Shapes);
        std::vector<std::shared_ptr<const TModelTexture>> Textures;
        for (const TNifShape& S : C.Shapes)
            Textures.push_back(S.Look.Textured() ? Solid(4, {Qt::white}) : nullptr);
        const TModelRenderer Renderer(Scene, Textures);
        const QImage Picture = Renderer.Render({120, 90}, Front(), Background);
        ASSERT_FALSE(Picture.isNull()) << C.Name;
        EXPECT_TRUE(ShowsAt(Picture, 1, 1, Bg)) << C.Name;
        EXPECT_EQ(!Near(ColorAt(Picture, 75, 60), Bg), C.Drawn) << C.Name;
        // Views as broken as the scenes.
        for (const TModelView& View :
             {TModelView{NaN, NaN, NaN, NaN, NaN}, TModelView{Inf, -Inf, 0, Inf, -Inf},
              TModelView{1e30f, -1e30f, 1e30f, 0, 0}, TModelView{0, 0, -1, 1e30f, 0},
              TModelView{10, 5, 1e-30f, 0, 0}})
            Renderer.Render({64, 48}, View, Background);
        Renderer.Render({1, 1}, Front(), Background);
        EXPECT_TRUE(Renderer.Render({0, 0}, Front(), Background).isNull());
    }
}

// The kept target of a window is drawn into again and again: each frame
// starts afresh, and matches a picture drawn new.
TEST(ModelRendererHostile, DrawsIntoAKeptTargetAsIntoANewPicture) {
    TNifShape S = FrontSquare();
    S.Look.Texture = "t.dds";
    const TModelRenderer Renderer(SceneOf({S}), {MissingTexture()});
    QImage Kept(160, 120, QImage::Format_RGB32);
    Renderer.Render(Kept, Turned(10, 10), Black);
    Renderer.Render(Kept, Turned(70, -30), Black); // nothing of the first frame stays
    const QImage Fresh = Renderer.Render(QSize(160, 120), Turned(70, -30), Black);
    ASSERT_EQ(Kept.format(), QImage::Format_RGB32);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x)
            ASSERT_EQ(Kept.pixel(x, y), Fresh.pixel(x, y)) << x << ", " << y;
}

// A window turning the model draws into the same target again and again:
// after the first frame, no frame allocates, whatever it shows (textures,
// blending, wireframe, triangles cut at the near plane).
TEST(ModelRendererHostile, AllocatesNothingPerFrameIntoAKeptTarget) {
    std::vector<TNifShape> Shapes = Cube({0, 0, 0}, 1, {200, 0, 0});
    TNifShape Textured = FrontSquare(-1.5f);
    Textured.Look.Texture = "nowhere.dds";
    TNifShape Glass = Glowing(Square({1.5f, 0, 0}, {0, 1, 0}, {0, 0, 1}), {0, 0, 255});
    Glass.Look.Blend = true;
    Glass.Look.Alpha = 0.5f;
    TNifShape Wire = Glowing(Square({0, 0, 1.5f}, {1, 0, 0}, {0, 1, 0}), {0, 255, 0});
    Wire.Look.Wireframe = true;
    Shapes.insert(Shapes.end(), {Textured, Glass, Wire});
    std::vector<std::shared_ptr<const TModelTexture>> Textures(Shapes.size());
    Textures[6] = MissingTexture();
    const TModelRenderer Renderer(SceneOf(Shapes), Textures);
    QImage Target(320, 240, QImage::Format_RGB32);
    Renderer.Render(Target, Front(), Black);

    const long Before = Allocations.load();
    for (int Step = 0; Step < 12; ++Step) {
        TModelView View = Turned(30.f * Step, 10.f * (Step % 5) - 20);
        View.Zoom = Step % 3 ? 1 : 8; // inside the model: triangles are cut
        Renderer.Render(Target, View, Black);
    }
    EXPECT_EQ(Allocations.load() - Before, 0);
    EXPECT_NE(Find(Target, {200, 0, 0}).Count + Find(Target, {0, 0, 255}, 130).Count, 0)
        << "frames were drawn";
}
