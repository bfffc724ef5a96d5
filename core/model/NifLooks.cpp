/*
 * Builds a shape's look by applying, one after another, the properties in force for it, each kind
 * setting only its own fields of the look. Embedded pictures are decoded lazily, and PictureOf
 * caches the result per pixel-data record. A picture is therefore decoded and appended to the
 * shared Pictures vector at most once, however many shapes use it.
 */
#include "core/model/NifLooks.h"

#include "core/model/NifPixelPicture.h"

TNifLooks::TNifLooks(const TNifFile& F, std::vector<QImage>& Pictures)
    : F(F), Pictures(Pictures), PictureOf(F.PixelData.size(), -1) {}

TNifLook TNifLooks::Look(const std::array<int, NifPropertyKinds>& InForce) {
    TNifLook L;
    // Kinds are applied in array order; -1 or a block that is not a property is skipped because
    // Get returns nullptr.
    for (const int Block : InForce)
        if (const TNifProperty* P = F.Get(Block, TNifBlockKind::Property, F.Properties))
            Apply(L, *P);
    return L;
}

void TNifLooks::Apply(TNifLook& L, const TNifProperty& P) {
    const TNifLook& V = P.Values;
    switch (P.Kind) {
    case TNifPropertyKind::Texturing:
        if (const TNifSourceTexture* T =
                F.Get(P.BaseSource, TNifBlockKind::SourceTexture, F.SourceTextures)) {
            L.Texture = T->FileName;
            // A file name wins; the embedded picture is used only when the name is empty, and a
            // failed decode leaves Picture at -1.
            if (T->FileName.isEmpty()) L.Picture = Picture(T->PixelData);
        }
        break;
    case TNifPropertyKind::Material:
        L.HasMaterial = true;
        L.Ambient = V.Ambient;
        L.Diffuse = V.Diffuse;
        L.Specular = V.Specular;
        L.Emissive = V.Emissive;
        L.Glossiness = V.Glossiness;
        L.Alpha = V.Alpha;
        break;
    case TNifPropertyKind::Alpha:
        L.Blend = V.Blend;
        L.SourceBlend = V.SourceBlend;
        L.DestinationBlend = V.DestinationBlend;
        L.AlphaTest = V.AlphaTest;
        L.TestFunction = V.TestFunction;
        L.Threshold = V.Threshold;
        break;
    case TNifPropertyKind::VertexColor:
        L.VertexColors = V.VertexColors;
        L.Lit = V.Lit;
        break;
    case TNifPropertyKind::ZBuffer:
        L.DepthTest = V.DepthTest;
        L.DepthWrite = V.DepthWrite;
        break;
    case TNifPropertyKind::Stencil:
        L.TwoSided = V.TwoSided;
        break;
    case TNifPropertyKind::Wireframe:
        L.Wireframe = V.Wireframe;
        break;
    case TNifPropertyKind::Specular:
        L.SpecularOn = V.SpecularOn;
        break;
    }
}

int TNifLooks::Picture(int PixelDataBlock) {
    if (!F.Get(PixelDataBlock, TNifBlockKind::PixelData, F.PixelData)) return -1;
    int& Index = PictureOf[size_t(F.Blocks[size_t(PixelDataBlock)].Record)];
    if (Index == -1) {
        QImage Image =
            NifPixelPicture(F.PixelData[size_t(F.Blocks[size_t(PixelDataBlock)].Record)]);
        // A failed decode is cached as -2 so it is not retried; otherwise the cache holds the
        // picture's index in Pictures, taken before the push.
        Index = Image.isNull() ? -2 : int(Pictures.size());
        if (!Image.isNull()) Pictures.push_back(std::move(Image));
    }
    return Index >= 0 ? Index : -1;
}
