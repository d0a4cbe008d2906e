#include "TerminalStreamFilter.h"

#include <QHostInfo>
#include <QUrl>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr unsigned char kEscape = 0x1b;
constexpr unsigned char kBell = 0x07;
constexpr unsigned char kCancel = 0x18;
constexpr unsigned char kSubstitute = 0x1a;
constexpr unsigned char kDelete = 0x7f;
constexpr char kReplacement[] = "\xEF\xBF\xBD";
// A settings query is a few bytes ("$q" and the setting's name).
constexpr qsizetype kLongestQuery = 64;

// The end of the run of plain ASCII from `i`: no escape and nothing past 0x7f. Eight bytes a
// step, as most output is plain text.
qsizetype asciiRunEnd(const char *data, qsizetype i, qsizetype size)
{
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    constexpr std::uint64_t escapes = 0x1b1b1b1b1b1b1b1bULL;
    while (i + 8 <= size) {
        std::uint64_t word;
        std::memcpy(&word, data + i, 8);
        const std::uint64_t x = word ^ escapes;
        if (((word & highs) | ((x - ones) & ~x & highs)) != 0)
            break;
        i += 8;
    }
    while (i < size) {
        const auto c = static_cast<unsigned char>(data[i]);
        if (c >= 0x80 || c == kEscape)
            break;
        ++i;
    }
    return i;
}

