#pragma once
// The symbol tables of the five barcodes (Code 39, Code 128, Interleaved 2 of
// 5, EAN-13 and UPC-A), equal to the published symbology standards. Patterns
// are module strings ("1" a bar module, "0" a space module, left to right),
// except Interleaved 2 of 5 ("n" narrow, "W" wide per element) and the EAN-13
// parity ("o" number set A, "e" number set B, per left-hand digit). Start,
// stop and guard patterns other than Code 39's "*" are not in the tables.
#include <array>
#include <string>
#include <string_view>

namespace qv::variable {

// Code 39: "0"-"9", "A"-"Z", "-", ".", " ", "$", "/", "+", "%", "*"; 12
// modules each, wide elements two modules; the value of entry i is i.
extern const std::array<std::string_view, 44> c39_string;
extern const std::array<std::string_view, 44> c39_code;
extern const std::array<int, 44> c39_value;

// Code 128 symbol values 0 to 105 (103-105 Start A, B, C), 11 modules each;
// the stop symbol is not here. c128_string[i] is the character of code i + 32
// (as UTF-8), so values 0 to 94 are " " to "~".
extern const std::array<std::string_view, 106> c128_code;
extern const std::array<int, 106> c128_value;
extern const std::array<std::string, 106> c128_string;

// Interleaved 2 of 5: the five elements of each digit.
extern const std::array<std::string_view, 10> ci25_string;

// EAN-13 / UPC-A: the parity of the six left-hand digits chosen by the first
// digit, and the L (set A), G (set B) and R (set C) patterns of each digit.
extern const std::array<std::string_view, 10> e13_parity;
extern const std::array<std::string_view, 10> e13o_string;
extern const std::array<std::string_view, 10> e13e_string;
extern const std::array<std::string_view, 10> e13r_string;

} // namespace qv::variable
