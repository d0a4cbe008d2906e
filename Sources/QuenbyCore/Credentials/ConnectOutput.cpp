#include "ConnectOutput.h"

#include <QDebug>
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
    static const QRegularExpression pattern(
        u"https://[A-Za-z0-9.\\-]+(/[^\\t\\n\\f\\r\\p{Z}\\x{07}\\x{1B}\"'<>]*)?"_s);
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
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_'
        || c == u'-';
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
    case 0x2029: return true;
    default: return false;
    }
}

bool isOutputMarker(QStringView character)
{
    return character.size() == 1
        && (character.front() == QChar(ConnectOutput::styleMarker)
            || character.front() == QChar(ConnectOutput::controlMarker));
}

// Reads one candidate that starts with the prefix, `from` being the first character after it;
// gives the whole token when the candidate stands as a finished one.
std::optional<QString> scanTokenCandidate(const QList<QStringView> &characters, qsizetype from)
{
    const qsizetype count = characters.size();
    QString token = ConnectOutput::tokenPrefix();
    qsizetype j = from;
    for (;;) {
        while (j < count && isTokenCharacter(characters[j])) {
            token += characters[j];
            ++j;
        }
        // The token may still be arriving.
        if (j == count)
            return std::nullopt;
        if (!isOutputMarker(characters[j]) && !isOutputLineBreak(characters[j]))
            return std::nullopt;
        qsizetype k = j;
        bool styled = false;
        while (k < count && isOutputMarker(characters[k])) {
            styled = styled || characters[k].front() == QChar(ConnectOutput::styleMarker);
            ++k;
        }
        // A colour reset ends a printed token; a cursor move alone may be the tool redrawing it.
        if (k == count || !isOutputLineBreak(characters[k]))
            return styled ? std::optional<QString>(token) : std::nullopt;

        // The terminal may have wrapped the token onto the next line.
        qsizetype m = k + 1;
        QString line;
        bool ended = false;
        bool onlyToken = true;
        for (; m < count; ++m) {
            if (isOutputLineBreak(characters[m])) {
                ended = true;
                break;
            }
            if (isOutputMarker(characters[m]))
                continue;
            onlyToken = onlyToken && isTokenCharacter(characters[m]);
            line += characters[m];
        }
        if (!ended || line.isEmpty() || !onlyToken)
            return token;
        token += line;
        j = m;
    }
}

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
    std::optional<QString> result;
    qsizetype i = 0;
    while (i + prefixLength <= characters.size()) {
        bool equal = true;
        for (qsizetype p = 0; p < prefixLength && equal; ++p)
            equal = characters[i + p].size() == 1 && characters[i + p].front() == prefix[p];
        if (!equal) {
            ++i;
            continue;
        }
        std::optional<QString> candidate = scanTokenCandidate(characters, i + prefixLength);
        if (candidate && candidate->size() >= prefixLength + 40)
            result = std::move(candidate);
        i += prefixLength;
    }
    return result;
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
