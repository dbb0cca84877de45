#pragma once

// A routine whose work is not built yet throws this, so a missing piece stops the current operation
// loudly instead of pretending to have worked.

#include <stdexcept>
#include <string>

class NotBuiltYet : public std::logic_error {
public:
    explicit NotBuiltYet(const std::string& routine) : std::logic_error(routine + " is not built yet") {}
};
