#pragma once

#include "Board/BoardEdge.h"
#include "Board/LinePair.h"
#include "Board/LinePermission.h"
#include "Presentation/TileFace.h"

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace quenby {

class AgentTile;
class KitButton;
class KitCheck;
class KitPopover;
class KitSegmented;

// The card beside a selected line: who the edited direction joins and what it allows, the
// switch between the two directions of a two-way line, the "Messages" and "Tasks" checks, the
// "Both ways" check, the line's open tasks and "Delete line". It keeps no state of its own:
// every change goes out through an action and comes back through setProps, and its widgets
// are made once and updated in place, so a check's own click may change them safely.
class BoardLinePopover final : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal cardWidth = 330;
    static constexpr qreal cardPadding = 14;

    struct End
    {
        QString name;
        TileFace face = TileFace::awake;

        friend bool operator==(const End &, const End &) = default;
    };

    struct Props
    {
        LinePair pair;
        // The direction shown and switched.
        BoardEdge edge;
        bool reversed = false;
        // The pair's `from` and `to`.
        End from;
        End to;
        QString tasks;
        bool hasTasks = false;
        std::function<void(LinePermission)> toggle;
        std::function<void(bool)> setBothWays;
        std::function<void(bool)> setReversed;
        std::function<void()> remove;
    };

    explicit BoardLinePopover(Props props, QWidget *parent = nullptr);
    ~BoardLinePopover() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The size of the whole popover, shadow band included, at its fixed width.
    [[nodiscard]] QSize fittedSize() const;
    [[nodiscard]] QSize sizeHint() const override;
    // The card without its shadow band, in this widget's coordinates.
    [[nodiscard]] QRect body() const;

    [[nodiscard]] KitCheck &messages() const { return *m_messages; }
    [[nodiscard]] KitCheck &taskCheck() const { return *m_taskCheck; }
    [[nodiscard]] KitCheck &bothWays() const { return *m_bothWays; }
    [[nodiscard]] KitSegmented &direction() const { return *m_direction; }
    [[nodiscard]] KitButton &deleteButton() const { return *m_delete; }
    [[nodiscard]] QLabel &sentence() const { return *m_sentence; }
    [[nodiscard]] QLabel &taskLine() const { return *m_taskLine; }
    [[nodiscard]] QLabel &note() const { return *m_note; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void apply();
    [[nodiscard]] const End &endOf(const QString &agent) const;

    Props m_props;
    KitPopover *m_card = nullptr;
    AgentTile *m_firstTile = nullptr;
    QLabel *m_firstName = nullptr;
    AgentTile *m_secondTile = nullptr;
    QLabel *m_secondName = nullptr;
    QLabel *m_sentence = nullptr;
    KitSegmented *m_direction = nullptr;
    KitCheck *m_messages = nullptr;
    KitCheck *m_taskCheck = nullptr;
    KitCheck *m_bothWays = nullptr;
    QLabel *m_hint = nullptr;
    QLabel *m_taskLine = nullptr;
    KitButton *m_delete = nullptr;
    QLabel *m_note = nullptr;
};

} // namespace quenby
