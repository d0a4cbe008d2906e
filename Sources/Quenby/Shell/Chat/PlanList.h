#pragma once

#include "Conversation/ConversationPlanEntry.h"
#include "Shell/Chat/ConversationStyle.h"

#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace quenby {

// The agent's plan in the thread: "Plan", then one line per step with a box before it,
// ticked for a completed step (its words struck through and quieter), dotted for the step
// in progress, empty otherwise. The boxes are painted by the list, so only the words reach
// assistive technology.
class PlanList final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QList<ConversationPlanEntry> entries;
        ConversationStyle style;

        friend bool operator==(const Props &, const Props &) = default;
    };

    explicit PlanList(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The mark of a step by its status: "checkmark.square" for "completed", "square.dotted"
    // for "in_progress", "square" for any other.
    [[nodiscard]] static QString symbol(const QString &status);

    // The words of each step, in order.
    [[nodiscard]] QList<QLabel *> steps() const { return m_steps; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    [[nodiscard]] qreal markSide() const;

    Props m_props;
    QVBoxLayout *m_column = nullptr;
    QList<QLabel *> m_steps;
};

} // namespace quenby
