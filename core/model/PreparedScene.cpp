/*
 * Turns a read scene into shapes ready to draw. Every vertex is taken to model space in double,
 * the whole model is fitted in a sphere, and each position is moved and scaled so that the sphere
 * becomes the unit one at the origin. Normals go through the transform's cofactors, vertex colours
 * and UVs are clamped or zeroed, and triangles with an index out of range or a non-finite corner
 * are dropped; each look becomes a surface. Textures are matched to shapes by index, and shapes
 * sharing a texture share one sampler, which the result owns.
 */
#include "core/model/PreparedScene.h"

#include <QMatrix4x4>
#include <cmath>
#include <map>

namespace {

struct TPoint {
    double X, Y, Z;
    bool Finite() const { return std::isfinite(X) && std::isfinite(Y) && std::isfinite(Z); }
};

// ToModel as an affine map in double: a scale that is large in float
// stays finite, and the sphere is measured without losing the small parts.
TPoint Apply(const QMatrix4x4& M, const QVector3D& P) {
    // Column-major storage: m[12]–m[14] are the translation; the bottom row is not used.
    const float* m = M.constData(); // column by column
    return {double(m[0]) * P.x() + double(m[4]) * P.y() + double(m[8]) * P.z() + m[12],
            double(m[1]) * P.x() + double(m[5]) * P.y() + double(m[9]) * P.z() + m[13],
            double(m[2]) * P.x() + double(m[6]) * P.y() + double(m[10]) * P.z() + m[14]};
}

// Normals go through the inverse transpose of ToModel's 3 × 3 part; its
// cofactors are that up to the determinant, and need no inverse, so a
// flat (singular) transform still gives what it can.
struct TNormalMap {
    double C[3][3];
    double Determinant;
    explicit TNormalMap(const QMatrix4x4& M) {
        const float* m = M.constData();
        auto A = [m](int Row, int Col) { return double(m[Col * 4 + Row]); };
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                const int R1 = (r + 1) % 3, R2 = (r + 2) % 3, C1 = (c + 1) % 3, C2 = (c + 2) % 3;
                // Cyclic rows and columns give each cofactor its sign without a (−1)^(r+c) term: r
                // 0, c 1 gives A(1,2)·A(2,0) − A(1,0)·A(2,2).
                C[r][c] = A(R1, C1) * A(R2, C2) - A(R1, C2) * A(R2, C1);
            }
        // Expansion along row 0.
        Determinant = A(0, 0) * C[0][0] + A(0, 1) * C[0][1] + A(0, 2) * C[0][2];
    }
    // The cofactor matrix is the determinant times the inverse transpose, so only its sign is
    // applied and the length is divided out: a uniform scale of 2 multiplies the cofactors by 4,
    // which the normalising removes.
    QVector3D Apply(const QVector3D& N) const {
        const double Sign = Determinant < 0 ? -1 : 1;
        double Out[3];
        for (int r = 0; r < 3; ++r)
            Out[r] = Sign * (C[r][0] * N.x() + C[r][1] * N.y() + C[r][2] * N.z());
        const double Length = std::sqrt(Out[0] * Out[0] + Out[1] * Out[1] + Out[2] * Out[2]);
        // The negated test also catches a NaN length.
        if (!(Length > 1e-30) || !std::isfinite(Length)) return {}; // drawn with its face's normal
        return QVector3D(float(Out[0] / Length), float(Out[1] / Length), float(Out[2] / Length));
    }
};

// Non-finite values take Default; all others are clamped to 0..1.
float Unit(float Value, float Default) {
    return std::isfinite(Value) ? qBound(0.f, Value, 1.f) : Default;
}

