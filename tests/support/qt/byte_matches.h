#pragma once
// Regular-expression matches over byte text (content streams, tool output),
// for tests that look for a pattern. GCC 12's <regex> warns from its own
// header under optimisation; Qt's expressions do not, and Latin-1 keeps one
// character per byte both ways.
#include <QRegularExpression>
#include <QString>
#include <string>
#include <vector>

namespace qvtest {

// Every match of `pattern` in `text`, in order: its captured groups from 1,
// "" for a group that took no part in the match.
inline std::vector<std::vector<std::string>> byte_matches(const std::string& text, const std::string& pattern)
{
    const QRegularExpression expression(QString::fromLatin1(pattern.data(), static_cast<qsizetype>(pattern.size())));
    std::vector<std::vector<std::string>> out;
    auto it = expression.globalMatch(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        std::vector<std::string> groups;
        for (int k = 1; k <= expression.captureCount(); ++k)
            groups.push_back(m.captured(k).toLatin1().toStdString());
        out.push_back(std::move(groups));
    }
    return out;
}

} // namespace qvtest
