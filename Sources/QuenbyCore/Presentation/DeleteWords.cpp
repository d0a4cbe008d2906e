/*
 * Builds the wording of a confirmation dialog from a verb, a name and a noun.
 */
#include "DeleteWords.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

QString DeleteWords::Dependent::line() const
{
    QString text = name + u" · "_s + kind;
    // Without a count the second separator is left out too: "Research · team", or "Research · team
    // · 3 agents" with one.
    if (count)
        text += u" · "_s + *count;
    return text;
}

DeleteWords DeleteWords::asking(const QString &name, const QString &noun, QString message, QList<Dependent> dependents,
    bool permanent, const QString &verb)
{
    return DeleteWords {
        .title = verb + u' ' + name + u'?',
        .message = std::move(message),
        .dependents = std::move(dependents),
        .permanent = permanent,
        .button = verb + u' ' + noun,
    };
}

QString DeleteWords::undone()
{
    return u"This can’t be undone."_s;
}

} // namespace quenby
