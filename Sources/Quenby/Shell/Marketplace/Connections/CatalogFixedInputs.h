#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <utility>

namespace quenby {

// The inputs a catalog entry fixes, one "name = value" line each, shown before the person adds
// the server: they are saved with it though no field asks for them, so nothing the catalog
// sets reaches the agent's machine unseen.
class CatalogFixedInputs final : public QWidget
{
    Q_OBJECT

public:
    using Input = std::pair<QString, QString>;

    explicit CatalogFixedInputs(const QList<Input> &inputs, QWidget *parent = nullptr);

    // The lines as read out, in order.
    [[nodiscard]] QStringList lines() const;

private:
    QStringList m_lines;
};

} // namespace quenby
