#pragma once

#include <QString>
#include <QStringView>

// What a search field asks for: text with "*" or "?" is a wildcard pattern
// over the whole name ("*" any run of characters, "?" one); other text is
// looked for anywhere in the name. Letter case is ignored; empty text
// matches everything.
class TNameFilter {
public:
    explicit TNameFilter(const QString& Text = {});
    bool IsEmpty() const { return FText.isEmpty(); }
    bool Matches(QStringView Name) const;

private:
    QString FText; // case-folded
    bool FWildcard = false;
};
