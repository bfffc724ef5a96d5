#pragma once

#include <QWidget>

class QLabel;
class QListView;
class QStringListModel;

// "Источники:": where a data set's file comes from, the winner first, one
// line a provider. Choosing a line asks for that provider's copy.
class TProvidersBox : public QWidget {
    Q_OBJECT
public:
    explicit TProvidersBox(QWidget* Parent = nullptr);
    // The providers of the file shown, the first (the winner) marked as the
    // one shown; an empty list for none.
    void SetProviders(const QStringList& Providers);
    int Count() const;

    QListView* ProvidersList = nullptr;

signals:
    // The user went to the provider of that row.
    void ProviderChosen(int Row);

private:
    QStringListModel* FModel = nullptr;
    bool FFilling = false; // the row marked by SetProviders is not a choice
    int FShownRow = -1;
};
