#pragma once
// Maya's rule for the names that setName accepts: letters, digits and underscores, not
// starting with a digit. Anything else is replaced, as Maya does, rather than refused.
#include <string>
#include <string_view>

// Each character outside [A-Za-z0-9_] (a whole UTF-8 sequence counting as one) becomes
// '_', and a leading digit gets a '_' in front. Empty stays empty.
std::string legalNodeName(std::string_view wanted);
