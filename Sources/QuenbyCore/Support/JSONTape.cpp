#include "JSONTape.h"

#include "Support/JSONValue.h"
#include "Support/HexDigit.h"

#include <QtEndian>

#include <array>

namespace quenby {
namespace {

constexpr int kTapeDepth = 64;
constexpr int kTapeMembers = 64;
constexpr qsizetype kTapeTextLimit = qsizetype(1) << 30;
// Whole numbers of at most this many digits stay below 2^53, exact as a double and as an integer.
constexpr int kTapeDigits = 15;

// What a byte inside a string asks of the reader.
enum TapeByte : quint8 { tapePlain, tapeQuote, tapeBackslash, tapeControl, tapeHigh };

constexpr std::array<quint8, 256> tapeBytes = [] {
    std::array<quint8, 256> table {};
    for (int b = 0; b < 256; ++b) {
        if (b < 0x20)
            table[b] = tapeControl;
        else if (b >= 0x80)
            table[b] = tapeHigh;
        else
            table[b] = tapePlain;
    }
    table['"'] = tapeQuote;
    table['\\'] = tapeBackslash;
    return table;
}();

// Noncharacters are left to Qt's reader, whose handling of them is its own affair.
constexpr bool tapeNoncharacter(char32_t c)
{
    return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

// The four hex digits at `p`, or -1; the caller has made sure they are there.
int tapeHex4(const uchar *p)
{
    int value = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = hexDigitValue(p[i]);
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

// The end of the run of plain string bytes (not a quote, backslash, control or non-ASCII byte)
// that starts at `at`, eight bytes at a step while eight are left.
inline qsizetype tapePlainRun(const uchar *bytes, qsizetype at, qsizetype size)
{
    constexpr quint64 ones = 0x0101010101010101u;
    constexpr quint64 highs = 0x8080808080808080u;
    while (at + 8 <= size) {
        const quint64 word = qFromLittleEndian<quint64>(bytes + at);
        // A byte's high bit marks it: zero after xor with a quote or a backslash, below 0x20, or
        // non-ASCII itself. Borrows only run upwards from a marked byte, so the lowest mark (the
        // first byte, read little-endian) is exact.
        const quint64 quote = word ^ (ones * '"');
        const quint64 backslash = word ^ (ones * '\\');
        const quint64 marks
            = (((quote - ones) & ~quote) | ((backslash - ones) & ~backslash) | (word - ones * 0x20) | word) & highs;
        if (marks != 0)
            return at + qCountTrailingZeroBits(marks) / 8;
        at += 8;
    }
    while (at < size && tapeBytes[bytes[at]] == tapePlain)
        ++at;
    return at;
}

} // namespace

inline void JSONTape::skipSpace(qsizetype &at) const
{
    // Lines written by programs mostly hold no white space at all.
    if (at < m_text.size() && uchar(m_text[at]) > ' ')
        return;
    while (at < m_text.size()) {
        const char c = m_text[at];
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t')
            return;
        ++at;
    }
}

bool JSONTape::read(QByteArrayView text)
{
    if (!m_nodes.isEmpty())
        m_nodes.clear();
    m_text = text;
    qsizetype at = 0;
    skipSpace(at);
    bool read = text.size() <= kTapeTextLimit && at < text.size() && text[at] == '{' && readValue(at, 0, Key { 0, 0 });
    if (read) {
        skipSpace(at);
        read = at == text.size();
    }
    if (!read)
        m_nodes.clear();
    return read;
}

JSONTape::Value JSONTape::root() const
{
    Q_ASSERT(!m_nodes.isEmpty());
    return Value(this, 0);
}

// Most strings are plain ASCII to the closing quote: that case stays inline, the rest goes on
// in readStringRest.
inline bool JSONTape::readString(qsizetype &at, quint32 &begin, quint32 &length, quint8 &flags) const
{
    const qsizetype size = m_text.size();
    const auto *bytes = reinterpret_cast<const uchar *>(m_text.data());
    begin = quint32(at + 1);
    qsizetype end = tapePlainRun(bytes, at + 1, size);
    if ((end >= size || bytes[end] != '"') && !readStringRest(end, flags))
        return false;
    length = quint32(end - begin);
    at = end + 1;
    return true;
}

bool JSONTape::readValue(qsizetype &at, int depth, Key key)
{
    if (at >= m_text.size())
        return false;
    const qsizetype index = m_nodes.size();
    // Stored in place, field by field, as readObject does.
    Node &made = m_nodes.emplace_back();
    made.begin = quint32(at);
    made.keyBegin = key.begin;
    made.keyLength = key.length;
    // Children append nodes of their own, so the node is only touched by index from here.
    bool read = false;
    Kind kind = Kind::Null;
    switch (m_text[at]) {
    case '{':
        kind = Kind::Object;
        read = depth < kTapeDepth && readObject(at, depth + 1, index);
        break;
    case '[':
        kind = Kind::Array;
        read = depth < kTapeDepth && readArray(at, depth + 1);
        break;
    case '"': {
        kind = Kind::String;
        quint32 begin = 0;
        quint32 length = 0;
        quint8 flags = 0;
        read = readString(at, begin, length, flags);
        m_nodes[index].begin = begin;
        m_nodes[index].length = length;
        m_nodes[index].flags = flags;
        break;
    }
    case 't':
        kind = Kind::True;
        read = readWord(at, "true");
        break;
    case 'f':
        kind = Kind::False;
        read = readWord(at, "false");
        break;
    case 'n':
        kind = Kind::Null;
        read = readWord(at, "null");
        break;
    default:
        kind = Kind::Number;
        read = readNumber(at);
        m_nodes[index].length = quint32(at - m_nodes[index].begin);
        break;
    }
    m_nodes[index].kind = kind;
    m_nodes[index].next = quint32(m_nodes.size());
    return read;
}

bool JSONTape::readObject(qsizetype &at, int depth, qsizetype index)
{
    ++at;
    skipSpace(at);
    if (at < m_text.size() && m_text[at] == '}') {
        ++at;
        return true;
    }
    for (int members = 1;; ++members) {
        if (members > kTapeMembers || at >= m_text.size() || m_text[at] != '"')
            return false;
        Key key { 0, 0 };
        quint8 keyFlags = 0;
        if (!readString(at, key.begin, key.length, keyFlags) || (keyFlags & escapedFlag))
            return false;
        skipSpace(at);
        if (at >= m_text.size() || m_text[at] != ':')
            return false;
        ++at;
        skipSpace(at);
        if (at < m_text.size() && m_text[at] == '"') {
            // Most members hold a string: no need to go through readValue's cases.
            quint32 begin = 0;
            quint32 length = 0;
            quint8 flags = 0;
            if (!readString(at, begin, length, flags))
                return false;
            // Each field is stored in place: a node put together on the stack and copied in as a
            // whole is read back wider than it was written, which stalls the copy.
            Node &node = m_nodes.emplace_back();
            node.begin = begin;
            node.length = length;
            node.next = quint32(m_nodes.size());
            node.keyBegin = key.begin;
            node.keyLength = key.length;
            node.kind = Kind::String;
            node.flags = flags;
        } else if (!readValue(at, depth, key)) {
            return false;
        }
        skipSpace(at);
        if (at >= m_text.size())
            return false;
        if (m_text[at] == '}') {
            ++at;
            return !keysRepeat(index);
        }
        if (m_text[at] != ',')
            return false;
        ++at;
        skipSpace(at);
    }
}

bool JSONTape::readArray(qsizetype &at, int depth)
{
    ++at;
    skipSpace(at);
    if (at < m_text.size() && m_text[at] == ']') {
        ++at;
        return true;
    }
    while (true) {
        if (!readValue(at, depth, Key { 0, 0 }))
            return false;
        skipSpace(at);
        if (at >= m_text.size())
            return false;
        if (m_text[at] == ']') {
            ++at;
            return true;
        }
        if (m_text[at] != ',')
            return false;
        ++at;
        skipSpace(at);
    }
}

bool JSONTape::keysRepeat(qsizetype index) const
{
    // Keys hold no escapes, so equal keys are equal bytes. Objects are small: pairs are cheaper
    // than a set.
    const char *text = m_text.data();
    const qsizetype end = m_nodes.size();
    for (qsizetype i = index + 1; i < end; i = m_nodes[i].next) {
        const Node &a = m_nodes[i];
        for (qsizetype j = a.next; j < end; j = m_nodes[j].next) {
            const Node &b = m_nodes[j];
            if (a.keyLength != b.keyLength)
                continue;
            quint32 k = 0;
            while (k < a.keyLength && text[a.keyBegin + k] == text[b.keyBegin + k])
                ++k;
            if (k == a.keyLength)
                return true;
        }
    }
    return false;
}

bool JSONTape::readStringRest(qsizetype &at, quint8 &flags) const
{
    const qsizetype size = m_text.size();
    const auto *bytes = reinterpret_cast<const uchar *>(m_text.data());
    while (at < size) {
        switch (tapeBytes[bytes[at]]) {
        case tapeQuote:
            return true;
        case tapeBackslash:
            flags |= escapedFlag;
            if (!readEscape(at))
                return false;
            break;
        case tapeHigh:
            flags |= nonASCIIFlag;
            if (!readUtf8(at))
                return false;
            break;
        default:
            return false;
        }
        at = tapePlainRun(bytes, at, size);
    }
    return false;
}

bool JSONTape::readEscape(qsizetype &at) const
{
    const qsizetype size = m_text.size();
    const auto *bytes = reinterpret_cast<const uchar *>(m_text.data());
    if (at + 1 >= size)
        return false;
    switch (bytes[at + 1]) {
    case '"':
    case '\\':
    case '/':
    case 'b':
    case 'f':
    case 'n':
    case 'r':
    case 't':
        at += 2;
        return true;
    case 'u':
        break;
    default:
        return false;
    }
    if (at + 6 > size)
        return false;
    const int unit = tapeHex4(bytes + at + 2);
    if (unit < 0 || (unit >= 0xDC00 && unit <= 0xDFFF))
        return false;
    at += 6;
    if (unit < 0xD800 || unit > 0xDBFF)
        return !tapeNoncharacter(char32_t(unit));
    if (at + 6 > size || bytes[at] != '\\' || bytes[at + 1] != 'u')
        return false;
    const int low = tapeHex4(bytes + at + 2);
    if (low < 0xDC00 || low > 0xDFFF)
        return false;
    at += 6;
    return !tapeNoncharacter(0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(low) - 0xDC00));
}

bool JSONTape::readUtf8(qsizetype &at) const
{
    // Well-formed sequences only: no overlong forms, no surrogates, nothing above U+10FFFF.
    const auto *bytes = reinterpret_cast<const uchar *>(m_text.data()) + at;
    const qsizetype left = m_text.size() - at;
    const uchar lead = bytes[0];
    int count = 0;
    char32_t c = 0;
    uchar low = 0x80;
    uchar high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        count = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        count = 3;
        c = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        count = 4;
        c = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return false;
    }
    if (left < count)
        return false;
    for (int i = 1; i < count; ++i) {
        const uchar b = bytes[i];
        if (b < (i == 1 ? low : 0x80) || b > (i == 1 ? high : 0xBF))
            return false;
        c = (c << 6) | (b & 0x3F);
    }
    if (tapeNoncharacter(c))
        return false;
    at += count;
    return true;
}

bool JSONTape::readNumber(qsizetype &at) const
{
    const qsizetype size = m_text.size();
    if (at < size && m_text[at] == '-')
        ++at;
    const qsizetype digits = at;
    while (at < size && m_text[at] >= '0' && m_text[at] <= '9')
        ++at;
    const qsizetype count = at - digits;
    if (count == 0 || count > kTapeDigits || (count > 1 && m_text[digits] == '0'))
        return false;
    // A fraction or an exponent is left to Qt's reader.
    return at >= size || (m_text[at] != '.' && m_text[at] != 'e' && m_text[at] != 'E');
}

bool JSONTape::readWord(qsizetype &at, QByteArrayView word) const
{
    if (!m_text.sliced(at).startsWith(word))
        return false;
    at += word.size();
    return true;
}

QString JSONTape::text(quint32 begin, quint32 length, quint8 flags) const
{
    const QByteArrayView bytes = m_text.sliced(begin, length);
    // QString::fromUtf8 takes a U+FEFF at the start for a byte-order mark and drops it, while
    // the text keeps it (JsonBytes), so such a string goes through the loop below.
    if (!(flags & escapedFlag)) {
        if (!(flags & nonASCIIFlag))
            return QString::fromLatin1(bytes);
        if (!bytes.startsWith("\xEF\xBB\xBF"))
            return QString::fromUtf8(bytes);
    }
    // Every escape and every UTF-8 sequence is at least as long in bytes as in UTF-16 units.
    QString out(length, Qt::Uninitialized);
    char16_t *write = reinterpret_cast<char16_t *>(out.data());
    const char16_t *const start = write;
    const auto *read = reinterpret_cast<const uchar *>(bytes.data());
    const auto *const end = read + length;
    while (read < end) {
        const uchar b = *read;
        if (b == '\\') {
            const uchar e = read[1];
            read += 2;
            switch (e) {
            case 'b':
                *write++ = u'\b';
                break;
            case 'f':
                *write++ = u'\f';
                break;
            case 'n':
                *write++ = u'\n';
                break;
            case 'r':
                *write++ = u'\r';
                break;
            case 't':
                *write++ = u'\t';
                break;
            case 'u':
                // A surrogate pair passes as its two units, which UTF-16 joins again.
                *write++ = char16_t(tapeHex4(read));
                read += 4;
                break;
            default:
                *write++ = char16_t(e);
                break;
            }
        } else if (b < 0x80) {
            *write++ = b;
            ++read;
        } else {
            const int count = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
            char32_t c = b & (count == 2 ? 0x1F : count == 3 ? 0x0F : 0x07);
            for (int i = 1; i < count; ++i)
                c = (c << 6) | (read[i] & 0x3F);
            read += count;
            if (c >= 0x10000) {
                *write++ = char16_t(0xD800 + ((c - 0x10000) >> 10));
                *write++ = char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
            } else {
                *write++ = char16_t(c);
            }
        }
    }
    out.truncate(write - start);
    return out;
}

std::optional<QString> JSONTape::Value::string() const
{
    const Node &n = node();
    if (n.kind != Kind::String)
        return std::nullopt;
    if (m_tape->m_words && n.flags == 0) {
        if (const QString *word = m_tape->m_words(m_tape->m_text.sliced(n.begin, n.length)))
            return *word;
    }
    return m_tape->text(n.begin, n.length, n.flags);
}

std::optional<qint64> JSONTape::Value::integer() const
{
    const Node &n = node();
    if (n.kind != Kind::Number)
        return std::nullopt;
    const QByteArrayView digits = m_tape->m_text.sliced(n.begin, n.length);
    const bool negative = digits.front() == '-';
    qint64 value = 0;
    for (const char c : digits.sliced(negative ? 1 : 0))
        value = value * 10 + (c - '0');
    return negative ? -value : value;
}

std::optional<bool> JSONTape::Value::boolean() const
{
    const Kind k = kind();
    if (k == Kind::True || k == Kind::False)
        return k == Kind::True;
    return std::nullopt;
}

JSONValue JSONTape::Value::toJSONValue() const
{
    const Node &n = node();
    switch (n.kind) {
    case Kind::Object: {
        JSONValue::Object object;
        for (qsizetype i = m_index + 1; i < n.next; i = m_tape->m_nodes[i].next) {
            const Node &child = m_tape->m_nodes[i];
            object.insert(m_tape->text(child.keyBegin, child.keyLength, nonASCIIFlag), Value(m_tape, i).toJSONValue());
        }
        return JSONValue(std::move(object));
    }
    case Kind::Array: {
        JSONValue::Array array;
        for (qsizetype i = m_index + 1; i < n.next; i = m_tape->m_nodes[i].next)
            array.append(Value(m_tape, i).toJSONValue());
        return JSONValue(std::move(array));
    }
    case Kind::String:
        return JSONValue(m_tape->text(n.begin, n.length, n.flags));
    case Kind::Number:
        return JSONValue(*integer());
    case Kind::True:
        return JSONValue(true);
    case Kind::False:
        return JSONValue(false);
    case Kind::Null:
        break;
    }
    return JSONValue();
}

} // namespace quenby
