/*
 * Reads a terminal's output stream byte by byte and picks out the few sequences the terminal acts
 * on itself, without altering the bytes. scan() runs a state machine whose state and collected
 * command live in members, so a sequence may be split between calls at any byte. A finished CSI
 * goes to finishCsi(), which only tracks bracketed paste; a finished OSC goes to finishOsc(),
 * which may append an event. Events come out in stream order, each with the offset just past its
 * terminator.
 */
#include "TerminalOscScanner.h"

#include <QHostInfo>
#include <QUrl>

#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr char kEscape = 0x1b;
constexpr char kBell = 0x07;
constexpr char kCancel = 0x18;
constexpr char kSubstitute = 0x1a;
// Bounds what is collected of a CSI whose final byte is slow to come; bytes past it are not kept,
// but the sequence still ends at its final byte.
constexpr qsizetype kLongestCsi = 64;

// A directory is taken only from this computer: a program on another machine (over ssh)
// reports a path that means nothing here.
std::optional<QString> localDirectory(const QByteArray &address)
{
    const QUrl url(QString::fromUtf8(address), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"file"_s || url.path().isEmpty())
        return std::nullopt;
    // An empty host counts as this computer, as do localhost and the machine's own name in either
    // case. The path comes back percent-decoded, so %20 becomes a space.
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(u"localhost"_s, Qt::CaseInsensitive) != 0
        && host.compare(QHostInfo::localHostName(), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return url.path();
}

} // namespace

QList<TerminalOscEvent> TerminalOscScanner::scan(QByteArrayView bytes)
{
    QList<TerminalOscEvent> events;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (m_state == State::ground) {
            // Most output is text: straight to the next escape.
            const void *found = std::memchr(bytes.data() + i, kEscape, size_t(bytes.size() - i));
            if (!found)
                break;
            i = static_cast<const char *>(found) - bytes.data();
            // The escape byte itself is consumed here; the loop's increment moves on to the byte
            // that tells which kind of sequence it is.
            m_state = State::escape;
            continue;
        }
        const char c = bytes[i];
        switch (m_state) {
        case State::ground:
            break;
        case State::escape:
            // Each sequence passes through this state, so clearing here is enough to keep an
            // abandoned command's bytes out of the next one.
            m_command.clear();
            m_overflow = false;
            if (c == ']')
                m_state = State::osc;
            else if (c == '[')
                m_state = State::csi;
            else if (c == kEscape)
                m_state = State::escape;
            else {
                // RIS, the full reset, ends bracketed paste with everything else.
                if (c == 'c')
                    m_bracketedPaste = false;
                m_state = State::ground;
            }
            break;
        case State::csi:
            // An escape inside a CSI drops it and begins a new sequence; cancel and substitute
            // drop it and return to text.
            if (c == kEscape)
                m_state = State::escape;
            else if (c == kCancel || c == kSubstitute)
                m_state = State::ground;
            else if (c >= 0x40 && c <= 0x7e) {
                finishCsi(c);
                m_state = State::ground;
            } else if (m_command.size() < kLongestCsi)
                m_command.append(c);
            break;
        case State::osc:
            if (c == kBell) {
                // The offset is i + 1, counted from the start of this call's bytes, even when the
                // command began in an earlier call.
                finishOsc(i + 1, events);
                m_state = State::ground;
            } else if (c == kEscape)
                m_state = State::oscEscape;
            else if (c == kCancel || c == kSubstitute)
                m_state = State::ground;
            else if (m_command.size() < maximumCommand)
                m_command.append(c);
            else
                m_overflow = true;
            break;
        // The string terminator is two bytes, escape and backslash, and they may arrive in
        // separate calls, hence a state of its own.
        case State::oscEscape:
            if (c == '\\') {
                finishOsc(i + 1, events);
                m_state = State::ground;
            } else {
                // Any other escape abandons the command and starts a sequence of its own.
                m_state = State::escape;
                // Steps back so that the loop reads this byte again as the one after an escape.
                // For a "[" here, the next pass enters the CSI state. At i = 0 the index is
                // briefly -1, and the increment brings it back to 0.
                --i;
            }
            break;
        }
    }
    return events;
}

// Handles private modes being set (h) or reset (l). One sequence can carry several: "?1049;2004h"
// splits into 1049 and 2004, and the second turns bracketed paste on.
void TerminalOscScanner::finishCsi(char final)
{
    if ((final != 'h' && final != 'l') || !m_command.startsWith('?'))
        return;
    for (const QByteArray &parameter : m_command.sliced(1).split(';')) {
        if (parameter == "2004")
            m_bracketedPaste = final == 'h';
    }
}

void TerminalOscScanner::finishOsc(qsizetype end, QList<TerminalOscEvent> &events)
{
    // A command longer than the limit is dropped whole, since a cut address or clipboard text
    // would be a wrong one.
    if (m_overflow)
        return;
    const qsizetype separator = m_command.indexOf(';');
    if (separator < 0)
        return;
    // Only the first semicolon divides number from rest. "8;id=a;X" gives "8" and "id=a;X", from
    // which the link branch takes "X"; "8;;" leaves an empty address and so ends the link.
    const QByteArray number = m_command.first(separator);
    const QByteArray rest = m_command.sliced(separator + 1);
    if (number == "7") {
        if (const std::optional<QString> directory = localDirectory(rest))
            events.append({ TerminalOscEvent::Kind::directory, *directory, end });
    } else if (number == "8") {
        // "8;parameters;address"; the parameters (an id) change nothing here.
        const qsizetype addressStart = rest.indexOf(';');
        if (addressStart < 0)
            return;
        const QByteArray address = rest.sliced(addressStart + 1);
        if (address.isEmpty())
            events.append({ TerminalOscEvent::Kind::linkEnd, {}, end });
        else
            events.append({ TerminalOscEvent::Kind::linkStart, QString::fromUtf8(address), end });
    } else if (number == "52") {
        // "52;selections;data": the selections (clipboard, primary...) all mean the one clipboard.
        const qsizetype dataStart = rest.indexOf(';');
        if (dataStart < 0)
            return;
        const QByteArray data = rest.sliced(dataStart + 1);
        if (data == "?") {
            events.append({ TerminalOscEvent::Kind::clipboardRead, {}, end });
            return;
        }
        // Decoding is strict: one invalid character fails the whole text, and no event is made.
        // "aGk=" gives "hi".
        const auto decoded = QByteArray::fromBase64Encoding(data, QByteArray::AbortOnBase64DecodingErrors);
        // An empty text would only clear the clipboard: nothing a program needs to ask for.
        if (decoded && !decoded.decoded.isEmpty())
            events.append({ TerminalOscEvent::Kind::clipboardWrite, QString::fromUtf8(decoded.decoded), end });
    }
}

} // namespace quenby
