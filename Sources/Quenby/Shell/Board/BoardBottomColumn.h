#pragma once

#include "Platform/PlatformAgent.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace quenby {

class BoardComposer;
class BoardLinesModel;
class BoardModel;
class BoardSelectionBar;
class BoardTeamMessageBox;
class BoardsModel;
class KitToast;
class PlatformModel;
struct BoardCard;

// The column of small floating pieces at the foot of a board page, top to bottom: the toast
// after a card was taken off (with its undo), the composer that sends one message to the
// selected agents, the box addressed to the chosen team run's lead, and last either the
// selection bar (while cards are selected) or a one-line hint about the canvas (on a canvas
// 900 points wide or more). Each place shows and hides with its models; the column follows
// its content's size and hides itself while it holds nothing, so the board beside it takes the
// clicks. It keeps the page's view state of these pieces (whether the composer was opened, the
// texts and outcome lines) for as long as it lives.
class BoardBottomColumn final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int spacing = 8;
    // The canvas this narrow or wider shows the hint.
    static constexpr double hintWidth = 900;
    static constexpr int toastWidth = 420;

    struct Models
    {
        // The page's board id; "new" for a board being created.
        QString id;
        BoardModel *board = nullptr;
        BoardLinesModel *lines = nullptr;
        // The window's boards, for the name being edited; none leaves that rule out.
        BoardsModel *boards = nullptr;
        PlatformModel *platform = nullptr;
    };

    explicit BoardBottomColumn(Models models, QWidget *parent = nullptr);
    ~BoardBottomColumn() override;

    // The agents of the selected agent cards in layout order; cards of other kinds and cards
    // whose agent is not listed are left out. The first agent listed under an id counts.
    [[nodiscard]] static QList<PlatformAgent> selectedAgents(
        const QList<BoardCard> &selected, const QList<PlatformAgent> &agents);

    // Whether the selection bar's message button has opened the composer: once set, it stays.
    [[nodiscard]] bool composing() const { return m_composing; }
    // The selection bar's message button.
    void compose();

    [[nodiscard]] KitToast &toast() const { return *m_toast; }
    [[nodiscard]] BoardComposer &composer() const { return *m_composer; }
    [[nodiscard]] BoardTeamMessageBox &teamBox() const { return *m_teamBox; }
    [[nodiscard]] BoardSelectionBar &selectionBar() const { return *m_selectionBar; }
    [[nodiscard]] QLabel &hint() const { return *m_hint; }

    // Shows and hides the places from the models as they are now.
    void refresh();

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    [[nodiscard]] std::optional<QString> hintText() const;
    void refreshTeamBox();

    QString m_id;
    QPointer<BoardModel> m_board;
    QPointer<BoardLinesModel> m_lines;
    QPointer<BoardsModel> m_boards;
    QPointer<PlatformModel> m_platform;
    bool m_composing = false;
    // The take-off the toast was last made for.
    std::optional<QString> m_toastFor;
    KitToast *m_toast = nullptr;
    BoardComposer *m_composer = nullptr;
    BoardTeamMessageBox *m_teamBox = nullptr;
    BoardSelectionBar *m_selectionBar = nullptr;
    QLabel *m_hint = nullptr;
};

} // namespace quenby
