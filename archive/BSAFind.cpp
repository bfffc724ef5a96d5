/*
 * Collects the indices of the archive entries whose full names the filter matches, in table order.
 */
#include "archive/BSAFind.h"

#include "archive/BSAUnit.h"
#include "platform/NameFilter.h"

std::vector<int> FindEntries(const TBSA& Bsa, const TNameFilter& Filter) {
    std::vector<int> Found;
    for (int i = 0; i < Bsa.Count(); ++i)
        if (Filter.Matches(Bsa.Items(i).FileName)) Found.push_back(i);
    return Found;
}
