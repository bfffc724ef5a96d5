/*
 * TNameFilter treats a filter without * or ? as a substring to find anywhere in the name, and a
 * filter with them as a pattern over the whole name. Both kinds ignore letter case, Cyrillic
 * included, and an empty filter matches every name.
 */
#include "core/platform/NameFilter.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

TEST(NameFilter, SubstringsAndWildcardsIgnoringCase) {
    struct TCase {
        const char* Filter;
        const char* Name;
        bool Matches;
    };
    // One case puts many stars against a long name that fails only at its last letter.
    const TCase Cases[] = {
        {"", "anything", true},
        {"iron", "textures\\armor\\IRON\\cuirass.dds", true},
        {"IRON", "cuirass_iron.dds", true},
        {"steel", "cuirass_iron.dds", false},
        {"*.dds", "cuirass.DDS", true},
        {"*.dds", "cuirass.dds.bak", false}, // a pattern covers the whole name
        {"cuirass*", "cuirass_n.dds", true},
        {"cuirass*", "my_cuirass.dds", false},
        {"*iron*", "cuirass_iron.dds", true},
        {"c?irass.dds", "cuirass.dds", true},
        {"c?irass.dds", "cirass.dds", false},
        {"*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaac", false},
        {"*", "", true},
        {"?", "", false},
        {"ДОСПЕХ", "доспех.dds", true},
        {"*.DDS", "ДОСПЕХ.dds", true},
        {".", "cuirass.dds", true}, // not a wildcard: a plain dot
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(TNameFilter(QString::fromUtf8(C.Filter)).Matches(QString::fromUtf8(C.Name)),
                  C.Matches)
            << C.Filter << " / " << C.Name;
}
