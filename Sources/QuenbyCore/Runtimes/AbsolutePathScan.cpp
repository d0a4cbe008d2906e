/*
 * Scans configuration text line by line and reports quoted values that are absolute paths outside
 * a given folder. scanTOML drives it: forEachKeyedLine picks the lines by key, quotedValues cuts
 * out their values, and outsideFolder judges each one. No state outlives a call.
 */
#include "Runtimes/AbsolutePathScan.h"

#include "Support/TextRules.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::AbsolutePathScan {

bool outsideFolder(QStringView path, const QString &folderRoot)
{
    if (!path.startsWith(u'/'))
        return false;
    // The folder's own path never ends in "/" (apart from the root), so "/w/" and "/w"
    // name the same folder.
    QStringView folder = folderRoot;
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    if (path == folder)
        return false;
    // After the trimming only the root "/" can still end in a slash, and adding another one in the
    // test below would never match.
    if (folder.endsWith(u'/'))
        return !path.startsWith(folder);
    // The character after the folder must be "/", otherwise a mere shared prefix would pass: with
    // folder "/w", "/w/a" is inside and "/work" is outside.
    return !(path.startsWith(folder) && path.size() > folder.size() && path[folder.size()] == u'/');
}

QStringList quotedValues(QStringView text)
{
    QStringList values;
    qsizetype index = 0;
    while (index < text.size()) {
        const QChar quote = text[index];
        if (quote != u'"' && quote != u'\'') {
            ++index;
            continue;
        }
        // Only the same kind of quote closes a value, so "it's" in double quotes comes out whole.
        const qsizetype close = text.indexOf(quote, index + 1);
        if (close < 0)
            break;
        values.append(text.sliced(index + 1, close - index - 1).toString());
        index = close + 1;
    }
    return values;
}

void forEachKeyedLine(QStringView text, std::initializer_list<QStringView> keys,
    const std::function<void(qint64 line, const QStringList &values)> &visit)
{
    bool inProjects = false;
    qint64 number = 0;
    qsizetype start = 0;
    // The test includes the end of the text, so text that ends in a line feed yields one last
    // empty line; the break on last ends the loop.
    while (start <= text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        const bool last = end < 0;
        if (last)
            end = text.size();
        QStringView raw = text.sliced(start, end - start);
        start = end + 1;
        ++number;
        if (raw.endsWith(u'\r'))
            raw.chop(1);

        const QStringView line = TextRules::trimmedBlanks(raw);
        if (line.startsWith(u'[')) {
            // Each new table header decides afresh, so a later table of another name ends the
            // skipping.
            inProjects = line.startsWith(u"[projects") || line.startsWith(u"[[projects");
        } else if (!inProjects) {
            const qsizetype equals = line.indexOf(u'=');
            if (equals >= 0) {
                const QString key = TextRules::trimmedBlanks(line.first(equals)).toString().toLower();
                for (const QStringView wanted : keys) {
                    if (key == wanted) {
                        visit(number, quotedValues(line.sliced(equals + 1)));
                        break;
                    }
                }
            }
        }
        if (last)
            break;
    }
}

QList<ImportFinding> scanTOML(QStringView text, const QString &file, const QString &folderRoot)
{
    QList<ImportFinding> findings;
    forEachKeyedLine(text, { u"command", u"cwd", u"args" }, [&](qint64 line, const QStringList &values) {
        for (const QString &value : values) {
            if (outsideFolder(value, folderRoot))
                findings.append(ImportFinding { file, line, value });
        }
    });
    return findings;
}

} // namespace quenby::AbsolutePathScan
