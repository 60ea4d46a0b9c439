// A record with no members of its own. Any two records compare as less and as greater.
#pragma once

struct KXStructure {};

inline bool operator<(const KXStructure&, const KXStructure&) { return true; }
inline bool operator>(const KXStructure&, const KXStructure&) { return true; }
