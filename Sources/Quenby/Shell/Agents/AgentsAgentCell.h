#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

#include <functional>

class QHBoxLayout;

namespace quenby {

// The Agent cell of the agents tables ("platform-agent-row"): the agent's tile, and beside it
// the name, with the notice dot after it when there is one, over the line under the name.
// The two lines are painted by the cell itself, where they would stand as widgets of their
// own (each cut with an ellipsis at the room it is given, as a LibraryLine is): a keystroke in
// the search shows and hides a screen of these rows, and every widget a row holds costs it
// that much more to make, show, lay out and paint. The tile stays a widget (its face moves),
// and so does the dot (its tooltip says what it means).
class AgentsAgentCell final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString name;
        QString meta;
        // The name's colour, resolved when it paints.
        std::function<QColor()> nameColor;
        // Laid left of the lines, centred; owned by the cell.
        QWidget *tile = nullptr;
        // Laid after the name, centred; owned by the cell. None without a notice.
        QWidget *dot = nullptr;
    };

    explicit AgentsAgentCell(Props props, QWidget *parent = nullptr);
    ~AgentsAgentCell() override;

    [[nodiscard]] static QFont nameFont();
    [[nodiscard]] static QFont metaFont();

    // The lines as drawn at the present width, and where they stand in the cell.
    [[nodiscard]] QString shownName() const;
    [[nodiscard]] QString shownMeta() const;
    [[nodiscard]] QRect nameRect() const;
    [[nodiscard]] QRect metaRect() const;
    // The widths the lines take whole.
    [[nodiscard]] int nameWidth() const;
    [[nodiscard]] int metaWidth() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    class Line;

    Props m_props;
    Line *m_name = nullptr;
    Line *m_meta = nullptr;
};

} // namespace quenby
