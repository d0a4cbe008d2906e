#pragma once

#include "Platform/PlatformProfileSummary.h"

#include <QList>
#include <QToolButton>

#include <functional>

namespace quenby {

// "Add profile" over the team editor's canvas: a borderless menu button (the plus glyph at 13
// and the words in 13 medium, padded 12 by 7) whose menu lists every profile of the account,
// those already in the team too. It draws no menu indicator; the canvas floats it. The menu
// shows as the kit's pop-over, as every menu inside the window does: a click opens it, and so
// do Space, Return, Enter and Down once the button has focus.
class TeamAddProfile final : public QToolButton
{
    Q_OBJECT

public:
    using Choose = std::function<void(const PlatformProfileSummary &)>;

    static constexpr int across = 12;
    static constexpr int down = 7;
    static constexpr double glyphSize = 13;
    static constexpr int spacing = 6;

    explicit TeamAddProfile(Choose choose, QWidget *parent = nullptr);

    // The menu's items, in this order.
    void setProfiles(const QList<PlatformProfileSummary> &profiles);
    [[nodiscard]] const QList<PlatformProfileSummary> &profiles() const { return m_profiles; }
    // The rows the pop-over shows, one action per profile.
    [[nodiscard]] QMenu *items() const { return m_items; }
    // Shows the menu below the button; nothing shows while the account has no profile.
    void openMenu();

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Choose m_choose;
    QList<PlatformProfileSummary> m_profiles;
    QMenu *m_items = nullptr;
};

} // namespace quenby
