#include "ConnectOutput.h"

#include <QDebug>
#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr char16_t outputEscape = u'\x1B';
constexpr char16_t outputBell = u'\x07';

// The sign-in address as the tools print it. White space is spelled out as the characters
// that ICU's \s stands for, since PCRE's \s differs from it outside ASCII.
const QRegularExpression &signInAddressPattern()
{
    static const QRegularExpression pattern(u"https://[A-Za-z0-9.\\-]+(/[^\\t\\n\\f\\r\\p{Z}\\x{07}\\x{1B}\"'<>]*)?"_s);
    return pattern;
}

// The user-perceived characters of a text, as views into it.
QList<QStringView> outputCharacters(const QString &text)
{
    QList<QStringView> characters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        characters.append(QStringView(text).sliced(start, end - start));
        start = end;
    }
    return characters;
}

bool isTokenCharacter(QStringView character)
{
    if (character.size() != 1)
        return false;
    const char16_t c = character.front().unicode();
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-';
}

bool isOutputLineBreak(QStringView character)
{
    if (character.isEmpty())
        return false;
    switch (character.front().unicode()) {
    case 0x000A:
    case 0x000B:
    case 0x000C:
    case 0x000D:
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

bool isOutputMarker(QStringView character)
{
    return character.size() == 1
        && (character.front() == QChar(ConnectOutput::styleMarker)
            || character.front() == QChar(ConnectOutput::controlMarker));
}

// The candidates that start with the prefix, read in one pass over the output. A candidate is
// the prefix, the run of token characters after it and the lines the terminal wrapped it onto.
// Where it ends depends only on where that run ends, and a wrapped line's reading only on the
// line break before it, so each run, marker run and line is read once however many prefixes
// share it: output of nothing but prefixes costs one pass, not one pass per prefix.
class OutputTokenCandidates
{
public:
    // How a candidate whose run ends at a given place finishes.
    struct Ending
    {
        // The line break its wrapped lines follow; none when it ends on its own line.
        std::optional<qsizetype> lineBreak;
        // The characters those lines add.
        qsizetype wrappedLength = 0;
    };

    explicit OutputTokenCandidates(const QList<QStringView> &characters)
        : m_characters(characters)
    { }

    // Where the run of token characters from `from` ends. Called with `from` never decreasing.
    qsizetype runEnd(qsizetype from)
    {
        if (from < m_runFrom || from > m_runEnd) {
            m_runFrom = from;
            m_runEnd = from;
            while (m_runEnd < m_characters.size() && isTokenCharacter(m_characters[m_runEnd]))
                ++m_runEnd;
        }
        return m_runEnd;
    }

    // How a candidate whose run ends at `end` finishes; nothing when it does not stand as a
    // finished one. Called with `end` never decreasing.
    std::optional<Ending> ending(qsizetype end)
    {
        if (end != m_endingAt) {
            m_endingAt = end;
            m_ending = readEnding(end);
        }
        return m_ending;
    }

    // The characters the lines wrapped after `lineBreak` add, markers left out.
    QString wrappedText(qsizetype lineBreak) const
    {
        QString text;
        for (qsizetype at = lineBreak;;) {
            const WrappedLine line = wrappedLine(at);
            if (!line.joins)
                return text;
            for (qsizetype p = at + 1; p < line.end; ++p) {
                if (!isOutputMarker(m_characters[p]))
                    text += m_characters[p];
            }
            at = line.end;
        }
    }

private:
    struct WrappedLine
    {
        // The line break that ends the line, or the end of the output.
        qsizetype end = 0;
        // Its characters other than markers.
        qsizetype length = 0;
        // Ended, not empty and nothing but token characters: the token goes on in it.
        bool joins = false;
    };

    std::optional<Ending> readEnding(qsizetype end)
    {
        const qsizetype count = m_characters.size();
        // The token may still be arriving.
        if (end == count)
            return std::nullopt;
        if (!isOutputMarker(m_characters[end]) && !isOutputLineBreak(m_characters[end]))
            return std::nullopt;
        qsizetype k = end;
        bool styled = false;
        while (k < count && isOutputMarker(m_characters[k])) {
            styled = styled || m_characters[k].front() == QChar(ConnectOutput::styleMarker);
            ++k;
        }
        // A colour reset ends a printed token; a cursor move alone may be the tool redrawing it.
        if (k == count || !isOutputLineBreak(m_characters[k]))
            return styled ? std::optional<Ending>(Ending {}) : std::nullopt;
        // The terminal may have wrapped the token onto the next lines.
        return Ending { k, wrappedLength(k) };
    }

    WrappedLine wrappedLine(qsizetype lineBreak) const
    {
        const qsizetype count = m_characters.size();
        WrappedLine line;
        bool onlyToken = true;
        bool ended = false;
        for (line.end = lineBreak + 1; line.end < count; ++line.end) {
            const QStringView character = m_characters[line.end];
            if (isOutputLineBreak(character)) {
                ended = true;
                break;
            }
            if (isOutputMarker(character))
                continue;
            onlyToken = onlyToken && isTokenCharacter(character);
            ++line.length;
        }
        line.joins = ended && line.length > 0 && onlyToken;
        return line;
    }

    // Follows the wrapped lines from `lineBreak` until one does not join or one already
    // measured, then notes the length from every line break on the way.
    qsizetype wrappedLength(qsizetype lineBreak)
    {
        QList<std::pair<qsizetype, qsizetype>> joined;
        qsizetype total = 0;
        for (qsizetype at = lineBreak;;) {
            if (const auto known = m_wrappedLengths.constFind(at); known != m_wrappedLengths.cend()) {
                total = *known;
                break;
            }
            const WrappedLine line = wrappedLine(at);
            if (!line.joins) {
                m_wrappedLengths.insert(at, 0);
                break;
            }
            joined.append({ at, line.length });
            at = line.end;
        }
        for (auto it = joined.crbegin(); it != joined.crend(); ++it) {
            total += it->second;
            m_wrappedLengths.insert(it->first, total);
        }
        return total;
    }

    const QList<QStringView> &m_characters;
    qsizetype m_runFrom = -1;
    qsizetype m_runEnd = -1;
    qsizetype m_endingAt = -1;
    std::optional<Ending> m_ending;
    QHash<qsizetype, qsizetype> m_wrappedLengths;
};

} // namespace

void ConnectOutput::append(const QByteArray &bytes)
{
    m_raw.append(bytes);
    if (m_raw.size() > boundBytes)
        m_raw = m_raw.right(keptBytes);
}

QString ConnectOutput::marked() const
{
    return plain(QString::fromUtf8(m_raw));
}

QString ConnectOutput::text() const
{
    QString visible = marked();
    visible.remove(QChar(styleMarker));
    visible.remove(QChar(controlMarker));
    return visible;
}

std::optional<QUrl> ConnectOutput::url() const
{
    const QString visible = text();
    QList<QString> found;
    QRegularExpressionMatchIterator matches = signInAddressPattern().globalMatch(visible);
    while (matches.hasNext())
        found.append(matches.next().captured(0));
    for (auto it = found.crbegin(); it != found.crend(); ++it) {
        const QUrl address(*it, QUrl::StrictMode);
        if (address.isValid() && !address.host().isEmpty() && isPageHost(address.host()))
            return address;
    }
    return std::nullopt;
}

bool ConnectOutput::asksForCode() const
{
    return text().contains(u"Paste code here"_s);
}

std::optional<QString> ConnectOutput::claudeToken() const
{
    const QString text = marked();
    const QList<QStringView> characters = outputCharacters(text);
    const QString prefix = tokenPrefix();
    const qsizetype prefixLength = prefix.size();
    if (characters.size() < prefixLength)
        return std::nullopt;
    // Only the last long enough candidate is made into text; the others are only measured.
    struct Found
    {
        qsizetype from = 0;
        qsizetype runEnd = 0;
        OutputTokenCandidates::Ending ending;
    };
    std::optional<Found> last;
    OutputTokenCandidates candidates(characters);
    qsizetype i = 0;
    while (i + prefixLength <= characters.size()) {
        bool equal = true;
        for (qsizetype p = 0; p < prefixLength && equal; ++p)
            equal = characters[i + p].size() == 1 && characters[i + p].front() == prefix[p];
        if (!equal) {
            ++i;
            continue;
        }
        const qsizetype from = i + prefixLength;
        const qsizetype runEnd = candidates.runEnd(from);
        const std::optional<OutputTokenCandidates::Ending> ending = candidates.ending(runEnd);
        if (ending && runEnd - from + ending->wrappedLength >= 40)
            last = Found { from, runEnd, *ending };
        i += prefixLength;
    }
    if (!last)
        return std::nullopt;
    QString token = prefix;
    for (qsizetype p = last->from; p < last->runEnd; ++p)
        token += characters[p];
    if (last->ending.lineBreak)
        token += candidates.wrappedText(*last->ending.lineBreak);
    return token;
}

bool ConnectOutput::tokenComplete() const
{
    return claudeToken().has_value() && text().contains(u"Store this token"_s);
}

QString ConnectOutput::plain(QStringView text)
{
    QString result;
    result.reserve(text.size());
    const qsizetype count = text.size();
    qsizetype i = 0;
    while (i < count) {
        const QChar c = text[i];
        if (c != QChar(outputEscape)) {
            result.append(c);
            ++i;
            continue;
        }
        if (i + 1 == count)
            break;
        const QChar next = text[i + 1];
        if (next == u']') {
            // An operating-system command (a title, a hyperlink's target): nothing of it shows.
            qsizetype j = i + 2;
            for (; j < count; ++j) {
                if (text[j] == QChar(outputBell))
                    break;
                if (text[j] == u'\\' && text[j - 1] == QChar(outputEscape))
                    break;
            }
            i = j + 1;
        } else if (next == u'[') {
            qsizetype j = i + 2;
            while (j < count && !(text[j].unicode() >= 0x40 && text[j].unicode() <= 0x7E))
                ++j;
            if (j == count)
                break;
            result.append(QChar(text[j] == u'm' ? styleMarker : controlMarker));
            i = j + 1;
        } else {
            i += 2;
        }
    }
    return result;
}

const QStringList &ConnectOutput::pageHosts()
{
    static const QStringList hosts { u"claude.ai"_s, u"claude.com"_s, u"console.anthropic.com"_s,
        u"platform.claude.com"_s, u"auth.openai.com"_s };
    return hosts;
}

bool ConnectOutput::isPageHost(QStringView host)
{
    const QString lower = host.toString().toLower();
    for (const QString &entry : pageHosts()) {
        if (lower == entry || lower.endsWith(u'.' + entry))
            return true;
    }
    return false;
}

QString ConnectOutput::tokenPrefix()
{
    return u"sk-ant-oat01-"_s;
}

QString ConnectOutput::description() const
{
    return u"ConnectOutput("_s + QString::number(m_raw.size()) + u" bytes)"_s;
}

QDebug operator<<(QDebug debug, const ConnectOutput &output)
{
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << output.description();
    return debug;
}

} // namespace quenby
