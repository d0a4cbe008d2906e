#include "CodexAuth.h"

#include "Support/DecodingError.h"
#include "Support/JSONValue.h"

#include <QString>

using namespace Qt::Literals::StringLiterals;

namespace quenby::CodexAuth {

std::optional<QByteArray> validated(const QByteArray &bytes)
{
    if (bytes.size() > largestFile)
        return std::nullopt;
    JSONValue value;
    try {
        value = JSONValue::fromJSON(bytes);
    } catch (const DecodingError &) {
        return std::nullopt;
    }
    if (!value.object())
        return std::nullopt;
    const auto text = [](const std::optional<JSONValue> &member) {
        return member ? member->string().value_or(QString()) : QString();
    };
    const std::optional<JSONValue> tokens = value.member(u"tokens"_s);
    const QString refreshToken = tokens && tokens->object() ? text(tokens->member(u"refresh_token"_s)) : QString();
    const QString apiKey = text(value.member(u"OPENAI_API_KEY"_s));
    if (refreshToken.isEmpty() && apiKey.isEmpty())
        return std::nullopt;
    return bytes;
}

} // namespace quenby::CodexAuth
