#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <optional>

namespace quenby {

class JSONValue;

// One JSON object read in a single pass into a flat list of its values, for readers that pick a
// few members out of very many small documents (the lines of a conversation), where building a
// tree of containers for each document would cost most of the time.
//
// It reads only a strict part of JSON, one whose every text JSONValue::fromJSON (Qt's reader)
// takes the same way, value for value. Any other text is not read, and the caller hands it to
// JSONValue::fromJSON, which has the last word on it, valid or not.
// - Read: one object at the top, with the four JSON white-space bytes around tokens; strings of
//   well-formed UTF-8 and the standard escapes, a \u escape of a surrogate only as part of a
//   pair; whole numbers of at most 15 digits (exact in a double too); true, false and null;
//   arrays and objects nested at most 64 deep, objects of at most 64 members.
// - Not read: a byte-order mark, any other value at the top, anything after the object; numbers
//   with a fraction or an exponent and longer ones; raw control characters, noncharacters and
//   unpaired surrogates in strings; a key with an escape; a key that appears twice in one
//   object; text beyond 1 GiB.
//
// The tape holds a view of the text, which must outlive it; values are views into the tape.
class JSONTape
{
    struct Node;

public:
    enum class Kind : quint8 { Object, Array, String, Number, True, False, Null };

    class Value
    {
    public:
        [[nodiscard]] Kind kind() const { return node().kind; }
        // The member of an object under a key of ASCII characters; nothing for a missing key or
        // another kind.
        [[nodiscard]] std::optional<Value> member(QStringView key) const
        {
            const Node &object = node();
            if (object.kind != Kind::Object)
                return std::nullopt;
            const char *text = m_tape->m_text.data();
            for (qsizetype i = m_index + 1; i < object.next; i = m_tape->m_nodes[i].next) {
                const Node &child = m_tape->m_nodes[i];
                if (child.keyLength == quint32(key.size()) && sameKey(text + child.keyBegin, key))
                    return Value(m_tape, i);
            }
            return std::nullopt;
        }
        // A string's text.
        [[nodiscard]] std::optional<QString> string() const;
        // A string's UTF-8 bytes when it holds no escape, for readers that keep one copy of
        // words they know; nothing for another kind or a string with an escape.
        [[nodiscard]] std::optional<QByteArrayView> plainString() const
        {
            const Node &n = node();
            if (n.kind != Kind::String || (n.flags & escapedFlag))
                return std::nullopt;
            return m_tape->m_text.sliced(n.begin, n.length);
        }
        [[nodiscard]] std::optional<qint64> integer() const;
        [[nodiscard]] std::optional<bool> boolean() const;
        // The value as the tree that JSONValue::fromJSON builds of the same text.
        [[nodiscard]] JSONValue toJSONValue() const;

        class Elements;
        // The elements of an array, or the values of an object's members, in the order of the
        // text; none for a scalar.
        [[nodiscard]] Elements elements() const;

    private:
        friend class JSONTape;
        Value(const JSONTape *tape, qsizetype index)
            : m_tape(tape)
            , m_index(index)
        { }
        [[nodiscard]] const Node &node() const { return m_tape->m_nodes[m_index]; }
        // The bytes are those of the ASCII `key`; a byte above ASCII never equals one of its
        // characters.
        static bool sameKey(const char *bytes, QStringView key)
        {
            const char16_t *characters = key.utf16();
            for (qsizetype k = 0; k < key.size(); ++k) {
                if (char16_t(uchar(bytes[k])) != characters[k])
                    return false;
            }
            return true;
        }

        const JSONTape *m_tape;
        qsizetype m_index;
    };

    // The kept copy of a word the bytes spell, or null: a reader whose documents repeat a few
    // words over and over hands the tape its table, and a plain string of such a word then
    // reads as that copy instead of a text of its own.
    using Words = const QString *(*)(QByteArrayView bytes);

    explicit JSONTape(Words words = nullptr)
        : m_words(words)
    { }

    // Reads `text`; false, with nothing on the tape, when the text lies outside the part read.
    [[nodiscard]] bool read(QByteArrayView text);
    // The object at the top; only after a read that succeeded.
    [[nodiscard]] Value root() const;

private:
    static constexpr quint8 escapedFlag = 1;
    static constexpr quint8 nonASCIIFlag = 2;

    // Plain data, so that the array moves it as bytes; every field is set where it is made.
    struct Node
    {
        // The value's first byte; for a string, the first byte after its opening quote.
        quint32 begin;
        // The bytes of a scalar, for a string those between its quotes; 0 for a container.
        quint32 length;
        // The index of the node after this value and everything inside it.
        quint32 next;
        // For a member of an object: its key's bytes between the quotes.
        quint32 keyBegin;
        quint32 keyLength;
        Kind kind;
        // Of a string: escapedFlag, nonASCIIFlag.
        quint8 flags;
    };

    struct Key
    {
        quint32 begin;
        quint32 length;
    };

    [[nodiscard]] bool readValue(qsizetype &at, int depth, Key key);
    [[nodiscard]] bool readObject(qsizetype &at, int depth, qsizetype index);
    [[nodiscard]] bool readArray(qsizetype &at, int depth);
    [[nodiscard]] bool readString(qsizetype &at, quint32 &begin, quint32 &length, quint8 &flags) const;
    [[nodiscard]] bool readStringRest(qsizetype &at, quint8 &flags) const;
    [[nodiscard]] bool readEscape(qsizetype &at) const;
    [[nodiscard]] bool readUtf8(qsizetype &at) const;
    [[nodiscard]] bool readNumber(qsizetype &at) const;
    [[nodiscard]] bool readWord(qsizetype &at, QByteArrayView word) const;
    [[nodiscard]] bool keysRepeat(qsizetype index) const;
    void skipSpace(qsizetype &at) const;
    [[nodiscard]] QString text(quint32 begin, quint32 length, quint8 flags) const;

    QByteArrayView m_text;
    Words m_words;
    // Lines of the conversation fit without a heap block.
    QVarLengthArray<Node, 64> m_nodes;
};

class JSONTape::Value::Elements
{
public:
    class Iterator
    {
    public:
        [[nodiscard]] Value operator*() const { return Value(m_tape, m_index); }
        Iterator &operator++()
        {
            m_index = m_tape->m_nodes[m_index].next;
            return *this;
        }
        [[nodiscard]] bool operator==(const Iterator &other) const { return m_index == other.m_index; }

    private:
        friend class Elements;
        Iterator(const JSONTape *tape, qsizetype index)
            : m_tape(tape)
            , m_index(index)
        { }
        const JSONTape *m_tape;
        qsizetype m_index;
    };

    [[nodiscard]] Iterator begin() const { return Iterator(m_tape, m_first); }
    [[nodiscard]] Iterator end() const { return Iterator(m_tape, m_end); }

private:
    friend class Value;
    Elements(const JSONTape *tape, qsizetype first, qsizetype end)
        : m_tape(tape)
        , m_first(first)
        , m_end(end)
    { }
    const JSONTape *m_tape;
    qsizetype m_first;
    qsizetype m_end;
};

inline JSONTape::Value::Elements JSONTape::Value::elements() const
{
    // A scalar's next node is the one after it, so its range is empty.
    return Elements(m_tape, m_index + 1, node().next);
}

} // namespace quenby
