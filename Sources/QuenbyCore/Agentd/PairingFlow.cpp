#include "PairingFlow.h"

#include "Agentd/PlatformDevice.h"
#include "Support/TextRules.h"

#include <QTextBoundaryFinder>

namespace quenby::PairingFlow {

QString fitted(const QString &text)
{
    // Controls go first, so a tab between two words leaves no gap and a line feed at an end
    // does not shield the blanks before it from the trimming.
    QString visible;
    visible.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() != QChar::Other_Control)
            visible.append(c);
    }
    const QString trimmed = TextRules::trimmedWhiteSpace(visible).toString();

    QString result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, trimmed);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end >= 0; end = finder.toNextBoundary()) {
        const qsizetype length = end - start;
        if (result.size() + length <= fittedLimit)
            result.append(QStringView(trimmed).sliced(start, length));
        start = end;
    }
    return result.isEmpty() ? PlatformDevice::fallbackName.toString() : result;
}

} // namespace quenby::PairingFlow
