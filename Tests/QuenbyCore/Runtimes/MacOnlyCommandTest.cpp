/*
 * Checks how a command line is cut down to the name of its program and how that name is held
 * against a fixed set. The rows for firstWord settle trimming, quoting, word ends and paths; those
 * for isMacOnly fit the same reading, with the whole name compared, case included. Each table runs
 * in one loop, with a trace that tells which row failed.
 */
#include "Runtimes/MacOnlyCommand.h"

#include <QList>
#include <QSet>
#include <QString>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(MacOnlyCommandTest, NamesAreExactlyTheTenMacOnlyPrograms)
{
    const QSet<QString> expected { u"osascript"_s, u"pbcopy"_s, u"pbpaste"_s, u"open"_s, u"say"_s, u"afplay"_s,
        u"defaults"_s, u"mdfind"_s, u"brew"_s, u"terminal-notifier"_s };
    EXPECT_EQ(MacOnlyCommand::names(), expected);
}

TEST(MacOnlyCommandTest, FirstWordTakesTheProgramNameOfTheFirstWord)
{
    struct Case
    {
        const char *name;
        QString command;
        // nullopt stands for "no word" and differs from an empty string, so a firstWord that
        // returned "" for `""` would fail its row.
        std::optional<QString> word;
    };
    // A quoted word ends at the next quote of the same kind, even after a backslash: `"a\" b"`
    // yields `a\`. Spaces, tabs and no-break spaces are trimmed in front, but a leading line break
    // already ends the word, so "\nsay" has none.
    const QList<Case> cases = {
        {"empty", u""_s, std::nullopt},
        {"only spaces", u"    "_s, std::nullopt},
        {"only tabs and no-break spaces", u"\t\u00A0\t"_s, std::nullopt},
        {"two double quotes", u"\"\""_s, std::nullopt},
        {"empty single quotes before a word", u"''x"_s, std::nullopt},
        {"plain word", u"say hi"_s, u"say"_s},
        {"absolute path", u"/usr/bin/osascript -e x"_s, u"osascript"_s},
        {"double-quoted path", u"\"/opt/homebrew/bin/brew\" install"_s, u"brew"_s},
        {"single-quoted path with blanks", u"'/Applications/Some App/run' x"_s, u"run"_s},
        {"unterminated double quote", u"\"unterminated"_s, u"unterminated"_s},
        {"other quote kept inside", u"'a\"b' c"_s, u"a\"b"_s},
        {"no escapes inside quotes", u"\"a\\\" b\""_s, u"a\\"_s},
        {"blanks and tabs trimmed", u" \t say\thi"_s, u"say"_s},
        {"line break ends the word", u"say\nhi"_s, u"say"_s},
        {"carriage return ends the word", u"open\r\n."_s, u"open"_s},
        {"wide space ends the word", u"say\u3000hi"_s, u"say"_s},
        {"leading line break is not trimmed", u"\nsay"_s, std::nullopt},
        {"trailing slash", u"tools/bin/ x"_s, u"bin"_s},
        {"root alone", u"/ x"_s, u"/"_s},
        {"relative path", u"./scripts/lint.sh --fix"_s, u"lint.sh"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MacOnlyCommand::firstWord(c.command), c.word);
    }
}

TEST(MacOnlyCommandTest, IsMacOnlyTestsTheProgramNameExactly)
{
    struct Case
    {
        QString command;
        bool macOnly;
    };
    // Just the first word counts, so "npx say hi" is false, while "/usr/bin/say/" still reduces to
    // "say".
    const QList<Case> cases = {
        {u"open ."_s, true},
        {u"/usr/bin/open -a Safari"_s, true},
        {u"'/usr/local/bin/terminal-notifier' -message done"_s, true},
        {u"  afplay /System/Library/Sounds/Glass.aiff"_s, true},
        {u"Open ."_s, false},
        {u"opener ."_s, false},
        {u"npx say hi"_s, false},
        {u"/usr/bin/say/"_s, true},
        {u"\"\""_s, false},
        {u""_s, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command.toStdString());
        EXPECT_EQ(MacOnlyCommand::isMacOnly(c.command), c.macOnly);
    }
}
