#pragma once

#include "Platform/PlatformAgent.h"

#include <QAbstractButton>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>

namespace quenby {

class KitFade;

// One agent at work on the Needs-you page: its state dot, its name and, at the far end, its
// board's name or "Not on a board". A button without chrome: the whole row opens the agent;
// the pointer over it tints it with the hover colour, easing out over 0.12 s. The list around
// it draws the rules between rows; the first and last rows round their hover to the list's
// corners.
class NeedsYouRunningRow final : public QAbstractButton
{
public:
    struct Props
    {
        PlatformAgent agent;
        std::optional<QString> board;
        std::function<void()> open;
        bool first = false;
        bool last = false;
    };

    static constexpr int rowHeight = 46;
    static constexpr int padding = 14;
    static constexpr int dotFrame = 24;
    static constexpr int gap = 12;
    static constexpr int hoverMs = 120;
    // The corner of the list the row sits in.
    static constexpr qreal listRadius = 18;

    explicit NeedsYouRunningRow(Props props, QWidget *parent = nullptr);
    ~NeedsYouRunningRow() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    // The agent's name as the row draws it.
    [[nodiscard]] const QString &shownName() const { return m_shownName; }
    void setProps(Props props);

    // The text at the far end: the board's name, or "Not on a board".
    [[nodiscard]] QString place() const;

    // Where a row `width` wide draws the agent's name and the place: dot, name, flexible
    // space of at least 8 and place, 12 apart. Two texts too long for the room share it
    // evenly; a shorter one keeps its width and leaves the rest to the other.
    struct Places
    {
        QRectF name;
        QRectF place;
    };
    [[nodiscard]] static Places places(qreal width, const QString &name, const QString &place);

    [[nodiscard]] bool hovering() const { return m_hovering; }
    void setHovering(bool hovering);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    Props m_props;
    QString m_shownName;
    std::optional<QString> m_shownBoard;
    bool m_hovering = false;
    std::unique_ptr<KitFade> m_hover;
};

} // namespace quenby
