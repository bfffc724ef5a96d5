#pragma once

#include <vector>

class TBSA;
class TNameFilter;

// The entries whose full archive name the filter matches, in table order.
std::vector<int> FindEntries(const TBSA& Bsa, const TNameFilter& Filter);