// An unlit shape gets no ambient or diffuse term, only emissive. The vertex colour modes are set
// only when VertexColors is passed true, so colours that are absent or ignored never count.
TSurface MakeSurface(const TNifLook& Look, bool VertexColors) {
    TSurface S;
    const QVector3D Emissive = Look.Emissive, Ambient = Look.Ambient, Diffuse = Look.Diffuse;
    for (int c = 0; c < 3; ++c) {
        S.Emissive[c] = Unit(Emissive[c], 0);
        S.Ambient[c] = Look.Lit ? AmbientLight * Unit(Ambient[c], 1) : 0;
        S.Diffuse[c] = Look.Lit ? DiffuseLight * Unit(Diffuse[c], 1) : 0;
    }
    using TMode = TNifLook::TVertexColors;
    S.VertexEmissive = VertexColors && Look.VertexColors == TMode::Emissive ? 1 : 0;
    S.VertexAmbientDiffuse = VertexColors && Look.VertexColors == TMode::AmbientDiffuse ? 1 : 0;
    S.Alpha = Unit(Look.Alpha, 1);
    S.Lit = Look.Lit;
    S.Blend = Look.Blend;
    // A factor the format does not number is taken as plain drawing over.
    S.SourceBlend = Look.SourceBlend >= 0 && Look.SourceBlend <= 10 ? Look.SourceBlend : 0;
    S.DestinationBlend =
        Look.DestinationBlend >= 0 && Look.DestinationBlend <= 10 ? Look.DestinationBlend : 1;
    S.AlphaTest = Look.AlphaTest;
    // A test function outside 0–7 becomes 0, which always passes.
    S.TestFunction = Look.TestFunction >= 0 && Look.TestFunction <= 7 ? Look.TestFunction : 0;
    S.Threshold = qBound(0, Look.Threshold, 255);
    S.DepthTest = Look.DepthTest;
    S.DepthWrite = Look.DepthWrite;
    S.TwoSided = Look.TwoSided;
    S.Wireframe = Look.Wireframe;
    return S;
}

struct TSphere {
    double X = 0, Y = 0, Z = 0, Radius = 1;
};

// The sphere around the box of every finite vertex: cheap, and within a
// few percent of the smallest sphere for the shapes models have.
TSphere Bounds(const std::vector<std::vector<TPoint>>& Points) {
    double Low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, High[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    bool Any = false;
    for (const auto& Shape : Points)
        for (const TPoint& P : Shape) {
            if (!P.Finite()) continue;
            const double V[3] = {P.X, P.Y, P.Z};
            for (int i = 0; i < 3; ++i) {
                Low[i] = qMin(Low[i], V[i]);
                High[i] = qMax(High[i], V[i]);
            }
            Any = true;
        }
    TSphere S;
    if (!Any) return S;
    // Halves before adding: the sum of two huge coordinates would overflow.
    S.X = Low[0] / 2 + High[0] / 2;
    S.Y = Low[1] / 2 + High[1] / 2;
    S.Z = Low[2] / 2 + High[2] / 2;
    double Radius = 0;
    for (const auto& Shape : Points)
        for (const TPoint& P : Shape)
            if (P.Finite()) Radius = qMax(Radius, std::hypot(P.X - S.X, P.Y - S.Y, P.Z - S.Z));
    // A radius of 0, as for a single point, or an overflowing one becomes 1, so the divisions in
    // PrepareScene stay finite.
    S.Radius = Radius > 0 && std::isfinite(Radius) ? Radius : 1;
    return S;
}

} // namespace

