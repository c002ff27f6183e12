#pragma once
// What an output holds that nothing in it leads to: every object its
// trailer does not reach, as qpdf reads the file (`qpdf --json=2`), that
// came from what an input reached, such as a catalog the output replaced
// and what only that catalog named (its form, outline, names tree). An
// output object came from an input object of the same value, references
// aside (a copy renumbers them): a tool's own object that nothing names
// (the variable-data writer's "q" and "Q" streams) is none of them. An
// object an input itself held unreached may stay: one of the output's is
// left alone where an input holds an unreached object of the same value.
#include <map>
#include <string>
#include <vector>

namespace qvtest {

// One file as qpdf reads it (`qpdf --json=2`): each object's value as
// JSON text, by its reference ("N G R"), and the trailer's.
struct json_objects {
    std::map<std::string, std::string> objects;
    std::string trailer;
};
json_objects qpdf_json_objects(const std::string& path);

// The output's unreached objects that no input's unreached object excuses,
// each as "N G R: <its value>"; empty when there are none (or qpdf cannot
// read the output, which its own check reports).
std::vector<std::string> unreached_objects(const std::string& output, const std::vector<std::string>& inputs);

// The same as a fault for a test: "" when there are none, else what they are.
std::string unreached_fault(const std::string& output, const std::vector<std::string>& inputs);

} // namespace qvtest
