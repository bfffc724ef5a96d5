/*
 * Finds, for each model entry of an archive, the texture names it refers to that neither the
 * archive nor the loose folder beside it holds, and renders the result as log lines. Models are
 * visited in name order, one progress step each. A model that is too large or fails to read goes
 * to Unreadable with a reason instead of stopping the run.
 */
#include "core/archive/BSAMissingTextures.h"

#include "core/archive/BSAUnit.h"
#include "core/archive/TextureNames.h"
#include "core/imaging/FileKinds.h"
#include "core/platform/CaseInsensitivePath.h"
#include "core/platform/FileLayer.h"
#include "core/platform/Progress.h"
#include "core/platform/StringLists.h"

#include <algorithm>
#include <new>

QStringList TMissingTextures::Lines() const {
    QStringList Out;
    for (const TModel& M : Models) {
        Out << M.Name;
        for (const QString& Texture : M.Missing)
            Out << QStringLiteral("    ") + Texture;
    }
    for (const QString& Line : Unreadable)
        Out << QStringLiteral("unreadable: ") + Line;
    return Out;
}

TMissingTextures FindMissingTextures(TBSA& Bsa, IProgress* Progress) {
    std::vector<std::pair<QString, int>> Models;
    for (int i = 0; i < Bsa.Count(); ++i)
        if (IsModel(Bsa.EntryName(i))) Models.emplace_back(Bsa.EntryName(i), i);
    // Pairs sort by name first, comparing case, then by entry index; this gives the report its
    // order.
    std::sort(Models.begin(), Models.end());
    const TShownProgress Shown(Progress, int(Models.size()));
    TMissingTextures Report;
    // One run lists each loose folder once, for every model.
    TCaseInsensitiveFolders Loose;
    QByteArray Bytes;
    for (size_t m = 0; m < Models.size(); ++m) {
        Shown.SetPosition(int(m));
        const auto& [Name, Index] = Models[m];
        // Checked before extraction, so an oversized entry is never read into memory.
        if (Bsa.Items(Index).FileSize > MaxModelBytes) {
            Report.Unreadable << Name + QStringLiteral(": ") + TooLargeForAModel();
            continue;
        }
        try {
            Bsa.ExtractFileToStream(Bytes, Index);
        } catch (const TFileError& E) {
            Report.Unreadable << Name + QStringLiteral(": ") + E.Reason();
            continue;
        } catch (const std::bad_alloc&) {
            Report.Unreadable << Name + QStringLiteral(": not enough memory to read it");
            continue;
        }
        QStringList Textures;
        TBSA::GetNifTexturesList(Bytes, Textures);
        // Names that differ only in letter case are looked up once.
        SortUniqueIgnoreCase(Textures);
        QStringList Missing = Bsa.MissingTextures(Textures, &Loose);
        if (!Missing.isEmpty()) Report.Models.push_back({Name, Missing});
    }
    return Report;
}
