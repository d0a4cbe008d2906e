/*
 * Fixes the exact English text that PlatformGitHubWords makes for a connection status, a shortened
 * repository list, a finished transfer and a size. Whole strings are compared, so a change of
 * wording or punctuation has to be made here too. The functions get plain values and return text;
 * the one piece of shared state is the default locale, which one test changes and puts back.
 */
#include "Files/PlatformGitHubStatus.h"
#include "Files/PlatformGitHubWords.h"

#include <QLocale>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(PlatformGitHubWordsTest, StatusSentences)
{
    // Shared ending of the connected sentences. It starts with the comma, so the part about chosen
    // repositories can stand before it.
    const QString tail = u", unless a profile chooses a token or no GitHub access. Disconnecting revokes it at GitHub: running agents lose it at once."_s;
    const QUrl manage(u"https://github.com/settings/installations"_s);
    // In the last row page() refuses the http link and yields nothing, so the sentence is the same
    // as with no link.
    const std::pair<PlatformGitHubStatus, QString> cases[] = {
        { PlatformGitHubStatus(false, std::nullopt, std::nullopt),
            u"Not connected. Connect GitHub and your agents use gh and git as you: clone private repositories, commit, push and open pull requests."_s },
        { PlatformGitHubStatus(true, u"ann"_s, std::nullopt),
            u"Connected as ann. Your agents use gh and git as you"_s + tail },
        { PlatformGitHubStatus(true, u"ann"_s, manage),
            u"Connected as ann. Your agents use gh and git as you, in the repositories you chose on GitHub"_s + tail },
        { PlatformGitHubStatus(true, std::nullopt, std::nullopt),
            u"Connected as your GitHub account. Your agents use gh and git as you"_s + tail },
        { PlatformGitHubStatus(true, std::nullopt, PlatformGitHubStatus::page(u"http://github.com/x"_s)),
            u"Connected as your GitHub account. Your agents use gh and git as you"_s + tail },
    };
    for (const auto &[status, sentence] : cases) {
        SCOPED_TRACE(sentence.toStdString());
        EXPECT_EQ(PlatformGitHubWords::status(status), sentence);
    }
}

// German writes 1.000 and 1,5, so text that followed the default locale would fail here.
TEST(PlatformGitHubWordsTest, ListNoteGroupsTheCountTheSameInEveryLocale)
{
    // A default-constructed QLocale copies the current default, so this must come before
    // setDefault.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(PlatformGitHubWords::more(1000), u"Only your 1,000 most recently pushed repositories are listed."_s);
    EXPECT_EQ(PlatformGitHubWords::more(100), u"Only your 100 most recently pushed repositories are listed."_s);
    EXPECT_EQ(PlatformGitHubWords::more(1234567),
        u"Only your 1,234,567 most recently pushed repositories are listed."_s);
    EXPECT_EQ(PlatformGitHubWords::size(1536), u"1.5 MB"_s);
    // The default locale belongs to the whole process and would leak into later tests. The checks
    // above are EXPECTs, which let the test go on to this line after a failure.
    QLocale::setDefault(before);
}

TEST(PlatformGitHubWordsTest, TransferOutcomes)
{
    // Codes match by exact case: "Pushed", an unknown code and an empty one all get the neutral
    // "Done with" sentence, which claims no particular outcome.
    const std::pair<QString, QString> cases[] = {
        { u"pushed"_s, u"Pushed dev to acme/web."_s },
        { u"up-to-date"_s, u"dev is already up to date with acme/web."_s },
        { u"updated"_s, u"Pulled dev from acme/web: the agent's dev moved forward."_s },
        { u"fetched"_s,
            u"Fetched acme/web's dev into origin/dev. The agent's own dev has changes of its own or isn't checked out, so it was left as it was."_s },
        { u"Pushed"_s, u"Done with dev on acme/web."_s },
        { u"merged"_s, u"Done with dev on acme/web."_s },
        { QString(), u"Done with dev on acme/web."_s },
    };
    for (const auto &[code, sentence] : cases) {
        SCOPED_TRACE(code.toStdString());
        EXPECT_EQ(PlatformGitHubWords::result(code, u"dev"_s, u"acme/web"_s), sentence);
    }
    // Names are put in as they stand: a branch holding a place-marker is not filled again.
    EXPECT_EQ(PlatformGitHubWords::result(u"pushed"_s, u"fix-%2"_s, u"acme/%1"_s), u"Pushed fix-%2 to acme/%1."_s);
}

TEST(PlatformGitHubWordsTest, Sizes)
{
    // The unit is chosen before rounding: 1048575 KB is just below 1048576, so it stays in MB and
    // 1023.999 is shown as 1024.0. The last row is 3670016 / 1048576 = 3.5. Negative sizes stay in
    // KB.
    const std::pair<qint64, QString> cases[] = {
        { 0, u"0 KB"_s },
        { -5, u"-5 KB"_s },
        { 1023, u"1023 KB"_s },
        { 1024, u"1.0 MB"_s },
        { 1536, u"1.5 MB"_s },
        { 1048575, u"1024.0 MB"_s },
        { 1048576, u"1.0 GB"_s },
        { 3 * 1048576 + 524288, u"3.5 GB"_s },
    };
    for (const auto &[kilobytes, text] : cases) {
        SCOPED_TRACE(kilobytes);
        EXPECT_EQ(PlatformGitHubWords::size(kilobytes), text);
    }
}

} // namespace
