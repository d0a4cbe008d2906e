#pragma once

#include "Board/BoardsSupport.h"
#include "Shell/Models/BoardsLink.h"

#include <QMap>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace quenby {

struct PlatformBoard;

// The window's list of boards and the state around it: the board being created and its typed
// name, failures by board id ("new" for the board being created), whether an operation runs,
// the last opened board and the board whose name is being edited. The state and its change
// signals live here; reading, creating and deleting boards on the platform are the
// implementation's (PlatformBoardsModel in the application, a double in tests).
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
    // The board whose sidebar row shows a name field, and the text in it.
    [[nodiscard]] const std::optional<QString> &renaming() const { return m_renaming; }
    [[nodiscard]] const QString &renameText() const { return m_renameText; }

    // For "new" the name being typed; otherwise the listed board's name; none when unknown.
    [[nodiscard]] std::optional<QString> name(const QString &board) const;

    // ---- Operations ------------------------------------------------------------------------

    // Creates a board named after `naming` (cleaned, "Untitled board" when blank), `working`
    // meanwhile. On success clears `naming`, lists the board and answers it; on failure keeps
    // the sentence under "new" and answers none.
    [[nodiscard]] virtual QCoro::Task<std::optional<PlatformBoard>> create() = 0;
    // Deletes the board, `working` meanwhile; on success takes it off the list and answers
    // true; on failure keeps the sentence under its id and answers false.
    [[nodiscard]] virtual QCoro::Task<bool> remove(QString board) = 0;
    // The person opened a listed board: it becomes `last` (and is remembered).
    virtual void opened(const QString &board);
    // Opens the listed board's name field with its name in it.
    void startRenaming(const QString &board);

    // BoardsLink: a started team goes into its board's runs; an updated board replaces its
    // listed copy.
    void added(const TeamRun &run) override;
    void replace(const PlatformBoard &board) override;

Q_SIGNALS:
    void supportChanged();
    void namingChanged();
    void failuresChanged();
    void workingChanged();
    void lastChanged();
    void renamingChanged();

protected:
    void setSupport(BoardsSupport support);
    void setWorking(bool working);
    void setLast(std::optional<QString> last);

private:
    BoardsSupport m_support;
    std::optional<QString> m_naming;
    QMap<QString, QString> m_failures;
    bool m_working = false;
    std::optional<QString> m_last;
    std::optional<QString> m_renaming;
    QString m_renameText;
};

} // namespace quenby