TPreparedScene PrepareScene(const TNifScene& Scene,
                            const std::vector<std::shared_ptr<const TModelTexture>>& Textures) {
    TPreparedScene Out;
    // Transformed once here, then used both for the sphere and for each shape's positions.
    std::vector<std::vector<TPoint>> Points(Scene.Shapes.size());
    for (size_t s = 0; s < Scene.Shapes.size(); ++s) {
        const TNifShape& Shape = Scene.Shapes[s];
        Points[s].reserve(Shape.Vertices.size());
        for (const QVector3D& V : Shape.Vertices)
            Points[s].push_back(Apply(Shape.ToModel, V));
    }
    const TSphere Sphere = Bounds(Points);

    std::map<const TModelTexture*, const TTextureSampler*> Samplers;
    // Keyed by the texture's address; a texture the sampler cannot use is swapped for
    // MissingTexture first, so every unusable texture shares that texture's sampler. Out.Samplers
    // owns each sampler, and the map only points into it.
    auto SamplerFor = [&](std::shared_ptr<const TModelTexture> Texture) -> const TTextureSampler* {
        if (!TTextureSampler::Usable(*Texture)) Texture = MissingTexture();
        auto Found = Samplers.find(Texture.get());
        if (Found != Samplers.end()) return Found->second;
        Out.Samplers.push_back(std::make_unique<TTextureSampler>(Texture));
        return Samplers[Texture.get()] = Out.Samplers.back().get();
    };

    Out.Shapes.reserve(Scene.Shapes.size());
    for (size_t s = 0; s < Scene.Shapes.size(); ++s) {
        const TNifShape& Shape = Scene.Shapes[s];
        const size_t Count = Shape.Vertices.size();
        TPreparedShape P;
        P.Positions.resize(Count);
        std::vector<bool> Finite(Count);
        double Low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, High[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
        for (size_t i = 0; i < Count; ++i) {
            const TPoint& M = Points[s][i];
            if (!(Finite[i] = M.Finite())) continue; // left at the origin, used by no triangle
            // With the sphere centred at (10, 0, 0) and radius 5, the model point (15, 0, 0) lands
            // at (1, 0, 0).
            const double V[3] = {(M.X - Sphere.X) / Sphere.Radius, (M.Y - Sphere.Y) / Sphere.Radius,
                                 (M.Z - Sphere.Z) / Sphere.Radius};
            P.Positions[i] = QVector3D(float(V[0]), float(V[1]), float(V[2]));
            for (int c = 0; c < 3; ++c) {
                Low[c] = qMin(Low[c], V[c]);
                High[c] = qMax(High[c], V[c]);
            }
        }
        // Low ≤ High only when at least one vertex was finite; otherwise Centre keeps its default.
        if (Low[0] <= High[0])
            P.Centre = QVector3D(float((Low[0] + High[0]) / 2), float((Low[1] + High[1]) / 2),
                                 float((Low[2] + High[2]) / 2));

        const TNormalMap NormalMap(Shape.ToModel);
        // Normals are kept only when there is one per vertex; otherwise the shape has none.
        if (Shape.Normals.size() == Count) {
            P.Normals.reserve(Count);
            for (const QVector3D& N : Shape.Normals)
                P.Normals.push_back(NormalMap.Apply(N));
        }
        // Colours count only when there is one per vertex and the look does not ignore them; a
        // non-finite channel becomes 1.
        const bool VertexColors = Shape.Colors.size() == Count && Count > 0 &&
                                  Shape.Look.VertexColors != TNifLook::TVertexColors::Ignored;
        if (VertexColors) {
            P.Colors.reserve(Count);
            for (const QVector4D& C : Shape.Colors)
                P.Colors.emplace_back(Unit(C.x(), 1), Unit(C.y(), 1), Unit(C.z(), 1),
                                      Unit(C.w(), 1));
        }
        // An entry in Textures decides for its shape, a null one meaning untextured; shapes past
        // its end fall back to the look and draw with the missing texture. UVs are kept only when
        // there is one per vertex, with non-finite coordinates set to 0.
        const bool Textured = s < Textures.size() ? Textures[s] != nullptr : Shape.Look.Textured();
        if (Textured) {
            P.Texture = SamplerFor(s < Textures.size() ? Textures[s] : MissingTexture());
            if (Shape.UV.size() == Count) {
                P.UV.reserve(Count);
                for (const QVector2D& T : Shape.UV)
                    P.UV.emplace_back(std::isfinite(T.x()) ? T.x() : 0,
                                      std::isfinite(T.y()) ? T.y() : 0);
            }
        }

        // A mirroring transform turns the winding round; turn it back so
        // that the faces that looked out still do.
        const bool Mirrored = NormalMap.Determinant < 0;
        P.Triangles.reserve(Shape.Triangles.size());
        for (const auto& T : Shape.Triangles) {
            if (T[0] >= Count || T[1] >= Count || T[2] >= Count) continue;
            if (!Finite[T[0]] || !Finite[T[1]] || !Finite[T[2]]) continue;
            // Swapping the second and third corners reverses the winding.
            if (Mirrored)
                P.Triangles.push_back({T[0], T[2], T[1]});
            else
                P.Triangles.push_back({T[0], T[1], T[2]});
        }
        P.Surface = MakeSurface(Shape.Look, VertexColors);
        // A running total over earlier shapes, counting their non-finite vertices too: shapes of 4
        // and 6 vertices start at 0 and 4, and VertexCount ends at 10.
        P.FirstVertex = Out.VertexCount;
        Out.VertexCount += int(Count);
        Out.TriangleCount += int(P.Triangles.size());
        Out.Shapes.push_back(std::move(P));
    }
    return Out;
}
