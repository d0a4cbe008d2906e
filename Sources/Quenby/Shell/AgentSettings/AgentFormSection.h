#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace quenby {

// One numbered section of the agent's settings form: the header ("01  " in the third text
// colour, then the title in ink, both 14-point semibold) over the section's pieces, 10
// points apart. Pieces are added once, in order; a piece hides itself while it has nothing
// to show.
class AgentFormSection final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        int number = 1;
        QString title;
    };

    static constexpr int spacing = 10;

    explicit AgentFormSection(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }

    void add(QWidget *piece);
    void add(const QList<QWidget *> &pieces);

    [[nodiscard]] QWidget *header() const { return m_header; }

private:
    Props m_props;
    QWidget *m_header = nullptr;
    QVBoxLayout *m_column = nullptr;
};

} // namespace quenby
