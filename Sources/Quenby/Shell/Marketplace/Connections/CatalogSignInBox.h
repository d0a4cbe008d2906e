#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace quenby {

class KitButton;
class KitWrapText;

// The box a remote catalog server without secret inputs offers: "Sign in with" the server,
// which adds it and starts the browser sign-in, beside what that will do. On the surface in a
// rounded, hairline-edged box.
class CatalogSignInBox final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        // The server's title, after "Sign in with ".
        QString title;
        QString explanation;
        bool enabled = false;
        std::function<void()> signIn;
    };

    static constexpr int padding = 12;
    static constexpr int spacing = 10;
    static constexpr qreal radius = 12;

    explicit CatalogSignInBox(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] KitButton *button() const { return m_button; }
    [[nodiscard]] KitWrapText *explanation() const { return m_explanation; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
    KitButton *m_button = nullptr;
    KitWrapText *m_explanation = nullptr;
};

} // namespace quenby
