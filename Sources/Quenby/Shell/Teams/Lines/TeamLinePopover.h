#pragma once

#include "Board/LinePermission.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class QLabel;

namespace quenby {

class KitButton;
class KitCheck;
class KitPopover;
class KitSegmented;

// What a selected line between two members offers in the team editor: the direction shown as
// a title, a switch between the two directions when the line runs both ways, a check per
// permission of the direction shown, "Both ways" and "Delete line", on a popover card 300
// wide. Plain values in, actions out: it keeps no team of its own, so any canvas that edits
// a pair of directions can show it.
class TeamLinePopover final : public QWidget
{
    Q_OBJECT

public:
    struct Check
    {
        bool on = false;
        // Set for the direction's only permission: taking it away is a delete.
        bool disabled = false;

        friend bool operator==(const Check &, const Check &) = default;
    };

    struct Props
    {
        QString title;
        // The two directions' titles, the pair's own first; none for a one-way line.
        std::optional<std::pair<QString, QString>> directions;
        bool reversed = false;
        Check messages;
        Check tasks;
        bool bothWays = false;

        friend bool operator==(const Props &, const Props &) = default;
    };

    struct Actions
    {
        std::function<void(LinePermission)> toggle;
        std::function<void(bool)> setBothWays;
        std::function<void()> deleteLine;
        std::function<void(bool)> setReversed;
    };

    static constexpr double width = 300;
    static constexpr double padding = 12;
    static constexpr int rowSpacing = 10;
    static constexpr int checkSpacing = 18;

    TeamLinePopover(Props props, Actions actions, QWidget *parent = nullptr);
    ~TeamLinePopover() override;

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }

    // The card without its shadow band, in this widget's coordinates.
    [[nodiscard]] QRect card() const;

    [[nodiscard]] KitSegmented *directions() const { return m_directions; }
    [[nodiscard]] KitCheck *messages() const { return m_messages; }
    [[nodiscard]] KitCheck *tasks() const { return m_tasks; }
    [[nodiscard]] KitCheck *bothWays() const { return m_bothWays; }
    [[nodiscard]] KitButton *deleteButton() const { return m_delete; }

private:
    void apply();

    Props m_props;
    Actions m_actions;
    KitPopover *m_popover = nullptr;
    QLabel *m_title = nullptr;
    KitSegmented *m_directions = nullptr;
    KitCheck *m_messages = nullptr;
    KitCheck *m_tasks = nullptr;
    KitCheck *m_bothWays = nullptr;
    KitButton *m_delete = nullptr;
};

} // namespace quenby
