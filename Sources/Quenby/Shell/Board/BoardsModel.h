#pragma once

#include "Board/BoardsSupport.h"
#include "Shell/Models/BoardsLink.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

namespace quenby {

struct PlatformBoard;

// The window's list of boards and the state around it: the board being created and its typed
// name, failures by board id ("new" for the board being created), whether an operation runs,
// the last opened board and the board whose name is being edited. The state, its change
// signals and the rules that need no platform live here; reading, creating, renaming,
// reordering and deleting boards and putting agents on them are the implementation's
// (PlatformBoardsModel in the application, a double in tests).
//
// Only one create, rename, reorder or delete runs at a time (`working`); one asked for
// meanwhile does nothing. A list marked `seeded` holds sample boards: its operations change
// the list alone and never reach the platform.
//
// Main thread only. Each signal fires only when its value really changed.
class BoardsModel : public BoardsLink
{
    Q_OBJECT

public:
    using BoardsLink::BoardsLink;

    // ---- Published state -------------------------------------------------------------------

    [[nodiscard]] const BoardsSupport &support() const override { return m_support; }
    // Present while a board is being created: the name typed so far.
    [[nodiscard]] const std::optional<QString> &naming() const { return m_naming; }
    void setNaming(std::optional<QString> naming);
    [[nodiscard]] const QMap<QString, QString> &failures() const { return m_failures; }
    void setFailure(const QString &board, std::optional<QString> sentence);
    [[nodiscard]] bool working() const { return m_working; }
    // The last board the person opened.
    [[nodiscard]] const std::optional<QString> &last() const { return m_last; }
    // The board whose sidebar row shows a name field, and the text in it ("" while none).
    [[nodiscard]] const std::optional<QString> &renaming() const { return m_renaming; }
    [[nodiscard]] const QString &renameText() const { return m_renameText; }
    // The field's typing; nothing while no rename is open.
    void setRenameText(QString text);

    // A list of sample boards, set by sample and render code.
    [[nodiscard]] bool seeded() const { return m_seeded; }
    void setSeeded(bool seeded) { m_seeded = seeded; }
    // Sample and render code: these sample boards are the list, which is seeded from now on,
    // and no board is the last opened one.
    void seed(QList<PlatformBoard> boards);

    // The listed board with that id; none while the list is unknown or absent.
    [[nodiscard]] std::optional<PlatformBoard> board(const QString &id) const;
    // For "new" the name being typed; otherwise the listed board's name; none when unknown.
    [[nodiscard]] std::optional<QString> name(const QString &board) const;

    // ---- Operations ------------------------------------------------------------------------

    // Creates a board named after `naming`, cleaned; a name that cleans to nothing ends the
    // naming and sends nothing. On success clears `naming`, lists the board, waits for the
    // platform model's refresh and answers the board; on failure keeps the sentence under
    // "new" (and the typed name) and answers none.
    [[nodiscard]] virtual QCoro::Task<std::optional<PlatformBoard>> create() = 0;
    // Saves `renameText` as the name of the board being renamed; a blank or unchanged name
    // closes the rename and sends nothing. A failure keeps the rename open with its sentence
    // under the board.
    [[nodiscard]] virtual QCoro::Task<void> rename() = 0;
    // "Move up" (-1) and "Move down" (+1): the board trades places with its neighbour.
    [[nodiscard]] QCoro::Task<void> move(QString board, qint64 step);
    // A row dropped into a gap between rows (0 before the first board, the number of boards
    // after the last); the gaps on either side of the board change nothing.
    [[nodiscard]] QCoro::Task<void> drop(QString board, qint64 gap);
    // Deletes the board; on success takes it off the list, forgets it as `last` and closes
    // its rename, and answers true; on failure keeps the sentence under its id and answers
    // false.
    [[nodiscard]] virtual QCoro::Task<bool> remove(QString board) = 0;
    // Puts the agent on the board, or with none takes it off every board; answers none on
    // success, else the failure's sentence (kept nowhere else). Not held back by `working`.
    [[nodiscard]] virtual QCoro::Task<std::optional<QString>> setBoard(QString agent, std::optional<QString> board) = 0;
    // The person opened a listed board: it becomes `last` (and is remembered).
    void opened(const QString &board);
    // Opens the listed board's name field with its name in it.
    void startRenaming(const QString &board);
    // Closes the name field, clearing the failure under its board.
    void stopRenaming();

    // BoardsLink: a started team goes to the end of its board's runs (an earlier copy of the
    // same run leaves); an updated board replaces its listed copy.
    void added(const TeamRun &run) override;
    void replace(const PlatformBoard &board) override;

Q_SIGNALS:
    void supportChanged();
    void namingChanged();
    void failuresChanged();
    void workingChanged();
    void lastChanged();
    // The board being renamed or the text typed for it changed.
    void renamingChanged();

protected:
    void setSupport(BoardsSupport support);
    void setWorking(bool working);
    void setLast(std::optional<QString> last);
    // Told every change of `last`, so an implementation can keep it across launches.
    virtual void remember(const std::optional<QString> &last) { Q_UNUSED(last); }
    // Sends the listed boards in the new order, `moved` being the board the person moved (its
    // row shows a failure); runs only while nothing else works.
    [[nodiscard]] virtual QCoro::Task<void> reorder(QStringList order, QString moved) = 0;
    // A deleted board leaves the list (which is then present), `last` and the rename.
    void forget(const QString &board);
    // Appends a created board unless one with its id is listed; only to a present list.
    void list(const PlatformBoard &board);
    // The listed boards in the given order, each with its place in it as `position`.
    [[nodiscard]] QList<PlatformBoard> inOrder(const QStringList &order) const;

private:
    BoardsSupport m_support;
    std::optional<QString> m_naming;
    QMap<QString, QString> m_failures;
    bool m_working = false;
    std::optional<QString> m_last;
    std::optional<QString> m_renaming;
    QString m_renameText;
    bool m_seeded = false;
};

} // namespace quenby
