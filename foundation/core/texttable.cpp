/*
 * Holds the one shared array, whose strings start out empty.
 */
#include "foundation/core/texttable.h"

std::array<std::string, TextCount + 1> TextTable;
