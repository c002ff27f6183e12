#pragma once
// Documents for the information tool's tests: page trees made from page
// dictionaries, and documents whose cross-reference data is a stream with
// chosen object numbers, gaps and packed objects.
#include <string>
#include <vector>

#include "support/pdf_builder.h"

namespace infotest {

// Catalog 1, page tree 2 (with `tree_entries` added to it), pages 3, 4, ...
// each "<</Type /Page /Parent 2 0 R " + its entries + ">>".
qvtest::pdf_builder page_document(const std::vector<std::string>& page_entries, const std::string& tree_entries = "");

struct plain_object {
    long number;
    std::string body;
    int generation = 0;
};

struct packed_object {
    long number;
    std::string body;
};

// A document whose only cross-reference section is a stream (numbered
// `xref_number`), every number up to the highest listed, absent ones free.
// Packed objects lie in one object stream numbered `stream_number`; the
// `lost` numbers are listed as packed there but the stream lacks them.
struct xref_stream_document {
    std::string header = "%PDF-1.5";
    std::vector<plain_object> plain;
    std::vector<packed_object> packed;
    std::vector<long> lost;
    long stream_number = 0;
    long xref_number = 0;
    long root = 1;
    std::string trailer_extra;

    std::string build() const;
};

// Appends an update to a file whose cross-reference section is a stream
// (numbered `xref_number`, /Prev to the file's last section): `objects`
// replace or add, the `freed` numbers are freed.
std::string append_stream_update(const std::string& base, const std::vector<plain_object>& objects,
                                 const std::vector<long>& freed, long xref_number, long root);

} // namespace infotest
