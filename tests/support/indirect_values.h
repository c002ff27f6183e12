#pragma once
// The same document with its values held in objects of their own: what PDF
// lets a writer make indirect, made so, for a check that every reader step
// resolves what it reads (the outputs of both must show the same pages and
// words).
#include <string>

namespace qvtest {

// The document with an incremental update (in the form of its newest
// section: a classic table, or a cross-reference stream) that gives every
// object whose own value is a dictionary again, with each number, name and
// array in its dictionaries (at any depth; an array's items stay as they
// are, its dictionaries rewritten too) held in a new object of its own:
// boxes, /Rotate, /Count, /Length, /N and /First, /Filter, /DecodeParms and
// the /Columns in it, /Annots, /Kids ... Kept direct: /Type and /Subtype, a
// cross-reference stream, a linearization dictionary and the trailer. The
// bytes as they are when the reader cannot read the document (its catalog
// and objects; its pages may be what every tool refuses) or it holds
// nothing to rewrite.
std::string with_values_indirect(const std::string& pdf);

} // namespace qvtest
