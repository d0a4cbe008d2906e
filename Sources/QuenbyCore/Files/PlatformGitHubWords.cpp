/*
 * Puts together the English sentences shown for the GitHub connection, a shortened repository
 * list, finished transfers and repository sizes. The fixed texts sit in function-local statics,
 * built on first use and shared by later calls; the functions pick from them and fill in login,
 * count, branch or repository.
 */
#include "Files/PlatformGitHubWords.h"

#include "Files/PlatformGitHubStatus.h"
#include "Support/EnglishNumber.h"

#include <QList>

using namespace Qt::Literals::StringLiterals;

namespace quenby::PlatformGitHubWords {

namespace {

// Every text of this wording, in one place.
struct GitHubWordTable
{
    QString notConnected;
    QString connectedAs;
    QString anyAccount;
    QString useAsYou;
    QString useAsYouChosen;
    QString unlessProfile;
    QString disconnecting;
    QString moreStart;
    QString moreEnd;
};

const GitHubWordTable &gitHubWordTable()
{
    // The texts are matched to the fields by position and are all QStrings, so swapping two lines
    // still compiles and shows the wrong words.
    static const GitHubWordTable table {
        u"Not connected. Connect GitHub and your agents use gh and git as you: clone private repositories, commit, push and open pull requests."_s,
        u"Connected as "_s,
        u"your GitHub account"_s,
        u"Your agents use gh and git as you"_s,
        u"Your agents use gh and git as you, in the repositories you chose on GitHub"_s,
        u", unless a profile chooses a token or no GitHub access. "_s,
        u"Disconnecting revokes it at GitHub: running agents lose it at once."_s,
        u"Only your "_s,
        u" most recently pushed repositories are listed."_s,
    };
    return table;
}

// Outcome sentences by result code; %1 is the branch, %2 the GitHub full name.
struct GitHubResultWording
{
    QString code;
    QString sentence;
};

// result() takes the first entry whose code matches. A sentence may use %1 more than once, since
// arg() replaces every occurrence.
const QList<GitHubResultWording> &gitHubResultWordings()
{
    static const QList<GitHubResultWording> wordings {
        { u"pushed"_s, u"Pushed %1 to %2."_s },
        { u"up-to-date"_s, u"%1 is already up to date with %2."_s },
        { u"updated"_s, u"Pulled %1 from %2: the agent's %1 moved forward."_s },
        { u"fetched"_s,
            u"Fetched %2's %1 into origin/%1. The agent's own %1 has changes of its own or isn't checked out, so it was left as it was."_s },
    };
    return wordings;
}

const QString &gitHubOtherResultWording()
{
    static const QString sentence = u"Done with %1 on %2."_s;
    return sentence;
}

} // namespace

QString status(const PlatformGitHubStatus &status)
{
    const GitHubWordTable &words = gitHubWordTable();
    if (!status.connected)
        return words.notConnected;
    // With login "octo" and no manage link this starts "Connected as octo. Your agents use gh and
    // git as you, unless a profile chooses". The pieces carry their own spaces and punctuation, so
    // changing one means checking its neighbours.
    return words.connectedAs + status.login.value_or(words.anyAccount) + u". "_s
        + (status.manage ? words.useAsYouChosen : words.useAsYou) + words.unlessProfile + words.disconnecting;
}

QString more(qint64 listed)
{
    const GitHubWordTable &words = gitHubWordTable();
    return words.moreStart + EnglishNumber::grouped(listed) + words.moreEnd;
}

QString result(const QString &code, const QString &branch, const QString &repo)
{
    // The general sentence stands unless a code matches exactly, so a code not in the list still
    // gets an answer.
    QString sentence = gitHubOtherResultWording();
    for (const GitHubResultWording &wording : gitHubResultWordings()) {
        if (wording.code == code) {
            sentence = wording.sentence;
            break;
        }
    }
    // One pass over the pattern, so a branch or name that itself holds "%2" is never
    // substituted again.
    return sentence.arg(branch, repo);
}

QString size(qint64 kilobytes)
{
    // QString::number writes a point whatever the locale.
    if (kilobytes > 1'048'575)
        return QString::number(static_cast<double>(kilobytes) / 1'048'576.0, 'f', 1) + u" GB"_s;
    // 1023 stays "1023 KB", 1024 becomes "1.0 MB" and 1536 becomes "1.5 MB"; from 1048576 on the
    // branch above answers in GB.
    if (kilobytes > 1'023)
        return QString::number(static_cast<double>(kilobytes) / 1'024.0, 'f', 1) + u" MB"_s;
    return QString::number(kilobytes) + u" KB"_s;
}

} // namespace quenby::PlatformGitHubWords
