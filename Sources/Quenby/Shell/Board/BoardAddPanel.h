#pragma once

#include "Board/BoardAddList.h"
#include "Platform/PlatformAgent.h"
#include "Shell/Board/BoardAddTeam.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace quenby {

class BlurredShadow;
class BoardAddRow;
class FitOrScroll;
class KitIconButton;

// The panel that takes the add button's place on a board while it is open: new agents from
// the first profiles (or another profile), the team tools (connect agents, save as team, the
// saved teams) and the agents on no board, under a header with a close button that stays put
// while the rows scroll. It holds no state: every click calls exactly one of its callbacks,
// and the page decides what follows.
class BoardAddPanel final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QList<BoardAddList::Profile> profiles;
        QList<PlatformAgent> notOnABoard;
        std::function<void(const std::optional<QString> &)> newAgent;
        std::function<void(const PlatformAgent &)> bring;
        std::optional<BoardAddTeam> team;
        std::function<void()> close;
    };

    static constexpr int panelWidth = 236;
    static constexpr int padding = 8;
    static constexpr int spacing = 2;

    explicit BoardAddPanel(Props props, QWidget *parent = nullptr);
    ~BoardAddPanel() override;

    [[nodiscard]] const Props &props() const { return m_props; }

    // The rows in order (profile rows, another profile, the team rows, the agent rows).
    [[nodiscard]] QList<BoardAddRow *> rows() const;
    // The section titles in order, as shown.
    [[nodiscard]] QStringList sections() const;
    [[nodiscard]] KitIconButton *closeButton() const { return m_close; }
    [[nodiscard]] FitOrScroll *scroller() const { return m_scroller; }

    // A section's title as shown: the first character upper-cased, the rest lower-cased.
    [[nodiscard]] static QString sectionTitle(const QString &title);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
    std::unique_ptr<BlurredShadow> m_shadow;
    QWidget *m_rows = nullptr;
    FitOrScroll *m_scroller = nullptr;
    KitIconButton *m_close = nullptr;
};

} // namespace quenby
