/*
 * The stable sort keeps equal names in their first-added order, and std::unique then keeps the
 * first name of each run of case-insensitive duplicates.
 */
#include "core/platform/StringLists.h"

#include <algorithm>

void SortUniqueIgnoreCase(QStringList& List) {
    auto Less = [](const QString& L, const QString& R) {
        return L.compare(R, Qt::CaseInsensitive) < 0;
    };
    std::stable_sort(List.begin(), List.end(), Less);
    List.erase(std::unique(List.begin(), List.end(),
                           [](const QString& L, const QString& R) {
                               return L.compare(R, Qt::CaseInsensitive) == 0;
                           }),
               List.end());
}
