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

    static std::optional<RawModel> fromJSON(const std::optional<JSONValue> &json)
    {
        if (!json || !json->object())
            return std::nullopt;
        std::optional<QString> id = stringMember(*json, u"id"_s);
        if (!id)
            return std::nullopt;
        RawModel model { *id, {}, {} };
        for (auto [key, field] :
            { std::pair { u"name"_s, &model.name }, std::pair { u"description"_s, &model.description } }) {
            const std::optional<JSONValue> value = json->member(key);
            if (!value || value->isNull())
                continue;
            *field = value->string();
            if (!*field)
                return std::nullopt;
        }
        return model;
    }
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
    [[nodiscard]] std::optional<JSONValue> json(const QString &key) const { return m_value.member(key); }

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
            while (!m_slots[slot].isNull())
                slot = (slot + 1) % m_slots.size();
            m_slots[slot] = word;
        }
    }

    // The kept copy of the word the bytes spell, if they spell one.
    [[nodiscard]] const QString *find(QByteArrayView bytes) const
    {
        if (bytes.size() < 2 || bytes.size() > 11)
            return nullptr;
        for (std::size_t slot = slotOf(bytes); !m_slots[slot].isNull(); slot = (slot + 1) % m_slots.size()) {
            const QString &word = m_slots[slot];
            if (word.size() == bytes.size() && sameWord(word, bytes))
                return &word;
        }
        return nullptr;
    }

private:
    static bool sameWord(const QString &word, QByteArrayView bytes)
    {
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            if (word.at(i).unicode() != char16_t(uchar(bytes[i])))
                return false;
        }
        return true;
    }

    // Length, first, second and last byte spread the words over the slots; half stay empty.
    static std::size_t slotOf(QByteArrayView bytes)
    {
        const quint32 key = quint32(bytes.size()) | quint32(uchar(bytes[0])) << 8 | quint32(uchar(bytes[1])) << 16
            | quint32(uchar(bytes.back())) << 24;
        return (key * 0x9E3779B1u) >> 25;
    }

    std::array<QString, 128> m_slots;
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

    [[nodiscard]] std::optional<QString> text(const QString &key) const
    {
        const std::optional<JSONTape::Value> value = m_value.member(key);
        if (!value)
            return std::nullopt;
        if (const std::optional<QByteArrayView> plain = value->plainString()) {
            if (const QString *word = wireWord(*plain))
                return *word;
        }
        return value->string();
    }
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
    [[nodiscard]] std::optional<JSONValue> json(const QString &key) const
    {
        const std::optional<JSONTape::Value> value = m_value.member(key);
        return value ? std::optional<JSONValue>(value->toJSONValue()) : std::nullopt;
    }

private:
    JSONTape::Value m_value;
};

