#include "core/model/NifBlockReaders.h"
#include "core/model/NifCommonFields.h"

TNifBlock ReadNifSourceTexture(TNifStream& S, TNifFile& F) {
    SkipNifObjectNET(S);
    TNifSourceTexture T;
    const quint8 External = S.U8();
    const quint8 Internal = External == 0 ? S.U8() : 0;
    if (External == 1) T.FileName = S.String();
    if (External == 0 && Internal == 1) T.PixelData = S.Ref();
    S.Skip(12 + 1); // format preferences (layout, mipmaps, alpha), static
    return AddNifRecord(F.SourceTextures, TNifBlockKind::SourceTexture, std::move(T));
}

TNifBlock ReadNifPixelData(TNifStream& S, TNifFile& F) {
    TNifPixelData P;
    P.Format = S.U32();
    for (quint32& Mask : P.Masks)
        Mask = S.U32();
    P.BitsPerPixel = S.U32();
    S.Skip(8 + 4); // the writer's fast-compare bytes, palette
    const quint32 Mipmaps = S.U32();
    S.Skip(4); // bytes per pixel, which the bits give
    S.Count(Mipmaps, 12);
    if (Mipmaps > 0) {
        P.HasMipmap = true;
        P.Width = S.U32();
        P.Height = S.U32();
        P.Offset = S.U32();
        S.Skip(qsizetype(Mipmaps - 1) * 12);
    }
    P.PixelBytes = S.CountU32(1);
    P.Pixels = reinterpret_cast<const uchar*>(S.Take(P.PixelBytes));
    return AddNifRecord(F.PixelData, TNifBlockKind::PixelData, TNifPixelData(P));
}

TNifBlock ReadNifPalette(TNifStream& S, TNifFile&) {
    S.Skip(1); // alpha in use
    // 16 or 256 entries of four bytes; any count but 16 stores 256.
    S.Skip(S.U32() == 16 ? 16 * 4 : 256 * 4);
    return {};
}
