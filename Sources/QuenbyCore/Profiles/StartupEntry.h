#pragma once

#include "Profiles/StartupRunAs.h"
#include "Support/JSONValue.h"

#include <QList>
#include <QSet>
#include <QString>

#include <variant>

namespace quenby {

struct PlatformDocument;

// One element of a profile's start-up commands, stored under "software" → "setup".
//
// A stored element is either a plain string (a line run as root), {"skip": text} (drop the
// inherited lines of that text), or {"command", "runAs", "machine"?}. Anything else is kept
// as read and written back untouched, so a newer form survives an edit by this copy.
struct StartupEntry
{
    struct Command
    {
        // A shell line; may hold several lines.
        QString text;
        StartupRunAs runAs;
        // The agent added the line from its own machine.
        bool machine = false;
        // The line was stored as a plain string.
        bool bare = false;

        friend bool operator==(const Command &, const Command &) = default;
    };

    struct Skip
    {
        QString text;

        friend bool operator==(const Skip &, const Skip &) = default;
    };

    struct Unknown
    {
        JSONValue element;

        friend bool operator==(const Unknown &, const Unknown &) = default;
    };

    std::variant<Command, Skip, Unknown> value;

    [[nodiscard]] static StartupEntry command(
        QString text, StartupRunAs runAs, bool machine = false, bool bare = false);
    [[nodiscard]] static StartupEntry skip(QString text);
    [[nodiscard]] static StartupEntry unknown(JSONValue element);

    // An element as stored; never fails (an element of no known form is `unknown`).
    [[nodiscard]] static StartupEntry fromJSON(const JSONValue &element);
    // The element to store: a plain string only for a root line that was stored plain,
    // added by no machine.
    [[nodiscard]] JSONValue json() const;

    // The line of a command or skip; empty for an unknown element.
    [[nodiscard]] QString text() const;
    [[nodiscard]] const Command *asCommand() const { return std::get_if<Command>(&value); }
    [[nodiscard]] const Skip *asSkip() const { return std::get_if<Skip>(&value); }
    [[nodiscard]] const Unknown *asUnknown() const { return std::get_if<Unknown>(&value); }

    // ---- The list in a document ----

    // The document's own start-up entries, in order. A "setup" of the wrong type, or a
    // "software" that is not a non-empty object, reads as no entries; a non-empty string
    // reads as one plain root line.
    [[nodiscard]] static QList<StartupEntry> entries(const PlatformDocument &document);
    // Writes the list back: every skip first, then the commands and unknown elements, each
    // group in list order. An empty list removes "setup", and "software" when it is left
    // empty.
    static void setEntries(PlatformDocument &document, const QList<StartupEntry> &entries);
    // "runAs command" for every element stored in the document, without reading them as
    // entries: a plain string is a root line, an object with a "command" gives its run-as
    // ("root" when missing or null) and command as text, any other element the empty text.
    [[nodiscard]] static QSet<QString> storedKeys(const PlatformDocument &document);

    friend bool operator==(const StartupEntry &, const StartupEntry &) = default;
};

} // namespace quenby
