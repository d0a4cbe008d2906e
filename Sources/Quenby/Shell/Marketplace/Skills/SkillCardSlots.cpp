/*
 * Gives a card row its cards by key. `show` fills a shared hash with the build functions and hands
 * the row its keys, and the function from `builder` looks a key up there.
 */
#include "Shell/Marketplace/Skills/SkillCardSlots.h"

#include "Shell/Library/CardRow.h"

#include <QStringList>

namespace quenby {

using namespace Qt::Literals::StringLiterals;

SkillCardSlots::SkillCardSlots()
    : m_builds(std::make_shared<QHash<QString, Build>>())
{ }

std::function<QWidget *(const QString &key)> SkillCardSlots::builder() const
{
    // The captured shared pointer keeps the hash alive after this object is gone.
    return [builds = m_builds](const QString &key) -> QWidget * {
        const Build build = builds->value(key);
        return build ? build() : nullptr;
    };
}

void SkillCardSlots::show(CardRow &row, const QList<Slot> &cards) const
{
    QHash<QString, Build> builds;
    builds.reserve(cards.size());
    QStringList keys;
    keys.reserve(cards.size());
    for (const Slot &slot : cards) {
        builds.insert(slot.key, slot.build);
        keys.append(slot.key);
    }
    *m_builds = std::move(builds);
    // The hash is replaced first, so a card asked for during this call comes from the new
    // functions.
    row.setItems(keys);
}

QString SkillCardSlots::key(const QStringList &parts)
{
    // Each part's length leads it, so no text inside a part can imitate a boundary.
    QString joined;
    // The parts "ab" and "c" give "2:ab;1:c;", while "a" and "bc" give "1:a;2:bc;".
    for (const QString &part : parts)
        joined += QString::number(part.size()) + u':' + part + u';';
    return joined;
}

} // namespace quenby
