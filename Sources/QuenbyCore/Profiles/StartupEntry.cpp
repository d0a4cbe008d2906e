/*
 * Translates between the stored "setup" value and a list of entries, and builds text keys straight
 * from the stored form. entries reads the list through fromJSON, and setEntries writes it through
 * json, so an edit is a read, a change of the list and a write of the whole list. An element that
 * fromJSON can't represent in full becomes unknown and is written back as it was read. storedKeys
 * takes its own path and also gives a run-as and command text for objects that fromJSON keeps as
 * unknown.
 */
#include "StartupEntry.h"

#include "Platform/PlatformDocument.h"
#include "Support/JsonMembers.h"

#include <QLocale>

#include <cmath>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

const PlatformDocument::Path kStartupSetupPath { u"software"_s, u"setup"_s };

// The stored "setup" value, or none when the document keeps no start-up list: "software"
// missing, not an object, or empty.
std::optional<JSONValue> storedSetup(const PlatformDocument &document)
{
    const std::optional<JSONValue> software = document.value({ u"software"_s });
    const std::optional<JSONValue::Object> object = software ? software->object() : std::nullopt;
    if (!object || object->isEmpty())
        return std::nullopt;
    // A "software" that has other members but no "setup" gives a default value here instead of
    // none; callers then find neither a list nor a string in it.
    return object->value(u"setup"_s, JSONValue());
}

// A number written the way a stored key spells it: integer digits for a whole number below
// 1e21, otherwise the shortest decimal form that reads back as the same number.
QString startupKeyNumber(double number)
{
    // Negative zero compares equal to 0 as well, so it is written without its sign.
    if (number == 0)
        return u"0"_s;
    if (std::isfinite(number) && std::trunc(number) == number && std::abs(number) < 1e21)
        return QString::number(number, 'f', 0);
    // The fixed notation keeps small fractions free of an exponent: 0.00001 stays "0.00001".
    if (std::isfinite(number) && std::abs(number) < 1e21)
        return QString::number(number, 'f', QLocale::FloatingPointShortest);
    // Reached by numbers of 1e21 and above, which get an exponent as in "1e+21", and by those that
    // are not finite.
    return QString::number(number, 'g', QLocale::FloatingPointShortest);
}

QString startupKeyText(const JSONValue &value)
{
    switch (value.kind()) {
    case JSONValue::Kind::String:
        return *value.string();
    case JSONValue::Kind::Bool:
        return *value.boolean() ? u"true"_s : u"false"_s;
    case JSONValue::Kind::Number:
        // A value that reads as a 64-bit integer is written from that integer; the rest go through
        // the double.
        if (const std::optional<qint64> whole = value.integer())
            return QString::number(*whole);
        return startupKeyNumber(*value.number());
    case JSONValue::Kind::Array:
    case JSONValue::Kind::Object:
        // Arrays and objects all share this one text, so two different ones under the same run-as
        // give the same key.
        return u"[object Object]"_s;
    case JSONValue::Kind::Null:
        break;
    }
    return u"null"_s;
}

QString startupKeyOf(const JSONValue &element)
{
    // The string "ls" and the object with command "ls" and run-as "root" both give "root ls", so
    // the two stored forms of a root line match.
    if (const std::optional<QString> line = element.string())
        return u"root "_s + *line;
    const std::optional<JSONValue> command = element.member(u"command"_s);
    if (!command)
        return QString();
    const std::optional<JSONValue> runAs = element.member(u"runAs"_s);
    // An object with command "ls" and no "runAs" also gives "root ls", although fromJSON keeps
    // that object as unknown.
    const QString who = !runAs || runAs->isNull() ? u"root"_s : startupKeyText(*runAs);
    return who + u' ' + startupKeyText(*command);
}

} // namespace

StartupEntry StartupEntry::command(QString text, StartupRunAs runAs, bool machine, bool bare)
{
    return StartupEntry { Command { std::move(text), std::move(runAs), machine, bare } };
}

StartupEntry StartupEntry::skip(QString text)
{
    return StartupEntry { Skip { std::move(text) } };
}

StartupEntry StartupEntry::unknown(JSONValue element)
{
    return StartupEntry { Unknown { std::move(element) } };
}

