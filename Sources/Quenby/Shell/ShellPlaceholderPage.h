#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

namespace quenby {

class PlatformModel;

// The stand-in for a page whose subsystem is not built yet: its title and a line on what it
// will show, centred on the page's background. A page that shows live agents keeps the
// platform model's agent-list watch going while it is on screen, and an agent's page names its
// agent as the one in front, as the real pages will.
class ShellPlaceholderPage final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        // Also the page's accessibility identifier: "shell-page-<key>".
        QString key;
        QString title;
        QString line;
        // Watched while shown; none watches nothing.
        QPointer<PlatformModel> watches;
        // The agent this page shows, set as the one in front while shown.
        std::optional<QString> inFront;
    };

    explicit ShellPlaceholderPage(Props props, QWidget *parent = nullptr);
    ~ShellPlaceholderPage() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    [[nodiscard]] bool watching() const { return m_watching; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void setWatching(bool watching);

    Props m_props;
    bool m_watching = false;
};

} // namespace quenby
