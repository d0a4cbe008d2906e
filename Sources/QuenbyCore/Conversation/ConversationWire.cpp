#include "ConversationWire.h"

#include "Conversation/OrderedJSONWriter.h"
#include "Pods/CloudTimestamp.h"
#include "Support/DecodingError.h"
#include "Support/JSONValue.h"
#include "Support/JsonMembers.h"
#include "Support/LenientArray.h"
#include "Support/Overloaded.h"
#include "Support/TextRules.h"

#include <algorithm>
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

std::optional<ConversationEvent> eventOf(const JSONValue &raw)
{
    if (!raw.object())
        return std::nullopt;
    const std::optional<JSONValue> number = raw.member(u"n"_s);
    const std::optional<qint64> n = number ? number->integer() : std::nullopt;
    const std::optional<QString> kind = stringMember(raw, u"kind"_s);
    if (!n || !kind)
        return std::nullopt;
    const auto text = [&](const QString &key) { return stringMember(raw, key); };
    const QString plain = text(u"text"_s).value_or(QString());

    ConversationEvent event { *n, ConversationEvent::Unknown { *kind } };
    auto &payload = event.payload;
    if (*kind == u"user"_s) {
        if (const std::optional<DeliveredSender> from = DeliveredSender::fromJSON(raw.member(u"from"_s)))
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
        payload = ConversationEvent::Plan { lenientArray<ConversationPlanEntry>(raw, u"entries"_s) };
    } else if (*kind == u"approval"_s) {
        if (std::optional<ConversationApproval> approval = ConversationApproval::fromJSON(raw.member(u"approval"_s)))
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
        payload = ConversationEvent::Cleared { booleanMember(raw, u"fresh"_s).value_or(false) };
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

std::optional<ConversationLine> modelsLine(const JSONValue &line)
{
    ConversationRunningModel model;
    model.id = stringMember(line, u"current"_s);
    if (model.id && line.member(u"models"_s)) {
        for (const RawModel &raw : lenientArray<RawModel>(line, u"models"_s)) {
            if (raw.id == *model.id) {
                model.name = raw.name;
                model.description = raw.description;
                break;
            }
        }
    }
    return ConversationLine { ConversationLine::Models { model } };
}

std::optional<ConversationLine> usageLine(const JSONValue &line)
{
    const std::optional<JSONValue> context = line.member(u"context"_s);
    if (!context || !context->object())
        return std::nullopt;
    const std::optional<JSONValue> usedValue = context->member(u"used"_s);
    const std::optional<JSONValue> sizeValue = context->member(u"size"_s);
    const std::optional<double> used = usedValue ? usedValue->number() : std::nullopt;
    const std::optional<double> size = sizeValue ? sizeValue->number() : std::nullopt;
    if (!used || !size || !std::isfinite(*used) || !std::isfinite(*size) || *used < 0 || *size <= 0)
        return std::nullopt;
    // The cap keeps both far inside 64 bits before the fraction is dropped.
    constexpr double cap = 1e12;
    return ConversationLine { ConversationLine::Usage { ConversationContext {
        static_cast<qint64>(std::trunc(std::min(*used, cap))),
        static_cast<qint64>(std::trunc(std::min(*size, cap))),
    } } };
}

std::optional<ConversationLine> taskLine(const JSONValue &line)
{
    const std::optional<JSONValue> member = line.member(u"task"_s);
    if (!member)
        return std::nullopt;
    const std::optional<QString> name = member->object() ? stringMember(*member, u"name"_s) : std::nullopt;
    const std::optional<QString> summary = member->object() ? stringMember(*member, u"summary"_s) : std::nullopt;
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

std::optional<ConversationLine> lineOf(const JSONValue &line, const QString &type)
{
    const auto text = [&](const QString &key) { return stringMember(line, key); };
    if (type == u"state"_s) {
        std::optional<ConversationState> state = ConversationState::fromJSON(line.member(u"state"_s));
        if (!state)
            return std::nullopt;
        return ConversationLine { *state };
    }
    if (type == u"delta"_s) {
        const std::optional<QString> kind = text(u"kind"_s);
        if (!kind)
            return std::nullopt;
        return ConversationLine { ConversationLine::Delta { *kind, text(u"text"_s).value_or(QString()) } };
    }
    if (type == u"refused"_s) {
        const std::optional<QString> code = text(u"code"_s);
        if (!code)
            return std::nullopt;
        return ConversationLine { ConversationRefusal {
            *code, text(u"reason"_s), text(u"credential"_s), text(u"where"_s) } };
    }
    if (type == u"progress"_s) {
        return ConversationLine { ConversationLine::Progress {
            text(u"message"_s).value_or(QString()), text(u"thought"_s).value_or(QString()) } };
    }
    if (type == u"event"_s) {
        const std::optional<JSONValue> raw = line.member(u"event"_s);
        std::optional<ConversationEvent> event = raw ? eventOf(*raw) : std::nullopt;
        if (!event)
            return std::nullopt;
        return ConversationLine { *event };
    }
    if (type == u"models"_s)
        return modelsLine(line);
    if (type == u"usage"_s)
        return usageLine(line);
    if (type == u"task"_s)
        return taskLine(line);
    return std::nullopt;
}

} // namespace

std::optional<ConversationLine> decode(const QByteArray &data)
{
    JSONValue line;
    try {
        line = JSONValue::fromJSON(data);
    } catch (const DecodingError &) {
        return std::nullopt;
    }
    if (!line.object())
        return std::nullopt;
    const std::optional<QString> type = stringMember(line, u"type"_s);
    if (!type)
        return std::nullopt;
    return lineOf(line, *type);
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
