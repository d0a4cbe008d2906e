/*
 * Checks the text of items, entries and labels, and finds the daemon's socket from an environment.
 * Items and entries are judged on their UTF-8 bytes, so a non-ASCII character fails the checks;
 * labels are walked as UTF-16 and counted in scalars.
 */
#include "AgentdCredentials.h"

#include "Agentd/AgentdLocation.h"

#include <QByteArray>
#include <QChar>

#include <algorithm>

namespace quenby::AgentdCredentials {

namespace {

bool credentialIsLowerHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

bool credentialIsLowerLetter(char c)
{
    return c >= 'a' && c <= 'z';
}

} // namespace

bool isItem(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // 19 is the 3 bytes of "kc-" plus 16 digits. The size is tested first, so begin() + 3 stays in
    // range.
    return bytes.size() == 19 && bytes.startsWith("kc-")
        && std::all_of(bytes.begin() + 3, bytes.end(), credentialIsLowerHex);
}

bool isEntry(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // The empty test must come before front(), which needs at least one byte.
    if (bytes.isEmpty() || bytes.size() > 40 || !credentialIsLowerLetter(bytes.front()))
        return false;
    return std::all_of(bytes.begin() + 1, bytes.end(),
        [](char c) { return credentialIsLowerLetter(c) || (c >= '0' && c <= '9') || c == '-'; });
}

bool isLabel(const QString &text)
{
    if (text.isEmpty())
        return false;
    qsizetype scalars = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        // Every control character lies in the first plane, so no surrogate pair can be one.
        if (text.at(at).category() == QChar::Other_Control)
            return false;
        // A surrogate pair is two code units but one scalar: "a" and an emoji have size 3 and
        // count as 2. An unpaired surrogate counts as one.
        if (text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
            ++at;
        ++scalars;
    }
    return scalars <= maxLabelLength;
}

QString socketPath(const QMap<QString, QString> &environment)
{
    return AgentdLocation::socketPath(environment, AgentdLocation::userHome());
}

} // namespace quenby::AgentdCredentials
