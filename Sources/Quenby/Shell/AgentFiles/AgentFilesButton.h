#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QString>

#include <memory>

class QShortcut;

namespace quenby {

class AppShell;
class KitFade;

// The folder button that opens an agent's page on its files tab through the window's shell;
// while `shortcut` is on it answers Ctrl+Shift+F too (a board card turns it on while the card
// is selected, so only one card answers). Drawn as a card header button, 26 points across.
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

    explicit AgentFilesButton(Props props, QWidget *parent = nullptr);
    ~AgentFilesButton() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);
    [[nodiscard]] QShortcut *shortcut() const { return m_shortcut; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void open();

    Props m_props;
    QShortcut *m_shortcut = nullptr;
    std::unique_ptr<KitFade> m_hover;
};

} // namespace quenby
