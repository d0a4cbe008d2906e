#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace quenby {

class CardRow;

// The cards of one card row of the Skills storefront, each under a key that names what its
// card shows (the skill and every fact drawn from it), so a card is built again exactly when
// something on it changed and kept otherwise. The card row asks for a card by key.
class SkillCardSlots final
{
public:
    using Build = std::function<QWidget *()>;

    struct Slot
    {
        QString key;
        Build build;
    };

    SkillCardSlots();

    // The card row's builder: the card of a key handed to `show`.
    [[nodiscard]] std::function<QWidget *(const QString &key)> builder() const;
    // Shows the cards in order.
    void show(CardRow &row, const QList<Slot> &cards) const;

    // A key over the parts, which cannot run into each other.
    [[nodiscard]] static QString key(const QStringList &parts);

private:
    std::shared_ptr<QHash<QString, Build>> m_builds;
};

} // namespace quenby
