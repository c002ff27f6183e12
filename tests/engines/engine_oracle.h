#pragma once
// The rule every writing engine keeps, whatever it is given: a run that
// writes an output over an input qpdf finds sound writes a sound output
// (`qpdf --check` exit 0) with the pages it should hold, and over an input
// qpdf only warns about, an output qpdf finds no error in; an output whose
// pages show input pages keeps where every link, name, outline item and
// opening action led (support/destinations.h). The engine fuzz
// target and the replay of its findings both judge with it.
#include <string>

namespace qvtest {

// Runs every registered engine over `input` (and `partner`, a sound one-page
// document); returns what broke the rule, or "" when every engine kept it.
std::string engine_rule_broken(const std::string& input, const std::string& partner);

} // namespace qvtest
