// Reads arbitrary bytes as a model's scene. Refusals (TFileError) are fine;
// crashes, hangs, huge allocations and a scene that breaks what it promises
// the renderer are not: per-vertex arrays as long as the vertices, every
// triangle index below the vertex count, every number finite, every picture
// index inside the pictures.
#include "core/model/NifScene.h"
#include "core/platform/FileLayer.h"

#include <cmath>
#include <cstdlib>

namespace {

void Check(bool Holds) {
    if (!Holds) std::abort();
}

template <class T> void CheckFinite(const std::vector<T>& Values) {
    for (const T& V : Values)
        for (int i = 0; i < int(sizeof(T) / sizeof(float)); ++i)
            Check(std::isfinite(reinterpret_cast<const float*>(&V)[i]));
}

void CheckShape(const TNifShape& S, const TNifScene& Scene) {
    const size_t N = S.Vertices.size();
    Check(S.Normals.empty() || S.Normals.size() == N);
    Check(S.Colors.empty() || S.Colors.size() == N);
    Check(S.UV.empty() || S.UV.size() == N);
    for (const auto& T : S.Triangles)
        for (const quint16 V : T)
            Check(V < N);
    CheckFinite(S.Vertices);
    CheckFinite(S.Normals);
    CheckFinite(S.Colors);
    CheckFinite(S.UV);
    for (int i = 0; i < 16; ++i)
        Check(std::isfinite(S.ToModel.constData()[i]));
    const TNifLook& L = S.Look;
    Check(L.Picture < int(Scene.Pictures.size()));
    for (const QVector3D& C : {L.Ambient, L.Diffuse, L.Specular, L.Emissive})
        Check(std::isfinite(C.x()) && std::isfinite(C.y()) && std::isfinite(C.z()));
    Check(std::isfinite(L.Glossiness) && std::isfinite(L.Alpha));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TNifScene Scene;
    try {
        Scene = ReadNifScene(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)),
                             QStringLiteral("fuzz.nif"));
    } catch (const TFileError&) {
        return 0;
    }
    for (const TNifShape& S : Scene.Shapes)
        CheckShape(S, Scene);
    for (const QImage& P : Scene.Pictures)
        Check(!P.isNull());
    return 0;
}