StartupEntry StartupEntry::fromJSON(const JSONValue &element)
{
    // The last argument marks the line as stored plain, which lets json write it back as a string.
    if (const std::optional<QString> line = element.string())
        return command(*line, StartupRunAs::root(), false, true);
    const std::optional<JSONValue::Object> object = element.object();
    if (!object)
        return unknown(element);

    // A skip with a further member is not read as a skip, because writing it back would lose that
    // member; it ends up unknown instead.
    if (object->size() == 1) {
        if (const std::optional<QString> skipped = stringMember(element, u"skip"_s))
            return skip(*skipped);
    }

    const std::optional<QString> text = stringMember(element, u"command"_s);
    const std::optional<QString> runAs = stringMember(element, u"runAs"_s);
    if (!text || !runAs)
        return unknown(element);
    // An extra member makes the whole element unknown, since a Command has no field for it and
    // json would drop it.
    for (auto key = object->keyBegin(); key != object->keyEnd(); ++key) {
        if (*key != u"command"_s && *key != u"runAs"_s && *key != u"machine"_s)
            return unknown(element);
    }
    // "machine" is only ever written as true; any other value is a form this copy does not
    // know, kept whole.
    const std::optional<JSONValue> machine = element.member(u"machine"_s);
    // A "machine" of false fails this test, and so does one that is not a boolean, so past this
    // line its presence alone means true.
    if (machine && machine->boolean() != std::optional(true))
        return unknown(element);
    return command(*text, StartupRunAs { *runAs }, machine.has_value(), false);
}

JSONValue StartupEntry::json() const
{
    if (const Command *line = asCommand()) {
        // A string can hold neither a run-as nor the machine mark, so all three conditions are
        // needed. A bare line whose run-as is no longer root is written as an object.
        if (line->bare && !line->machine && line->runAs.rawValue == u"root"_s)
            return JSONValue(line->text);
        JSONValue::Object object {
            { u"command"_s, JSONValue(line->text) },
            { u"runAs"_s, JSONValue(line->runAs.rawValue) },
        };
        if (line->machine)
            object.insert(u"machine"_s, JSONValue(true));
        return JSONValue(std::move(object));
    }
    if (const Skip *skipped = asSkip())
        return JSONValue(JSONValue::Object { { u"skip"_s, JSONValue(skipped->text) } });
    // The two other kinds have returned above, so the pointer is set here.
    return asUnknown()->element;
}

QString StartupEntry::text() const
{
    if (const Command *line = asCommand())
        return line->text;
    if (const Skip *skipped = asSkip())
        return skipped->text;
    return QString();
}

QList<StartupEntry> StartupEntry::entries(const PlatformDocument &document)
{
    QList<StartupEntry> result;
    const std::optional<JSONValue> setup = storedSetup(document);
    if (!setup)
        return result;
    if (const std::optional<JSONValue::Array> elements = setup->array()) {
        result.reserve(elements->size());
        for (const JSONValue &element : *elements)
            result.append(fromJSON(element));
    } else if (const std::optional<QString> line = setup->string(); line && !line->isEmpty()) {
        // Marked bare, this line is still written back as a string, but inside an array: "ls"
        // becomes a list holding "ls".
        result.append(command(*line, StartupRunAs::root(), false, true));
    }
    return result;
}

void StartupEntry::setEntries(PlatformDocument &document, const QList<StartupEntry> &entries)
{
    JSONValue::Array stored;
    stored.reserve(entries.size());
    // Two passes keep the order within each group: A, skip, unknown, B is stored as skip, A,
    // unknown, B.
    for (const StartupEntry &entry : entries) {
        if (entry.asSkip())
            stored.append(entry.json());
    }
    for (const StartupEntry &entry : entries) {
        if (!entry.asSkip())
            stored.append(entry.json());
    }
    if (stored.isEmpty())
        document.set(kStartupSetupPath, std::nullopt);
    else
        document.set(kStartupSetupPath, JSONValue(std::move(stored)));
}

QSet<QString> StartupEntry::storedKeys(const PlatformDocument &document)
{
    QSet<QString> keys;
    const std::optional<JSONValue> setup = storedSetup(document);
    if (!setup)
        return keys;
    if (setup->string()) {
        keys.insert(startupKeyOf(*setup));
    } else if (const std::optional<JSONValue::Array> elements = setup->array()) {
        // Elements without a "command", skips among them, share the empty key, and equal lines
        // collapse into one, so the set can be smaller than the list.
        for (const JSONValue &element : *elements)
            keys.insert(startupKeyOf(element));
    }
    return keys;
}

} // namespace quenby
