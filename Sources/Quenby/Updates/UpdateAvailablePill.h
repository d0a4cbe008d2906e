#pragma once

#include <QAbstractButton>
#include <QPointer>

#include <optional>

namespace quenby {

class AppUpdater;

// The small capsule in the sidebar's footer that offers an update: "Update to 1.4.0" beside a
// download mark, in the information tone. It exists only while the updater offers a version
// and is not installing; otherwise it is hidden and takes no space. Clicking it asks the
// updater for a check, which brings the offered update forward. Its object name is
// "update-available-pill".
class UpdateAvailablePill final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit UpdateAvailablePill(AppUpdater &updates, QWidget *parent = nullptr);

    // Pins the hover look for renders and tests; none follows the pointer again.
    void setHoverOverride(std::optional<bool> hovered);
    [[nodiscard]] bool isHovered() const;

    // The fill's opacity: full under the pointer, 0.75 otherwise.
    [[nodiscard]] qreal fillOpacity() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void refresh();

    QPointer<AppUpdater> m_updates;
    bool m_hovered = false;
    std::optional<bool> m_hoverOverride;
};

} // namespace quenby