template<typename Object> std::optional<ConversationEvent> eventOf(const Object &raw)
{
    const std::optional<qint64> n = raw.integer(u"n"_s);
    const std::optional<QString> kind = raw.text(u"kind"_s);
    if (!n || !kind)
        return std::nullopt;
    const auto text = [&](const QString &key) { return raw.text(key); };
    const QString plain = text(u"text"_s).value_or(QString());

    ConversationEvent event { *n, ConversationEvent::Unknown { *kind } };
    auto &payload = event.payload;
    if (*kind == u"user"_s) {
        if (const std::optional<DeliveredSender> from = DeliveredSender::fromJSON(raw.json(u"from"_s)))
            payload = ConversationEvent::Delivered { DeliveredTurn::of(plain, *from, text(u"task"_s)) };
        else
            payload = ConversationEvent::User { plain };
    } else if (*kind == u"message"_s) {
        payload = ConversationEvent::Message { plain };
    } else if (*kind == u"thought"_s) {
        payload = ConversationEvent::Thought { plain };
    } else if (*kind == u"tool"_s) {
        const std::optional<QString> title = text(u"title"_s);
        payload = ConversationEvent::Tool {
            text(u"id"_s).value_or(QString()),
            text(u"tool"_s).value_or(u"other"_s),
            title.value_or(u"Used a tool"_s),
            text(u"status"_s).value_or(u"running"_s),
            text(u"summary"_s).value_or(title.value_or(u"Used a tool"_s)),
            text(u"detail"_s),
        };
    } else if (*kind == u"tool.update"_s) {
        payload = ConversationEvent::ToolUpdate {
            text(u"id"_s).value_or(QString()),
            text(u"status"_s),
            text(u"title"_s),
            text(u"summary"_s),
            text(u"detail"_s),
        };
    } else if (*kind == u"plan"_s) {
        payload = ConversationEvent::Plan { lenientArray<ConversationPlanEntry>(raw.json(u"entries"_s)) };
    } else if (*kind == u"approval"_s) {
        if (std::optional<ConversationApproval> approval = ConversationApproval::fromJSON(raw.json(u"approval"_s)))
            payload = ConversationEvent::Approval { *approval };
    } else if (*kind == u"answered"_s) {
        payload
            = ConversationEvent::Answered { text(u"id"_s).value_or(QString()), text(u"option"_s).value_or(QString()) };
    } else if (*kind == u"turn"_s) {
        payload = ConversationEvent::Turn {
            text(u"state"_s) == u"started"_s,
            text(u"reason"_s),
            CloudTimestamp::parse(text(u"at"_s)),
        };
    } else if (*kind == u"cleared"_s) {
        payload = ConversationEvent::Cleared { raw.boolean(u"fresh"_s).value_or(false) };
    } else if (*kind == u"held"_s) {
        payload = ConversationEvent::Held { text(u"by"_s).value_or(u"chat"_s) };
    } else if (*kind == u"notice"_s) {
        const std::optional<QString> code = text(u"code"_s);
        if (code == u"runtime_not_signed_in"_s)
            payload = ConversationEvent::NotSignedIn { text(u"runtime"_s), plain };
        else
            payload = ConversationEvent::Notice { code.value_or(QString()), plain };
    }
    return event;
}

template<typename Object> std::optional<ConversationLine> modelsLine(const Object &line)
{
    ConversationRunningModel model;
    model.id = line.text(u"current"_s);
    if (model.id && line.contains(u"models"_s)) {
        for (const RawModel &raw : lenientArray<RawModel>(line.json(u"models"_s))) {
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
    if (*type == u"delta"_s) {
        std::optional<QString> kind = text(u"kind"_s);
        if (!kind)
            return std::nullopt;
        return ConversationLine { ConversationLine::Delta { std::move(*kind), text(u"text"_s).value_or(QString()) } };
    }
    if (*type == u"event"_s) {
        const std::optional<Object> raw = line.object(u"event"_s);
        std::optional<ConversationEvent> event = raw ? eventOf(*raw) : std::nullopt;
        if (!event)
            return std::nullopt;
        return ConversationLine { std::move(*event) };
    }
    if (*type == u"state"_s) {
        std::optional<ConversationState> state = ConversationState::fromJSON(line.json(u"state"_s));
        if (!state)
            return std::nullopt;
        return ConversationLine { std::move(*state) };
    }
    if (*type == u"refused"_s) {
        const std::optional<QString> code = text(u"code"_s);
        if (!code)
            return std::nullopt;
        return ConversationLine { ConversationRefusal {
            *code, text(u"reason"_s), text(u"credential"_s), text(u"where"_s) } };
    }
    if (*type == u"progress"_s) {
        return ConversationLine { ConversationLine::Progress {
            text(u"message"_s).value_or(QString()), text(u"thought"_s).value_or(QString()) } };
    }
    if (*type == u"models"_s)
        return modelsLine(line);
    if (*type == u"usage"_s)
        return usageLine(line);
    if (*type == u"task"_s)
        return taskLine(line);
    return std::nullopt;
}

} // namespace

std::optional<ConversationLine> decode(const QByteArray &data)
{
    // decodeScanned's work, with the line made in place of the result.
    JSONTape tape;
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
    JSONTape tape;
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
