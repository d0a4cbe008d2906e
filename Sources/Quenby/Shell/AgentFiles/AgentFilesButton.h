#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QString>

class QShortcut;

namespace quenby {

class AppShell;

// The folder button that opens an agent's page on its files tab through the window's shell,
// which remembers the files tab for that agent. While `shortcut` is on it answers
// Ctrl+Shift+F too (a board card turns it on while the card is selected, so only one card
// answers); while it is off the button holds no key at all, so the window's shortcuts see no
// second claim on it. Its help names the key either way. A 26-point square whose whole face
// takes the click, washed and inked at once while the pointer is over it.
class AgentFilesButton final : public QAbstractButton
{
    Q_OBJECT

public:
    struct Props
    {
        QString agent;
        QPointer<AppShell> shell;
        bool shortcut = false;
    };

    static constexpr int side = 26;
    static constexpr qreal glyphSize = 14;
    static constexpr qreal radius = 10;

    explicit AgentFilesButton(Props props, QWidget *parent = nullptr);
    ~AgentFilesButton() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);
    // The button's window shortcut: its key is Ctrl+Shift+F and it is enabled only while
    // `shortcut` is on; otherwise it has no key.
    [[nodiscard]] QShortcut *shortcut() const { return m_shortcut; }
    [[nodiscard]] bool hovering() const { return m_hovering; }
    // Forces the hover look, for renders.
    void setHovering(bool hovering);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void open();
    void applyShortcut();

    Props m_props;
    QShortcut *m_shortcut = nullptr;
    bool m_hovering = false;
};

} // namespace quenby
