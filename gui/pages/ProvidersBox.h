#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QStringListModel;
class QTreeView;

// "Источники:": where a data set's file comes from, the winner first, one
// line a provider (an archive's path or a data folder's, cut at the left
// when narrow, whole in its tooltip). Choosing a line asks for that
// provider's copy.
class TProvidersBox : public QWidget {
    Q_OBJECT
public:
    explicit TProvidersBox(QWidget* Parent = nullptr);
    // The providers of the file shown and, for each, where its copy lies
    // (the tooltip), the first (the winner) marked as the one shown; empty
    // lists for none.
    void SetProviders(const QStringList& Providers, const QStringList& Copies = {});
    int Count() const;

    QTreeView* ProvidersList = nullptr;

signals:
    // The user went to the provider of that row.
    void ProviderChosen(int Row);

private:
    class TModel;
    TModel* FModel = nullptr;
    bool FFilling = false; // the row marked by SetProviders is not a choice
    int FShownRow = -1;
};
