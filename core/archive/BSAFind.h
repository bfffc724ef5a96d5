#pragma once

#include <vector>

class TBSA;
class TNameFilter;

// Every entry of the archive in the order of its full name, letter case
// ignored (equal names in table order): made once, it lets each search list
// its finds sorted without sorting them.
std::vector<int> EntriesInNameOrder(const TBSA& Bsa);
// The entries whose full archive name the filter matches, in table order.
std::vector<int> FindEntries(const TBSA& Bsa, const TNameFilter& Filter);
// The same, in the order of Order (entry indices, as EntriesInNameOrder).
std::vector<int> FindEntries(const TBSA& Bsa, const TNameFilter& Filter,
                             const std::vector<int>& Order);
