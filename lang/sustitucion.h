// Message-table entries with marks: "%1", "%2", ... stand for texts the program fills in.
#pragma once

#include <string>
#include <vector>

// The entry with "%1", "%2", ... replaced by the texts, in order (the first place of each
// mark; a mark the entry lacks is passed over, so a translation may leave one out).
std::string Con_Textos(int entrada, const std::vector<std::string> &textos);
