#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <utility>

namespace quenby {

class KitWrapText;

// How a server picked in the catalog sheet runs, as a row of small facts 22 points apart:
// each a quiet label over its value, which can be selected. The package's name is set in the
// mono face; every other value in the text face.
class CatalogSheetFacts final : public QWidget
{
    Q_OBJECT

public:
    using Fact = std::pair<QString, QString>;

    static constexpr int spacing = 22;

    explicit CatalogSheetFacts(const QList<Fact> &facts, QWidget *parent = nullptr);

    // The font of the value under `label`.
    [[nodiscard]] static QFont valueFont(const QString &label);
    // The values' views, in order.
    [[nodiscard]] const QList<KitWrapText *> &values() const { return m_values; }

private:
    QList<KitWrapText *> m_values;
};

} // namespace quenby
