#pragma once
// Number text that never follows the user's locale: PDF content and the
// settings files must always read and write "2.83", never "2,83".
#include <string>

// Reading numbers from text is number_value / integer_value in pdf/toolkit.h.

namespace qv {

// Shortest plain decimal text: no exponent, no thousands separator, no trailing
// zeros, no decimal point for whole values ("72", "2.83", "-1.42").
std::string plain_number_text(double value);

// A computed number as content text: rounded to 15 significant digits, fixed
// notation, no trailing zeros or point, never "-0" (595.276 - 28.35 gives
// "566.926", not "566.9259999999999"); "0" for a value that is not finite.
std::string rounded_number_text(double value);

// Decimal digits of a whole number, with "-" for a negative one.
std::string integer_text(long long value);

// Fixed number of decimals ("-0.00" mask for 2, "-0.000" for 3): "5.00", "-3.00".
std::string fixed_number_text(double value, int decimals);

} // namespace qv
