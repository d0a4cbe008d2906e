#include "ConversationWire.h"

#include "Conversation/OrderedJSONWriter.h"
#include "Pods/CloudTimestamp.h"
#include "Support/DecodingError.h"
#include "Support/JSONTape.h"
#include "Support/JSONValue.h"
#include "Support/JsonMembers.h"
#include "Support/LenientArray.h"
#include "Support/Overloaded.h"
#include "Support/TextRules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace quenby::ConversationWire {
namespace {

// One element of a "models" list: "id" is required text; "name" and "description" may be
// missing or null, but any other kind makes the element unreadable.
struct RawModel
{
    QString id;
    std::optional<QString> name;
    std::optional<QString> description;

    static std::optional<RawModel> fromJSON(const std::optional<JSONValue> &json) { return of(json); }
    static std::optional<RawModel> fromTape(const std::optional<JSONTape::Value> &json) { return of(json); }

private:
    template<typename JSON> static std::optional<RawModel> of(const std::optional<JSON> &json)
    {
        if (!json || !isObject(*json))
            return std::nullopt;
        std::optional<QString> id = stringMember(*json, u"id"_s);
        if (!id)
            return std::nullopt;
        RawModel model { std::move(*id), {}, {} };
        for (auto [key, field] :
            { std::pair { u"name"_s, &model.name }, std::pair { u"description"_s, &model.description } }) {
            const std::optional<JSON> value = json->member(key);
            if (!value || isNull(*value))
                continue;
            *field = value->string();
            if (!*field)
                return std::nullopt;
        }
        return model;
    }
    static bool isNull(const JSONValue &value) { return value.isNull(); }
    static bool isNull(const JSONTape::Value &value) { return value.kind() == JSONTape::Kind::Null; }
};

// The two readers of one JSON object that the line decoding below runs over. Both answer alike:
// a member missing or of another kind reads as nothing, and no kind is converted into another.

// Over the tree that Qt's reader builds of the whole line.
class DocumentObject
{
public:
    explicit DocumentObject(JSONValue value)
        : m_value(std::move(value))
    { }

    [[nodiscard]] std::optional<QString> text(const QString &key) const { return stringMember(m_value, key); }
    [[nodiscard]] std::optional<qint64> integer(const QString &key) const
    {
        const std::optional<JSONValue> value = m_value.member(key);
        return value ? value->integer() : std::nullopt;
    }
    [[nodiscard]] std::optional<double> number(const QString &key) const
    {
        const std::optional<JSONValue> value = m_value.member(key);
        return value ? value->number() : std::nullopt;
    }
    [[nodiscard]] std::optional<bool> boolean(const QString &key) const { return booleanMember(m_value, key); }
    [[nodiscard]] bool contains(const QString &key) const { return m_value.member(key).has_value(); }
    [[nodiscard]] std::optional<DocumentObject> object(const QString &key) const
    {
        std::optional<JSONValue> value = m_value.member(key);
        if (!value || value->kind() != JSONValue::Kind::Object)
            return std::nullopt;
        return DocumentObject(std::move(*value));
    }
    // The record or the list of records the member holds, read from its part of the tree.
    template<typename T> [[nodiscard]] std::optional<T> record(const QString &key) const
    {
        return T::fromJSON(m_value.member(key));
    }
    template<typename T> [[nodiscard]] QList<T> list(const QString &key) const
    {
        return lenientArray<T>(m_value, key);
    }

private:
    JSONValue m_value;
};

// The words lines carry over and over (types, kinds, states), kept once: a line that holds one
// of them as a plain string shares this copy instead of allocating its own, in the line and in
// every item the model keeps of it.
class WireWords
{
public:
    WireWords()
    {
        for (const QString &word : { u"state"_s, u"event"_s, u"delta"_s, u"progress"_s, u"refused"_s, u"models"_s,
                 u"usage"_s, u"task"_s, u"user"_s, u"message"_s, u"thought"_s, u"tool"_s, u"tool.update"_s, u"plan"_s,
                 u"approval"_s, u"answered"_s, u"turn"_s, u"cleared"_s, u"held"_s, u"notice"_s, u"started"_s,
                 u"ended"_s, u"running"_s, u"completed"_s, u"done"_s, u"failed"_s, u"pending"_s, u"in_progress"_s,
                 u"chat"_s, u"terminal"_s, u"idle"_s, u"read"_s, u"edit"_s, u"execute"_s, u"search"_s, u"other"_s }) {
            const QByteArray latin1 = word.toLatin1();
            std::size_t slot = slotOf(latin1);
            while (m_slots[slot].size != 0)
                slot = (slot + 1) % m_slots.size();
            Slot &kept = m_slots[slot];
            std::copy(latin1.begin(), latin1.end(), kept.bytes.begin());
            kept.size = quint8(latin1.size());
            kept.word = word;
        }
    }

