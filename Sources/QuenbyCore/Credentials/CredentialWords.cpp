/*
 * Turns credential kinds, provider ids, name lists and times into short display words, and returns
 * the fixed texts around them. Nothing here keeps state, and ago() takes the current time from its
 * caller. The em dash that names() returns for an empty list is the text cardUse() tests for, so
 * the two must change together.
 */
#include "CredentialWords.h"

#include "Platform/PlatformCredentialKind.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::CredentialWords {

QString kind(const PlatformCredentialKind &kind)
{
    switch (kind.value()) {
    case PlatformCredentialKind::apiKey:
        return u"API key"_s;
    case PlatformCredentialKind::subscriptionToken:
    case PlatformCredentialKind::loginFile:
    case PlatformCredentialKind::oauth:
        return u"Sign-in"_s;
    case PlatformCredentialKind::token:
        return u"Token"_s;
    case PlatformCredentialKind::unknown:
        break;
    }
    return kind.raw();
}

std::optional<QString> provider(const QString &provider)
{
    // The lower-cased copy serves only the comparisons. The fallback works on the original text,
    // so "myHost" becomes "MyHost" with its inner capital kept.
    const QString lower = provider.toLower();
    if (lower.isEmpty() || lower == u"other"_s)
        return std::nullopt;
    if (lower == u"anthropic"_s)
        return u"Anthropic"_s;
    if (lower == u"openai"_s)
        return u"OpenAI"_s;
    if (lower == u"github"_s)
        return u"GitHub"_s;
    // The first character may be a surrogate pair; it is upper-cased whole.
    const qsizetype first = provider.at(0).isHighSurrogate() && provider.size() > 1 ? 2 : 1;
    // The empty text has already returned, so there is a first character to read. Upper-casing may
    // lengthen the text, as "ß" becomes "SS", which is why the rest is appended and not
    // overwritten in place.
    return provider.left(first).toUpper() + provider.mid(first);
}

QString names(const QStringList &names, const QString &noun)
{
    if (names.isEmpty())
        return u"\u2014"_s;
    if (names.size() <= 2)
        return names.join(u", "_s);
    // At least three names get here, so the plural fits, but it is formed by a bare "s": three
    // names with the noun "profile" give "3 profiles". Pass a singular noun with a regular plural.
    return QString::number(names.size()) + u' ' + noun + u's';
}

QString ago(const QDateTime &date, const QDateTime &now)
{
    // Division drops the remainder at each step, so 5400 seconds give "1 h ago". A date ahead of
    // now gives a negative count, which the first test catches.
    const qint64 seconds = date.msecsTo(now) / 1000;
    if (seconds < 60)
        return u"just now"_s;
    if (seconds < 3600)
        return QString::number(seconds / 60) + u" min ago"_s;
    if (seconds < 86400)
        return QString::number(seconds / 3600) + u" h ago"_s;
    return QString::number(seconds / 86400) + u" d ago"_s;
}

QString emptyTitle()
{
    return u"No credentials yet"_s;
}

QString emptyText()
{
    return u"Add your Claude or ChatGPT sign-in, or an API key, then choose it in a profile. Its value goes to "
           u"Larkwell\u2019s vault, or only to this computer\u2019s keyring."_s;
}

QString pageTitle()
{
    return u"Credentials"_s;
}

QString addCredential()
{
    return u"Add credential"_s;
}

QString newCredential()
{
    return u"New credential"_s;
}

QString searchPrompt()
{
    return u"Search credentials"_s;
}

QString kindMenu()
{
    return u"Kind"_s;
}

QString sortMenu()
{
    return u"Sort"_s;
}

QString nothingMatches()
{
    return u"Nothing matches. Try another search or pill."_s;
}

QString gitHub()
{
    return u"GitHub"_s;
}

QString connectGitHub()
{
    return u"Connect GitHub"_s;
}

QString disconnectGitHub()
{
    return u"Disconnect"_s;
}

QString adoptLead()
{
    // Ends in a colon and a space, so the labels can follow without a separator of their own.
    return u"Saved on this computer before it was reconnected: "_s;
}

QString adoptText()
{
    return u"Use them to list them here again."_s;
}

QString adoptButton(bool adopting)
{
    return adopting ? u"Using them\u2026"_s : u"Use them"_s;
}

QString deleteEntryNoun()
{
    return u"credential"_s;
}

QString deleteEntryMessage()
{
    return u"Its saved value stays in the vault, listed as a value nothing uses, until you delete it there. A "
           u"credential profiles use can\u2019t be deleted."_s;
}

QString deleteValueNoun()
{
    return u"saved value"_s;
}

QString deleteValueMessage()
{
    return u"It\u2019s removed from Larkwell\u2019s vault. No credential names it, so no agent gets it."_s;
}

QString deleteVerb()
{
    return u"Delete"_s;
}

QString cardUse(const QString &usedBy)
{
    // Any text but the exact em dash is put in as it is, so "3 profiles" gives "Used by 3
    // profiles".
    return usedBy == u"\u2014"_s ? u"Nothing uses it"_s : u"Used by "_s + usedBy;
}

QString nobody()
{
    return u"Nothing"_s;
}

} // namespace quenby::CredentialWords
