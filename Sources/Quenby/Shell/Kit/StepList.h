#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace quenby {

// A column of steps, each a row with its round mark (done, now or later), its title, an
// optional detail and meter under the title and an optional time at the trailing edge. Rows
// follow the list's order and are kept by step id, so a step that moves keeps its row.
class StepList final : public QWidget
{
    Q_OBJECT

public:
    struct Step
    {
        enum class State { done, now, later };

        // Distinct within one list.
        int id = 0;
        QString title;
        std::optional<QString> detail;
        std::optional<QString> time;
        State state = State::later;
        // The share done, shown as a meter under the words.
        std::optional<double> progress;

        friend bool operator==(const Step &, const Step &) = default;
    };

    struct Props
    {
        QList<Step> steps;
        // Point size of the step titles.
        qreal size = 13;
        // The trailing inset of the step meters; with one, a step with a meter stretches its
        // words' column across the row. Without one the meters stop 30 points short of the
        // end of their column, which keeps its natural width.
        std::optional<qreal> meterInset;
    };

    explicit StepList(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The row of the step with `id`, or null when the list has none.
    [[nodiscard]] QWidget *row(int id) const;

private:
    Props m_props;
    QVBoxLayout *m_column = nullptr;
    QMap<int, QWidget *> m_rows;
};

} // namespace quenby