    // The kept copy of the word the bytes spell, if they spell one.
    [[nodiscard]] const QString *find(QByteArrayView bytes) const
    {
        if (bytes.size() < 2 || bytes.size() > longest)
            return nullptr;
        for (std::size_t slot = slotOf(bytes); m_slots[slot].size != 0; slot = (slot + 1) % m_slots.size()) {
            const Slot &kept = m_slots[slot];
            if (kept.size == bytes.size() && sameBytes(kept.bytes.data(), bytes.data(), bytes.size()))
                return &kept.word;
        }
        return nullptr;
    }

private:
    static constexpr qsizetype longest = 11;

    template<typename Unit> static Unit load(const char *bytes)
    {
        Unit unit;
        std::memcpy(&unit, bytes, sizeof unit);
        return unit;
    }

    // Two loads from each end, overlapping in the middle, cover every size from 2 to 16 bytes
    // without a loop or a call.
    static bool sameBytes(const char *a, const char *b, qsizetype size)
    {
        if (size >= 8)
            return load<quint64>(a) == load<quint64>(b) && load<quint64>(a + size - 8) == load<quint64>(b + size - 8);
        if (size >= 4)
            return load<quint32>(a) == load<quint32>(b) && load<quint32>(a + size - 4) == load<quint32>(b + size - 4);
        return load<quint16>(a) == load<quint16>(b) && load<quint16>(a + size - 2) == load<quint16>(b + size - 2);
    }

    // A word with its bytes beside it, compared as bytes; an empty slot has no size.
    struct Slot
    {
        std::array<char, longest> bytes {};
        quint8 size = 0;
        QString word;
    };

    // Length, first, second and last byte spread the words over the slots; half stay empty.
    static std::size_t slotOf(QByteArrayView bytes)
    {
        const quint32 key = quint32(bytes.size()) | quint32(uchar(bytes[0])) << 8 | quint32(uchar(bytes[1])) << 16
            | quint32(uchar(bytes.back())) << 24;
        return (key * 0x9E3779B1u) >> 25;
    }

    std::array<Slot, 128> m_slots;
};

const QString *wireWord(QByteArrayView bytes)
{
    static const WireWords words;
    return words.find(bytes);
}

// Over the tape that the scanning reader made of the line.
class ScannedObject
{
public:
    explicit ScannedObject(JSONTape::Value value)
        : m_value(value)
    { }

