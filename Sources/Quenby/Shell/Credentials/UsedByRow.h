#pragma once

#include "Credentials/CredentialInspector.h"

#include <QWidget>

#include <functional>

namespace quenby {

// One user of a credential in its side panel: the tile, the name and when it last used the
// credential. A user that opens something is a button over its whole rectangle, with a
// chevron and the hover fill; one that opens nothing is shown as it is and answers nothing.
class UsedByRow final : public QWidget
{
public:
    struct Props
    {
        CredentialInspector::User user;
        std::function<void(const CredentialInspector::User::Opens &)> open;
    };

    static constexpr int spacing = 10;
    static constexpr int verticalPadding = 7;
    static constexpr qreal tileSize = 24;
    static constexpr qreal chevronSize = 11;
    static constexpr int chevronGap = 6;

    explicit UsedByRow(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    [[nodiscard]] bool opens() const { return m_props.user.opens.has_value(); }
    [[nodiscard]] bool hovering() const { return m_hovering; }
    void setHovering(bool hovering);
    // What pressing the row does: opens the user's profile or agent, when it has one.
    void press();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Props m_props;
    bool m_hovering = false;
};

} // namespace quenby
