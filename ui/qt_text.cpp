/*
 * Decodes both strings as UTF-8 and lets QString compare them caselessly.
 */
#include "ui/qt_text.h"

#include <QString>

namespace qv {

bool same_text_ignoring_case(const std::string& a, const std::string& b)
{
    return QString::fromUtf8(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
}

} // namespace qv