    // The tape shares the kept copy of a word the text spells.
    [[nodiscard]] std::optional<QString> text(const QString &key) const { return stringMember(m_value, key); }
    [[nodiscard]] std::optional<qint64> integer(const QString &key) const
    {
        const std::optional<JSONTape::Value> value = m_value.member(key);
        return value ? value->integer() : std::nullopt;
    }
    // Numbers on a tape are whole and exact as a double.
    [[nodiscard]] std::optional<double> number(const QString &key) const
    {
        const std::optional<qint64> whole = integer(key);
        return whole ? std::optional<double>(double(*whole)) : std::nullopt;
    }
    [[nodiscard]] std::optional<bool> boolean(const QString &key) const
    {
        const std::optional<JSONTape::Value> value = m_value.member(key);
        return value ? value->boolean() : std::nullopt;
    }
    [[nodiscard]] bool contains(const QString &key) const { return m_value.member(key).has_value(); }
    [[nodiscard]] std::optional<ScannedObject> object(const QString &key) const
    {
        const std::optional<JSONTape::Value> value = m_value.member(key);
        if (!value || value->kind() != JSONTape::Kind::Object)
            return std::nullopt;
        return ScannedObject(*value);
    }
    // The record or the list of records the member holds, read straight from the tape: no tree
    // is built for a payload.
    template<typename T> [[nodiscard]] std::optional<T> record(const QString &key) const
    {
        return T::fromTape(m_value.member(key));
    }
    template<typename T> [[nodiscard]] QList<T> list(const QString &key) const
    {
        return lenientArray<T>(m_value, key);
    }

private:
    JSONTape::Value m_value;
};

// Whether the text is the word: the sizes first, then the characters in one comparison of a
// length the compiler knows, so the chains of words below cost little per line.
template<std::size_t N> bool isWord(const QString &text, const char16_t (&word)[N])
{
    constexpr qsizetype size = N - 1;
    return text.size() == size && std::memcmp(text.constData(), word, size * sizeof(char16_t)) == 0;
}

template<std::size_t N> bool isWord(const std::optional<QString> &text, const char16_t (&word)[N])
{
    return text && isWord(*text, word);
}

template<typename Object> std::optional<ConversationEvent> eventOf(const Object &raw)
{
    const std::optional<qint64> n = raw.integer(u"n"_s);
    const std::optional<QString> kind = raw.text(u"kind"_s);
    if (!n || !kind)
        return std::nullopt;
    const auto text = [&](const QString &key) { return raw.text(key); };
    // Read only by the kinds that carry one.
    const auto plain = [&] { return text(u"text"_s).value_or(QString()); };

    ConversationEvent event { *n, ConversationEvent::Unknown { *kind } };
    auto &payload = event.payload;
    if (isWord(*kind, u"user")) {
        if (const std::optional<DeliveredSender> from = raw.template record<DeliveredSender>(u"from"_s))
            payload = ConversationEvent::Delivered { DeliveredTurn::of(plain(), *from, text(u"task"_s)) };
        else
            payload = ConversationEvent::User { plain() };
    } else if (isWord(*kind, u"message")) {
        payload = ConversationEvent::Message { plain() };
    } else if (isWord(*kind, u"thought")) {
        payload = ConversationEvent::Thought { plain() };
    } else if (isWord(*kind, u"tool")) {
        const std::optional<QString> title = text(u"title"_s);
        payload = ConversationEvent::Tool {
            text(u"id"_s).value_or(QString()),
            text(u"tool"_s).value_or(u"other"_s),
            title.value_or(u"Used a tool"_s),
            text(u"status"_s).value_or(u"running"_s),
            text(u"summary"_s).value_or(title.value_or(u"Used a tool"_s)),
            text(u"detail"_s),
        };
    } else if (isWord(*kind, u"tool.update")) {
        payload = ConversationEvent::ToolUpdate {
            text(u"id"_s).value_or(QString()),
            text(u"status"_s),
            text(u"title"_s),
            text(u"summary"_s),
            text(u"detail"_s),
        };
    } else if (isWord(*kind, u"plan")) {
        payload = ConversationEvent::Plan { raw.template list<ConversationPlanEntry>(u"entries"_s) };
    } else if (isWord(*kind, u"approval")) {
        if (std::optional<ConversationApproval> approval = raw.template record<ConversationApproval>(u"approval"_s))
            payload = ConversationEvent::Approval { std::move(*approval) };
    } else if (isWord(*kind, u"answered")) {
        payload
            = ConversationEvent::Answered { text(u"id"_s).value_or(QString()), text(u"option"_s).value_or(QString()) };
    } else if (isWord(*kind, u"turn")) {
        payload = ConversationEvent::Turn {
            isWord(text(u"state"_s), u"started"),
            text(u"reason"_s),
            CloudTimestamp::parse(text(u"at"_s)),
        };
    } else if (isWord(*kind, u"cleared")) {
        payload = ConversationEvent::Cleared { raw.boolean(u"fresh"_s).value_or(false) };
    } else if (isWord(*kind, u"held")) {
        payload = ConversationEvent::Held { text(u"by"_s).value_or(u"chat"_s) };
    } else if (isWord(*kind, u"notice")) {
        const std::optional<QString> code = text(u"code"_s);
        if (isWord(code, u"runtime_not_signed_in"))
            payload = ConversationEvent::NotSignedIn { text(u"runtime"_s), plain() };
        else
            payload = ConversationEvent::Notice { code.value_or(QString()), plain() };
    }
    return event;
}

template<typename Object> std::optional<ConversationLine> modelsLine(const Object &line)
{
    ConversationRunningModel model;
    model.id = line.text(u"current"_s);
    if (model.id && line.contains(u"models"_s)) {
        for (const RawModel &raw : line.template list<RawModel>(u"models"_s)) {
            if (raw.id == *model.id) {
                model.name = raw.name;
                model.description = raw.description;
                break;
            }
        }
    }
    return ConversationLine { ConversationLine::Models { model } };
}

template<typename Object> std::optional<ConversationLine> usageLine(const Object &line)
{
    const std::optional<Object> context = line.object(u"context"_s);
    if (!context)
        return std::nullopt;
    const std::optional<double> used = context->number(u"used"_s);
    const std::optional<double> size = context->number(u"size"_s);
    if (!used || !size || !std::isfinite(*used) || !std::isfinite(*size) || *used < 0 || *size <= 0)
        return std::nullopt;
    // The cap keeps both far inside 64 bits before the fraction is dropped.
    constexpr double cap = 1e12;
    return ConversationLine { ConversationLine::Usage { ConversationContext {
        static_cast<qint64>(std::trunc(std::min(*used, cap))),
        static_cast<qint64>(std::trunc(std::min(*size, cap))),
    } } };
}

template<typename Object> std::optional<ConversationLine> taskLine(const Object &line)
{
    if (!line.contains(u"task"_s))
        return std::nullopt;
    const std::optional<Object> member = line.object(u"task"_s);
    const std::optional<QString> name = member ? member->text(u"name"_s) : std::nullopt;
    const std::optional<QString> summary = member ? member->text(u"summary"_s) : std::nullopt;
    if (!name || !summary)
        return ConversationLine { ConversationLine::Task {} };
    const QString trimmedName = name->trimmed();
    if (trimmedName.isEmpty())
        return ConversationLine { ConversationLine::Task {} };
    return ConversationLine { ConversationLine::Task { ConversationTask {
        TextRules::firstCharacters(trimmedName, 80),
        TextRules::firstCharacters(summary->trimmed(), 200),
    } } };
}

template<typename Object> std::optional<ConversationLine> lineOf(const Object &line)
{
    const std::optional<QString> type = line.text(u"type"_s);
    if (!type)
        return std::nullopt;
    const auto text = [&](const QString &key) { return line.text(key); };
    // The types are told apart by their whole text, so their order here is free: the lines a
    // replay carries by the thousand come first.
    if (isWord(*type, u"delta")) {
        std::optional<QString> kind = text(u"kind"_s);
        if (!kind)
            return std::nullopt;
        return ConversationLine { ConversationLine::Delta { std::move(*kind), text(u"text"_s).value_or(QString()) } };
    }
    if (isWord(*type, u"event")) {
        const std::optional<Object> raw = line.object(u"event"_s);
        std::optional<ConversationEvent> event = raw ? eventOf(*raw) : std::nullopt;
        if (!event)
            return std::nullopt;
        return ConversationLine { std::move(*event) };
    }
    if (isWord(*type, u"state")) {
        std::optional<ConversationState> state = line.template record<ConversationState>(u"state"_s);
        if (!state)
            return std::nullopt;
        return ConversationLine { std::move(*state) };
    }
    if (isWord(*type, u"refused")) {
        const std::optional<QString> code = text(u"code"_s);
        if (!code)
            return std::nullopt;
        return ConversationLine { ConversationRefusal {
            *code, text(u"reason"_s), text(u"credential"_s), text(u"where"_s) } };
    }
    if (isWord(*type, u"progress")) {
        return ConversationLine { ConversationLine::Progress {
            text(u"message"_s).value_or(QString()), text(u"thought"_s).value_or(QString()) } };
    }
    if (isWord(*type, u"models"))
        return modelsLine(line);
    if (isWord(*type, u"usage"))
        return usageLine(line);
    if (isWord(*type, u"task"))
        return taskLine(line);
    return std::nullopt;
}

} // namespace

