#include "core/model/NifSceneWalk.h"

#include "core/model/NifCommonFields.h"
#include "core/model/NifLooks.h"

#include <algorithm>

namespace {

using TInForce = std::array<int, NifPropertyKinds>;

// Where the walk stands below a node or at a shape.
struct TFrame {
    QMatrix4x4 ToModel;
    TInForce InForce;
};

struct TPlaced {
    int Block = -1;
    int Frame = -1;
};

class TWalk {
public:
    explicit TWalk(const TNifFile& F) : F(F), Visited(F.Blocks.size(), 0) {
        TFrame Top;
        Top.InForce.fill(-1);
        Frames.push_back(Top);
    }

    // The roots: those that no node lists as a child first, then the rest
    // (a root inside a cycle). Without a list of roots that names a node or
    // a shape (the reading stopped before it), every node or shape no node
    // lists.
    void Run() {
        std::vector<char> Listed(F.Blocks.size(), 0);
        for (const TNifNode& N : F.Nodes)
            for (quint32 i = 0; i < N.Children.Count; ++i) {
                const int C = F.RefsBegin(N.Children)[i];
                if (C >= 0 && size_t(C) < Listed.size()) Listed[size_t(C)] = 1;
            }
        const bool Named = std::any_of(F.Roots.begin(), F.Roots.end(), [&](int R) {
            return R >= 0 && size_t(R) < F.Blocks.size() &&
                   (F.Blocks[size_t(R)].Kind == TNifBlockKind::Node ||
                    F.Blocks[size_t(R)].Kind == TNifBlockKind::Shape);
        });
        if (Named) {
            for (const int R : F.Roots)
                if (R >= 0 && size_t(R) < Listed.size() && !Listed[size_t(R)]) Walk(R);
            for (const int R : F.Roots)
                Walk(R);
            return;
        }
        for (size_t B = 0; B < F.Blocks.size(); ++B) {
            const TNifBlockKind K = F.Blocks[B].Kind;
            if ((K == TNifBlockKind::Node || K == TNifBlockKind::Shape) && !Listed[B]) Walk(int(B));
        }
    }

    std::vector<TFrame> Frames;
    std::vector<TPlaced> Placed;

private:
    // Depth first, children in their order, on a stack of its own so that
    // a deep chain of nodes cannot run the program's stack out.
    void Walk(int Root) {
        Stack.push_back({Root, 0});
        while (!Stack.empty()) {
            const auto [Block, Parent] = Stack.back();
            Stack.pop_back();
            if (Block < 0 || size_t(Block) >= F.Blocks.size() || Visited[size_t(Block)]) continue;
            Visited[size_t(Block)] = 1;
            const TNifBlock& B = F.Blocks[size_t(Block)];
            if (B.Kind == TNifBlockKind::Shape) {
                if (F.Shapes[size_t(B.Record)].Place.Hidden) continue;
                const int Frame = Enter(F.Shapes[size_t(B.Record)].Place, Parent);
                if (Frame >= 0) Placed.push_back({Block, Frame});
            } else if (B.Kind == TNifBlockKind::Node) {
                const TNifNode& N = F.Nodes[size_t(B.Record)];
                if (N.Kind == TNifNodeKind::Collision || N.Place.Hidden) continue;
                const int Frame = Enter(N.Place, Parent);
                if (Frame < 0) continue;
                const int* Children = F.RefsBegin(N.Children);
                if (N.Kind == TNifNodeKind::FirstChildOnly) {
                    const int* First = std::find_if(Children, Children + N.Children.Count,
                                                    [](int C) { return C >= 0; });
                    if (First != Children + N.Children.Count) Stack.push_back({*First, Frame});
                } else {
                    for (quint32 i = N.Children.Count; i-- > 0;)
                        Stack.push_back({Children[i], Frame});
                }
            }
        }
    }

    // The frame of a node or shape below Parent's, or -1 when its place
    // is not finite (nothing below it could be drawn).
    int Enter(const TNifPlacement& Place, int Parent) {
        TFrame Frame;
        Frame.ToModel = Frames[size_t(Parent)].ToModel * Place.Local;
        if (!NifFinite(Frame.ToModel)) return -1;
        Frame.InForce = Frames[size_t(Parent)].InForce;
        for (quint32 i = 0; i < Place.Properties.Count; ++i) {
            const int P = F.RefsBegin(Place.Properties)[i];
            if (const TNifProperty* Property = F.Get(P, TNifBlockKind::Property, F.Properties))
                Frame.InForce[size_t(Property->Kind)] = P;
        }
        Frames.push_back(Frame);
        return int(Frames.size() - 1);
    }

    const TNifFile& F;
    std::vector<char> Visited;
    std::vector<std::pair<int, int>> Stack; // block, parent frame
};

} // namespace

void PlaceNifShapes(TNifFile& F, TNifScene& Scene) {
    TWalk Walk(F);
    Walk.Run();
    // Shapes sharing their data each get a copy; copies past four times the
    // file's size are left out, so that a hostile model of many shapes over
    // one large data block cannot take memory out of proportion.
    std::vector<int> Uses(F.Geometries.size(), 0);
    for (const TPlaced& P : Walk.Placed) {
        const int Data = F.Shapes[size_t(F.Blocks[size_t(P.Block)].Record)].Data;
        if (F.Get(Data, TNifBlockKind::Geometry, F.Geometries))
            ++Uses[size_t(F.Blocks[size_t(Data)].Record)];
    }
    qint64 CopyBudget = 4 * qint64(F.FileBytes);
    std::vector<char> Given(F.Geometries.size(), 0);
    TNifLooks Looks(F, Scene.Pictures);
    Scene.Shapes.reserve(Walk.Placed.size());
    for (const TPlaced& P : Walk.Placed) {
        const TNifShapeBlock& Source = F.Shapes[size_t(F.Blocks[size_t(P.Block)].Record)];
        if (!F.Get(Source.Data, TNifBlockKind::Geometry, F.Geometries)) continue;
        const size_t Record = size_t(F.Blocks[size_t(Source.Data)].Record);
        TNifGeometry& G = F.Geometries[Record];
        if (Given[Record]) {
            if (CopyBudget < G.FileBytes) continue;
            CopyBudget -= G.FileBytes;
        }
        Given[Record] = 1;
        const bool Last = --Uses[Record] == 0;
        TNifShape Shape;
        Shape.Name = Source.Name;
        Shape.Block = P.Block;
        Shape.ToModel = Walk.Frames[size_t(P.Frame)].ToModel;
        Shape.Skinned = Source.Skin >= 0 && size_t(Source.Skin) < F.Blocks.size() &&
                        F.Blocks[size_t(Source.Skin)].Kind == TNifBlockKind::SkinInstance;
        Shape.Look = Looks.Look(Walk.Frames[size_t(P.Frame)].InForce);
        if (Last) {
            Shape.Vertices = std::move(G.Vertices);
            Shape.Normals = std::move(G.Normals);
            Shape.Colors = std::move(G.Colors);
            Shape.UV = std::move(G.UV);
            Shape.Triangles = std::move(G.Triangles);
        } else {
            Shape.Vertices = G.Vertices;
            Shape.Normals = G.Normals;
            Shape.Colors = G.Colors;
            Shape.UV = G.UV;
            Shape.Triangles = G.Triangles;
        }
        Scene.Shapes.push_back(std::move(Shape));
    }
}
