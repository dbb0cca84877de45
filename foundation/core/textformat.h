#pragma once

// Filling the place holders of a text-table entry. The entries carry printf conversions ("%d", "%s",
// "%.2f"), but a text read from a data file is never handed to printf: each conversion is replaced by
// the next value, already written as text by the caller, and "%%" by one "%".

#include <initializer_list>
#include <string>

namespace core {

// Every "%" conversion of Text (flags, width and precision up to its letter) replaced by the next
// of Values; a conversion without a value left is dropped.
std::string formatText(const std::string& Text, std::initializer_list<std::string> Values);

// Value with Decimals decimals and a point, whatever the locale.
std::string fixedDecimals(double Value, int Decimals);

} // namespace core