// A directory is taken only from this computer: a program on another machine (over ssh)
// reports a path that means nothing here.
std::optional<QString> localDirectory(const QByteArray &address)
{
    const QUrl url(QString::fromUtf8(address), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"file"_s || url.path().isEmpty())
        return std::nullopt;
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(u"localhost"_s, Qt::CaseInsensitive) != 0
        && host.compare(QHostInfo::localHostName(), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return url.path();
}

bool isControl(unsigned char c)
{
    return c < 0x20;
}

// A string's body as valid UTF-8 without encoded C1 controls: what is not is U+FFFD.
QByteArray validText(QByteArrayView body)
{
    const bool plain
        = std::all_of(body.begin(), body.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (plain)
        return body.toByteArray();
    QString text = QString::fromUtf8(body);
    for (QChar &c : text) {
        if (c.unicode() >= 0x80 && c.unicode() <= 0x9f)
            c = QChar::ReplacementCharacter;
    }
    return text.toUtf8();
}

} // namespace

void TerminalStreamFilter::filter(QByteArrayView bytes, QByteArray &output, QList<Mark> &marks)
{
    m_characterSetsInCall = m_characterSets;
    qsizetype i = 0;
    const qsizetype size = bytes.size();
    while (i < size) {
        if (m_state == State::ground) {
            text(bytes, i, output, marks);
            continue;
        }
        const auto c = static_cast<unsigned char>(bytes[i]);
        bool consumed = true;
        switch (m_state) {
        case State::ground:
            break;
        case State::escape:
        case State::escapeIntermediate:
            escape(c, output, marks);
            break;
        case State::csi:
        case State::csiIgnore:
            if (m_state == State::csi && m_intermediates.isEmpty()) {
                const qsizetype end = parameters(bytes.data(), i, size);
                if (end > i) {
                    i = end;
                    continue;
                }
            }
            csi(c, output, marks);
            break;
        case State::osc:
        case State::dcs:
        case State::ignoredString: {
            // A string's body: straight to the next control byte.
            qsizetype end = i;
            while (end < size && !isControl(static_cast<unsigned char>(bytes[end])))
                ++end;
            if (end > i) {
                const qsizetype limit = m_state == State::osc ? maximumCommand
                    : m_state == State::dcs                   ? kLongestQuery
                                                              : 0;
                const qsizetype room = std::max<qsizetype>(limit - m_command.size(), 0);
                m_command.append(bytes.sliced(i, std::min(room, end - i)));
                if (end - i > room && m_state != State::ignoredString)
                    m_overflow = true;
                i = end;
                continue;
            }
            string(c, output, marks);
            break;
        }
        case State::stringEscape:
            if (c == '\\') {
                finishString(output, marks);
                m_state = State::ground;
            } else {
                // Any other escape abandons the string and starts a sequence of its own.
                m_state = State::escape;
                startSequence();
                consumed = false;
            }
            break;
        }
        if (consumed)
            ++i;
    }
}

void TerminalStreamFilter::text(QByteArrayView bytes, qsizetype &i, QByteArray &output, QList<Mark> &marks)
{
    const char *data = bytes.data();
    const qsizetype size = bytes.size();
    while (i < size) {
        if (m_utf8Have == 0) {
            const qsizetype end = asciiRunEnd(data, i, size);
            if (end > i) {
                ascii(data + i, end - i, output, marks);
                i = end;
                continue;
            }
        }
        const auto c = static_cast<unsigned char>(data[i]);
        if (c == kEscape) {
            abandonCharacter(output);
            m_state = State::escape;
            startSequence();
            ++i;
            return;
        }
        if (c < 0x80) {
            // Only a character left unfinished gets here: the byte that ends it is read again
            // as the ASCII it is, so a printable one continues the run of text it starts.
            abandonCharacter(output);
            continue;
        }
        utf8Byte(c, output);
        ++i;
    }
}

// ASCII without escapes: controls and runs of printable characters, the long runs marked.
void TerminalStreamFilter::ascii(const char *data, qsizetype size, QByteArray &output, QList<Mark> &marks)
{
    qsizetype i = 0;
    while (i < size) {
        qsizetype end = i;
        while (end < size && static_cast<unsigned char>(data[end]) >= 0x20 && data[end] != kDelete)
            ++end;
        if (end - i >= shortestPlainText && !m_fancy && !m_insert)
            marks.append({ output.size(), PlainText { end - i } });
        output.append(data + i, end - i);
        if (end > i)
            m_endsInText = true;
        if (end < size)
            control(static_cast<unsigned char>(data[end]), output);
        i = end + 1;
    }
}

void TerminalStreamFilter::control(unsigned char c, QByteArray &output)
{
    // Shift Out draws from the second character set.
    if (c == 0x0e) {
        m_fancy = true;
        chooseCharacterSet();
    }
    output.append(char(c));
    m_endsInText = false;
}

void TerminalStreamFilter::utf8Byte(unsigned char c, QByteArray &output)
{
    if (m_utf8Have == 0) {
        if (c >= 0xc2 && c <= 0xdf)
            m_utf8Need = 2;
        else if (c >= 0xe0 && c <= 0xef)
            m_utf8Need = 3;
        else if (c >= 0xf0 && c <= 0xf4)
            m_utf8Need = 4;
        else {
            // A byte that starts no character: a stray continuation, an overlong start, a
            // raw C1 control.
            output.append(kReplacement);
            m_endsInText = true;
            return;
        }
        m_utf8[0] = c;
        m_utf8Have = 1;
        return;
    }
    // The second byte's range rules out overlong forms, surrogates and values past U+10FFFF.
    unsigned char lowest = 0x80;
    unsigned char highest = 0xbf;
    if (m_utf8Have == 1) {
        switch (m_utf8[0]) {
        case 0xe0:
            lowest = 0xa0;
            break;
        case 0xed:
            highest = 0x9f;
            break;
        case 0xf0:
            lowest = 0x90;
            break;
        case 0xf4:
            highest = 0x8f;
            break;
        default:
            break;
        }
    }
    if (c < lowest || c > highest) {
        abandonCharacter(output);
        utf8Byte(c, output);
        return;
    }
    m_utf8[m_utf8Have++] = c;
    if (m_utf8Have < m_utf8Need)
        return;
    m_utf8Have = 0;
    m_endsInText = true;
    // U+0080 to U+009F are C1 controls; the emulator would act on them (and move the cursor
    // off the screen).
    if (m_utf8Need == 2 && m_utf8[0] == 0xc2 && m_utf8[1] <= 0x9f) {
        output.append(kReplacement);
        return;
    }
    output.append(reinterpret_cast<const char *>(m_utf8), m_utf8Need);
}

void TerminalStreamFilter::abandonCharacter(QByteArray &output)
{
    if (m_utf8Have == 0)
        return;
    m_utf8Have = 0;
    output.append(kReplacement);
    m_endsInText = true;
}

void TerminalStreamFilter::startSequence()
{
    m_markers.clear();
    m_intermediates.clear();
    m_parameterCount = 0;
    m_tooMany = false;
}

bool TerminalStreamFilter::interrupts(unsigned char c, QByteArray &output)
{
    if (c == kEscape) {
        m_state = State::escape;
        startSequence();
        return true;
    }
    if (c == kCancel || c == kSubstitute) {
        m_state = State::ground;
        return true;
    }
    if (isControl(c)) {
        // Controls inside a sequence take effect at once, as in every terminal.
        control(c, output);
        return true;
    }
    if (c == kDelete)
        return true;
    if (c >= 0x80) {
        // Not part of any sequence: the sequence is abandoned and the byte read as text.
        m_state = State::ground;
        utf8Byte(c, output);
        return true;
    }
    return false;
}

void TerminalStreamFilter::escape(unsigned char c, QByteArray &output, QList<Mark> &marks)
{
    if (interrupts(c, output))
        return;
    if (c >= 0x20 && c <= 0x2f) {
        if (m_markers.size() < mostMarkers)
            m_markers.append(char(c));
        else
            m_tooMany = true;
        m_state = State::escapeIntermediate;
        return;
    }
    if (m_state == State::escape) {
        switch (c) {
        case '[':
            startSequence();
            m_state = State::csi;
            return;
        case ']':
        case 'P':
        case 'X':
        case '^':
        case '_':
            m_command.clear();
            m_overflow = false;
            m_state = c == ']' ? State::osc : c == 'P' ? State::dcs : State::ignoredString;
            return;
        case '\\':
            // A string terminator with no string.
            m_state = State::ground;
            return;
        default:
            break;
        }
    }
    // With middle bytes, only the families the emulator knows (character sets, line sizes and
    // alignment, the C1 transmission forms) go on: it reads some others, such as ESC SP P, as
    // the start of a string, and would then swallow the text after them.
    static constexpr char kKnownMiddles[] = "()*+-./#% ";
    const bool known = m_markers.isEmpty() || std::strchr(kKnownMiddles, m_markers.front()) != nullptr;
    if (!m_tooMany && known && !(m_markers.size() > 0 && std::strchr("P[]X^_\\", char(c)) != nullptr)) {
        // The emulator draws the screen test's letters a cell at a time, the whole screen for
        // each: a read of them held the window for seconds on a large screen.
        if (m_markers == "#" && c == '8') {
            marks.append({ output.size(), Alignment { m_protected } });
            m_endsInText = false;
            m_state = State::ground;
            return;
        }
        output.append(char(kEscape));
        output.append(m_markers);
        output.append(char(c));
        m_endsInText = false;
        finishEscape(c, output, marks);
    }
    m_state = State::ground;
}

void TerminalStreamFilter::finishEscape(unsigned char final, QByteArray &output, QList<Mark> &marks)
{
    if (m_markers.isEmpty()) {
        if (final == 'c') {
            // RIS, the full reset, ends bracketed paste with everything else. The emulator's own
            // reset leaves the screen in reverse video (DECSCNM): that ends here too.
            output.append("\x1b[?5l");
            m_bracketedPaste = false;
            m_fancy = false;
            m_insert = false;
            m_margins = false;
            m_protected = false;
            // The bytes before the reset in this call were still read through the sets chosen.
            m_characterSets = false;
        } else if (final == '8') {
            marks.append({ output.size(), CursorRestored {} });
        } else if (final == 'N' || final == 'O' || final == 'n' || final == 'o' || final == '~' || final == '}'
            || final == '|') {
            // Single and locking shifts to other character sets.
            m_fancy = true;
            chooseCharacterSet();
        }
        return;
    }
    const char first = m_markers.front();
    // Designations, of any set to any of the four, and choices of another coding system.
    if (std::strchr("()*+-./%", first) != nullptr)
        chooseCharacterSet();
    // A character set other than ASCII designated as the one drawn from (the others are drawn
    // from only after a shift, which counts itself), or a line of double width or height.
    if ((first == '(' && !(m_markers.size() == 1 && final == 'B')) || first == '$')
        m_fancy = true;
    if (first == '#' && final >= '3' && final <= '6')
        m_fancy = true;
}

void TerminalStreamFilter::chooseCharacterSet()
{
    m_characterSets = true;
    m_characterSetsInCall = true;
}

// A digit or a separator (";" or ":") of a sequence's parameters.
void TerminalStreamFilter::parameterByte(unsigned char c)
{
    if (m_parameterCount == 0)
        m_parameters[m_parameterCount++] = {};
    if (c >= '0' && c <= '9') {
        Parameter &parameter = m_parameters[m_parameterCount - 1];
        parameter.value = std::min(std::max(parameter.value, 0) * 10 + (c - '0'), largestParameter);
    } else if (m_parameterCount == mostParameters) {
        m_tooMany = true;
    } else {
        m_parameters[m_parameterCount++] = { -1, char(c) };
    }
}

// Digits and separators, most of a sequence's bytes, read in one loop; answers where they end.
qsizetype TerminalStreamFilter::parameters(const char *data, qsizetype i, qsizetype size)
{
    for (; i < size; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        if ((c < '0' || c > '9') && c != ';' && c != ':')
            break;
        parameterByte(c);
    }
    return i;
}

void TerminalStreamFilter::csi(unsigned char c, QByteArray &output, QList<Mark> &marks)
{
    if (c >= 0x40 && c <= 0x7e) {
        if (m_state == State::csi)
            finishCsi(c, output, marks);
        m_state = State::ground;
        return;
    }
    if (interrupts(c, output) || m_state == State::csiIgnore)
        return;
    if ((c >= '0' && c <= '9') || c == ';' || c == ':') {
        if (!m_intermediates.isEmpty())
            m_state = State::csiIgnore;
        else
            parameterByte(c);
        return;
    }
    if (c >= 0x3c && c <= 0x3f) {
        // Private markers come first or not at all.
        if (m_parameterCount > 0 || !m_intermediates.isEmpty()) {
            m_state = State::csiIgnore;
            return;
        }
        if (m_markers.size() < mostMarkers)
            m_markers.append(char(c));
        else
            m_tooMany = true;
        return;
    }
    // 0x20 to 0x2f.
    if (m_intermediates.size() < mostMarkers)
        m_intermediates.append(char(c));
    else
        m_tooMany = true;
}

void TerminalStreamFilter::finishCsi(unsigned char final, QByteArray &output, QList<Mark> &marks)
{
    if (m_tooMany)
        return;
    if (final == 'b' && m_markers.isEmpty() && m_intermediates.isEmpty()) {
        const int count = m_parameterCount > 0 && m_parameters[0].value > 0 ? m_parameters[0].value : 1;
        marks.append({ output.size(), Repeat { count } });
        return;
    }
    const auto hasParameter = [this](int value) {
        for (int index = 0; index < m_parameterCount; ++index) {
            if (m_parameters[index].value == value)
                return true;
        }
        return false;
    };
    bool restores = false;
    if ((final == 'h' || final == 'l') && m_markers == "?" && m_intermediates.isEmpty()) {
        if (hasParameter(2004)) {
            m_bracketedPaste = final == 'h';
            m_bracketedPasteTurnedOn += final == 'h' ? 1 : 0;
        }
        // Left and right margins, and origin mode, in which the emulator reads every cursor
        // move inside the margins: a run of plain text drawn here ends with one.
        if (final == 'h' && (hasParameter(69) || hasParameter(6)))
            m_fancy = true;
        restores = hasParameter(1048) || hasParameter(1049);
    }
    if (final == 'u' && m_markers.isEmpty() && m_intermediates.isEmpty())
        restores = true;
    if (final == 'r' && m_markers.isEmpty() && m_intermediates.isEmpty())
        m_margins = m_parameterCount > 0;
    if ((final == 'h' || final == 'l') && m_markers.isEmpty() && m_intermediates.isEmpty() && hasParameter(4))
        m_insert = final == 'h';
    // DECSCA, protected characters, as the emulator reads its first parameter (any other
    // value changes nothing); DECSTR, the soft reset, ends insert mode.
    if (final == 'q' && m_intermediates == "\"" && m_markers.isEmpty()) {
        m_fancy = true;
        const int first = m_parameterCount > 0 ? m_parameters[0].value : -1;
        if (first == 1)
            m_protected = true;
        else if (first <= 0 || first == 2)
            m_protected = false;
    }
    const bool softReset = final == 'p' && m_intermediates == "!" && m_markers.isEmpty();
    if (softReset)
        m_insert = false;
    // Written in one piece: at most ESC [, the markers, sixteen parameters of five digits with
    // their separators, the intermediates and the final byte.
    char sequence[2 + mostMarkers + mostParameters * 6 + mostMarkers + 1];
    char *end = sequence;
    *end++ = char(kEscape);
    *end++ = '[';
    end = std::copy(m_markers.cbegin(), m_markers.cend(), end);
    for (int index = 0; index < m_parameterCount; ++index) {
        const Parameter &parameter = m_parameters[index];
        if (index > 0)
            *end++ = parameter.separator;
        if (parameter.value >= 0) {
            char digits[5];
            int count = 0;
            int value = parameter.value;
            do {
                digits[count++] = char('0' + value % 10);
                value /= 10;
            } while (value > 0);
            while (count > 0)
                *end++ = digits[--count];
        }
    }
    end = std::copy(m_intermediates.cbegin(), m_intermediates.cend(), end);
    *end++ = char(final);
    output.append(sequence, end - sequence);
    // The emulator's soft reset keeps insert mode, where the reset ends it (and the runs of
    // plain text drawn beside the emulator take it as ended): it is ended here in so many words.
    if (softReset)
        output.append("\x1b[4l");
    m_endsInText = false;
    if (restores)
        marks.append({ output.size(), CursorRestored {} });
}

void TerminalStreamFilter::string(unsigned char c, QByteArray &output, QList<Mark> &marks)
{
    if (c == kBell && m_state == State::osc) {
        finishString(output, marks);
        m_state = State::ground;
        return;
    }
    if (c == kEscape) {
        m_stringState = m_state;
        m_state = State::stringEscape;
        return;
    }
    if (c == kCancel || c == kSubstitute) {
        m_state = State::ground;
        return;
    }
    // Other controls inside a string mean nothing.
}

void TerminalStreamFilter::finishString(QByteArray &output, QList<Mark> &marks)
{
    const State state = m_state == State::stringEscape ? m_stringState : m_state;
    if (state == State::osc && !m_overflow) {
        finishOsc(output, marks);
    } else if (state == State::dcs && m_command.startsWith("$q")) {
        // The settings the emulator reports soundly; any other is answered by the terminal.
        static constexpr const char *kAnswered[] = { "$qm", "$qr", "$qs", "$q q", "$q\"q" };
        const bool answered = !m_overflow
            && std::any_of(
                std::begin(kAnswered), std::end(kAnswered), [this](const char *query) { return m_command == query; });
        if (!answered) {
            marks.append({ output.size(), UnknownQuery {} });
            return;
        }
        output.append("\x1bP");
        output.append(m_command);
        output.append("\x1b\\");
        m_endsInText = false;
    }
}

void TerminalStreamFilter::finishOsc(QByteArray &output, QList<Mark> &marks)
{
    const qsizetype separator = m_command.indexOf(';');
    if (separator < 0)
        return;
    const QByteArrayView number = QByteArrayView(m_command).first(separator);
    const QByteArray rest = m_command.sliced(separator + 1);
    const qsizetype at = output.size();
    if (number == "0" || number == "1" || number == "2") {
        // Titles: the emulator's own.
        const QByteArray title = validText(rest);
        if (separator + 1 + title.size() <= longestPassedString) {
            output.append("\x1b]");
            output.append(number);
            output.append(';');
            output.append(title);
            output.append(char(kBell));
            m_endsInText = false;
        }
    } else if (number == "7") {
        if (const std::optional<QString> directory = localDirectory(rest))
            marks.append({ at, TerminalOscEvent { TerminalOscEvent::Kind::directory, *directory } });
    } else if (number == "8") {
        // "8;parameters;address"; the parameters (an id) change nothing here.
        const qsizetype addressStart = rest.indexOf(';');
        if (addressStart < 0)
            return;
        const QByteArray address = rest.sliced(addressStart + 1);
        // An address too long to keep ends the link before it rather than join it.
        if (address.isEmpty() || address.size() > longestLink)
            marks.append({ at, TerminalOscEvent { TerminalOscEvent::Kind::linkEnd, {} } });
        else
            marks.append({ at, TerminalOscEvent { TerminalOscEvent::Kind::linkStart, QString::fromUtf8(address) } });
    } else if (number == "52") {
        // "52;selections;data": the selections (clipboard, primary...) all mean the one clipboard.
        const qsizetype dataStart = rest.indexOf(';');
        if (dataStart < 0)
            return;
        const QByteArray data = rest.sliced(dataStart + 1);
        if (data == "?") {
            marks.append({ at, TerminalOscEvent { TerminalOscEvent::Kind::clipboardRead, {} } });
            return;
        }
        const auto decoded = QByteArray::fromBase64Encoding(data, QByteArray::AbortOnBase64DecodingErrors);
        // An empty text would only clear the clipboard: nothing a program needs to ask for.
        if (decoded && !decoded.decoded.isEmpty())
            marks.append({ at,
                TerminalOscEvent { TerminalOscEvent::Kind::clipboardWrite, QString::fromUtf8(decoded.decoded) } });
    }
}

} // namespace quenby