std::optional<ConversationLine> decode(const QByteArray &data)
{
    // decodeScanned's work, with the line made in place of the result.
    JSONTape tape(wireWord);
    if (tape.read(data))
        return lineOf(ScannedObject(tape.root()));
    return decodeDocument(data);
}

std::optional<ConversationLine> decodeDocument(const QByteArray &data)
{
    JSONValue line;
    try {
        line = JSONValue::fromJSON(data);
    } catch (const DecodingError &) {
        return std::nullopt;
    }
    if (line.kind() != JSONValue::Kind::Object)
        return std::nullopt;
    return lineOf(DocumentObject(std::move(line)));
}

std::optional<std::optional<ConversationLine>> decodeScanned(QByteArrayView data)
{
    JSONTape tape(wireWord);
    if (!tape.read(data))
        return std::nullopt;
    return lineOf(ScannedObject(tape.root()));
}

QByteArray encode(const ConversationOutgoing &message)
{
    return std::visit(
        Overloaded {
            [](const ConversationOutgoing::Hello &hello) {
                return OrderedJSONWriter()
                    .string("type", u"hello"_s)
                    .integer("protocol", 1)
                    .integer("since", hello.since)
                    .finish();
            },
            [](const ConversationOutgoing::Prompt &prompt) {
                return OrderedJSONWriter().string("type", u"prompt"_s).string("text", prompt.text).finish();
            },
            [](const ConversationOutgoing::Steer &steer) {
                return OrderedJSONWriter().string("type", u"steer"_s).string("text", steer.text).finish();
            },
            [](const ConversationOutgoing::Answer &answer) {
                return OrderedJSONWriter()
                    .string("type", u"answer"_s)
                    .string("approval", answer.approval)
                    .string("option", answer.option)
                    .finish();
            },
            [](const ConversationOutgoing::Hold &hold) {
                return OrderedJSONWriter().string("type", u"hold"_s).string("to", hold.to).finish();
            },
            [](const ConversationOutgoing::Cancel &) {
                return OrderedJSONWriter().string("type", u"cancel"_s).finish();
            },
        },
        message.payload);
}

} // namespace quenby::ConversationWire
