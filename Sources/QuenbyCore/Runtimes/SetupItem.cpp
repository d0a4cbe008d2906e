/*
 * Translates setup kinds to and from text, builds item ids and hashes items for use in sets and
 * maps. One constant table holds each kind's raw text and label, and every text conversion goes
 * through it. The raw text is both the JSON form and the middle part of an id, so changing it
 * invalidates stored values, while a label is only returned for display.
 */
#include "SetupItem.h"

#include "Support/DecodingError.h"
#include "Support/WordTable.h"

#include <QHashFunctions>
#include <QJsonValue>
#include <QStringView>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

struct SetupKindWords
{
    SetupItem::Kind::Case value;
    QStringView raw;
    QStringView label;
};

constexpr std::array<SetupKindWords, 12> kSetupKindWords { {
    { SetupItem::Kind::skill, u"skill", u"Skill" },
    { SetupItem::Kind::command, u"command", u"Command" },
    { SetupItem::Kind::agent, u"agent", u"Agent" },
    { SetupItem::Kind::outputStyle, u"outputStyle", u"Output style" },
    { SetupItem::Kind::memory, u"memory", u"Instructions" },
    { SetupItem::Kind::prompt, u"prompt", u"Prompt" },
    { SetupItem::Kind::hook, u"hook", u"Hook" },
    { SetupItem::Kind::mcpServer, u"mcpServer", u"MCP server" },
    { SetupItem::Kind::setting, u"setting", u"Setting" },
    { SetupItem::Kind::theme, u"theme", u"Theme" },
    { SetupItem::Kind::profile, u"profile", u"Profile" },
    { SetupItem::Kind::plugin, u"plugin", u"Plugin" },
} };

// The lookup below uses the case's number as the row index, so a row out of enum order would give
// one kind another's words. This stops the build instead.
static_assert(listsCasesInOrder(kSetupKindWords));

const SetupKindWords &setupKindWords(SetupItem::Kind::Case value)
{
    return kSetupKindWords[static_cast<std::size_t>(value)];
}

} // namespace

// Kept by hand beside the enum and the table: a new kind needs an entry in all three and a larger
// size in both arrays.
const std::array<SetupItem::Kind, 12> SetupItem::Kind::allCases
    = { skill, command, agent, outputStyle, memory, prompt, hook, mcpServer, setting, theme, profile, plugin };

std::optional<SetupItem::Kind> SetupItem::Kind::fromRaw(const QString &raw)
{
    const std::optional<Case> found = caseOf(kSetupKindWords, raw);
    return found ? std::optional<Kind>(*found) : std::nullopt;
}

QString SetupItem::Kind::rawValue() const
{
    return setupKindWords(m_value).raw.toString();
}

QString SetupItem::Kind::label() const
{
    return setupKindWords(m_value).label.toString();
}

QJsonValue SetupItem::Kind::encode() const
{
    return QJsonValue(rawValue());
}

SetupItem::Kind SetupItem::Kind::decode(const QJsonValue &value)
{
    // Tested first because toString() turns a number or an object into an empty text, which would
    // then be reported as an unknown kind.
    if (!value.isString())
        throw DecodingError(QString(), u"expected a text"_s);
    const std::optional<Kind> kind = fromRaw(value.toString());
    if (!kind)
        throw DecodingError(QString(), u"unknown kind \""_s + value.toString() + u'"');
    return *kind;
}

// The payload is left out, so two items that differ only in payload are unequal yet share an id.
QString SetupItem::id() const
{
    return provider.rawValue() + u'/' + kind.rawValue() + u'/' + name;
}

size_t qHash(const SetupItem::Kind &value, size_t seed) noexcept
{
    return ::qHash(static_cast<int>(value.value()), seed);
}

size_t qHash(const SetupItem::Payload &value, size_t seed) noexcept
{
    // Mixing in the alternative's index keeps equal texts in different payload types apart; for
    // NoPayload it is the only input.
    seed = ::qHash(value.index(), seed);
    if (const auto *files = std::get_if<SetupItem::FilesPayload>(&value))
        return ::qHash(files->path, seed);
    if (const auto *json = std::get_if<SetupItem::JsonPayload>(&value))
        return qHashMulti(seed, json->file, json->path, json->value);
    // Equality tells a missing matcher from an empty one, but value_or() makes both an empty text,
    // so has_value() is hashed as well.
    if (const auto *hook = std::get_if<SetupItem::HookPayload>(&value))
        return qHashMulti(seed, hook->event, hook->matcher.has_value(), hook->matcher.value_or(QString()), hook->entry);
    if (const auto *toml = std::get_if<SetupItem::TomlPayload>(&value))
        return qHashMulti(seed, toml->key, toml->table, toml->text);
    return seed;
}

size_t qHash(const SetupItem &value, size_t seed) noexcept
{
    return qHashMulti(seed, value.provider, value.kind, value.name, value.payload);
}

} // namespace quenby
