#pragma once
// The page-list field of the shapes and variable-data windows: page numbers
// and ranges ("1,5-7,10") or a keyword ("Odd", "Even", "All", "Right,Left",
// "Bottom,Top"), which four letter keys fill in.
#include <QLineEdit>
#include <optional>
#include <string>

#include "pdf/page_list.h"

namespace qv {

// The text that releasing `key` puts into the field ("o" gives "Odd"), if any.
std::optional<std::string> page_list_key_text(const std::string& key);

class page_list : public QLineEdit {
    Q_OBJECT
public:
    explicit page_list(QWidget* parent = nullptr);

    // The pages of the field's text for a document of page_count pages.
    std::string pages(long long page_count) const;

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
};

} // namespace qv
