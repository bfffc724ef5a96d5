#pragma once

#include <QStringView>
#include <functional>
#include <vector>

class TBSA;
class TNameFilter;

// The full names of a list of files, by index: an archive's entries or a
// data set's paths.
struct TNameList {
    int Count = 0;
    std::function<QStringView(int)> Name;
};
TNameList NamesOf(const TBSA& Bsa);

// Every entry of the archive in the order of its full name, letter case
// ignored (equal names in table order): made once, it lets each search list
// its finds sorted without sorting them.
std::vector<int> EntriesInNameOrder(const TNameList& Names);
inline std::vector<int> EntriesInNameOrder(const TBSA& Bsa) {
    return EntriesInNameOrder(NamesOf(Bsa));
}
// The entries whose full archive name the filter matches, in table order.
std::vector<int> FindEntries(const TBSA& Bsa, const TNameFilter& Filter);
// The same, in the order of Order (entry indices, as EntriesInNameOrder).
std::vector<int> FindEntries(const TNameList& Names, const TNameFilter& Filter,
                             const std::vector<int>& Order);
inline std::vector<int> FindEntries(const TBSA& Bsa, const TNameFilter& Filter,
                                    const std::vector<int>& Order) {
    return FindEntries(NamesOf(Bsa), Filter, Order);
}
