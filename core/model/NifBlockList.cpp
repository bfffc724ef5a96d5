/*
 * Reads the block section that starts at Header.FirstBlock, one block per step. Each step reads a
 * length-prefixed type name, finds it in the type table and calls that type's reader, which
 * advances the shared stream and may add to F. The first short read, unknown type or TNifDamage
 * fills a TStop and ends the loop. The list of roots is read only when nothing stopped. The
 * per-type counts and the stop are then copied into Scene.
 */
#include "core/model/NifBlockList.h"

#include "core/model/NifBlockReaders.h"

#include <algorithm>
#include <climits>

namespace {

// Type names are short ("NiParticleSystemController"); a longer one is
// damage, not a type.
constexpr quint32 MostTypeNameBytes = 128;

// An empty Reason means no stop; Block stays -1 and Type stays empty when the stop is not tied to
// a block.
struct TStop {
    int Block = -1;
    QString Type, Reason;
};

// The type name of the next block, or a stop.
bool ReadTypeName(TNifStream& S, int Block, QByteArrayView& Name, TStop& Stop) {
    if (S.Left() < 4) {
        Stop = {Block, {}, QStringLiteral("the data ends before block %1").arg(Block)};
        return false;
    }
    const quint32 Length = S.U32();
    // Checking against both the cap and the bytes left means Take never reads past the data; a
    // length of 300 stops here.
    if (Length > MostTypeNameBytes || Length > quint32(S.Left())) {
        Stop = {Block, {}, QStringLiteral("a block type name of %1 bytes").arg(Length)};
        return false;
    }
    // Name points into Bytes and is only valid while Bytes lives.
    Name = QByteArrayView(S.Take(Length), Length);
    return true;
}

} // namespace

void ReadNifBlocks(const QByteArray& Bytes, const TNifHeader& Header, TNifFile& F,
                   TNifScene& Scene) {
    TNifStream S(Bytes.constData() + Header.FirstBlock, Bytes.constData() + Bytes.size());
    int TypeCount = 0;
    const TNifBlockType* Types = NifBlockTypes(TypeCount);
    // Indexed like NifBlockTypes, so counts can be named by the table afterwards.
    std::vector<int> Counts(size_t(TypeCount), 0);
    // Every block takes at least the four bytes of its type name's length.
    F.Blocks.reserve(size_t(std::min<qint64>(Header.BlockCount, S.Left() / 4)));
    TStop Stop;
    for (quint32 i = 0; i < Header.BlockCount && Stop.Reason.isEmpty(); ++i) {
        // Clamps the file's unsigned index so the stop's block number fits in an int.
        const int Block = int(std::min<quint32>(i, INT_MAX));
        QByteArrayView Name;
        if (!ReadTypeName(S, Block, Name, Stop)) break;
        const int Type = FindNifBlockType(Name);
        if (Type < 0) {
            Stop = {Block, AnsiToUnicode(Name.data(), Name.size()),
                    QStringLiteral("a block type this reader does not know")};
            break;
        }
        // Remembered so that the refs a failing reader already appended are dropped, leaving
        // F.Refs as it was after the last whole block.
        const size_t Refs = F.Refs.size();
        try {
            // Only fully read blocks are pushed, so F.Blocks[i] is file block i up to the stop.
            F.Blocks.push_back(Types[Type].Read(S, F));
            ++Counts[size_t(Type)];
        } catch (const TNifDamage& D) {
            F.Refs.resize(Refs);
            Stop = {Block, QString::fromLatin1(Types[Type].Name), D.Reason};
        }
    }
    if (Stop.Reason.isEmpty()) {
        try {
            // Any damage while reading the roots becomes a stop with no block or type.
            const quint32 Roots = S.CountU32(4);
            F.Roots.reserve(Roots);
            for (quint32 i = 0; i < Roots; ++i)
                F.Roots.push_back(S.Ref());
        } catch (const TNifDamage&) {
            Stop.Reason = QStringLiteral("the list of roots is cut short");
        }
    }
    // Only types actually read appear in BlockTypes.
    for (int i = 0; i < TypeCount; ++i)
        if (Counts[size_t(i)] > 0)
            Scene.BlockTypes[QString::fromLatin1(Types[i].Name)] = Counts[size_t(i)];
    Scene.StopBlock = Stop.Block;
    Scene.StopType = Stop.Type;
    Scene.StopReason = Stop.Reason;
}
