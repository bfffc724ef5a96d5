#pragma once

#include <QStringList>
#include <vector>

class IProgress;
class TBSA;

// Every model of an archive that names textures found neither in the
// archive nor loose beside it (in their ".dds" form or as written), with
// those names; models whose data cannot be read are listed apart.
struct TMissingTextures {
    struct TModel {
        QString Name;
        QStringList Missing; // sorted, each once
    };
    std::vector<TModel> Models; // by name
    QStringList Unreadable;     // "model: reason"
    bool Any() const { return !Models.empty() || !Unreadable.isEmpty(); }
    // The report as lines for the log: each model, then its names indented.
    QStringList Lines() const;
};

TMissingTextures FindMissingTextures(TBSA& Bsa, IProgress* Progress);
