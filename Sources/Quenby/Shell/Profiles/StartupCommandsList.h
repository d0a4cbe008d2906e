#pragma once

#include "Platform/PlatformEnvironmentIssue.h"
#include "Presentation/ProfileEditorMode.h"
#include "Profiles/ProfileDraft.h"
#include "Profiles/StartupProblem.h"
#include "Profiles/StartupRow.h"
#include "Profiles/StartupRunAs.h"
#include "Shell/Kit/KitBinding.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

namespace quenby {

class KitButton;
class KitWrapText;
class RunAsControl;
class StartupDrop;

// The start-up commands of a profile, or of one agent over its profile, in the order they
// run: the rows it inherits under "From <profile>", then its own, each with its number, its
// command on one line, where it comes from, who runs it and its actions; the last failure
// the platform reported marked on the row that caused it, and a root line that would run a
// file the agent can change explained with a way out. Own commands move by dragging their
// handle or with Alt+Up and Alt+Down, are edited in place, removed and brought back; a new
// one is added under the list with who runs it, following the suggestion until the person
// chooses.
//
// Every change is one ProfileDraft operation written back through the binding; the rows are
// read from the draft each time and never kept. Row blocks are kept by row id and built
// again only when what they show changed, so typing in the add field touches none of them.
// Commands and output are the person's and the platform's text: all plain text.
class StartupCommandsList final : public QWidget
{
    Q_OBJECT

public:
    using RowID = std::optional<QString>;

    struct Props
    {
        ProfileEditorMode mode = ProfileEditorMode::agent;
        KitBinding<ProfileDraft> draft;
        QList<PlatformEnvironmentIssue> issues;
        // Opens another profile by id; none shows no "Open".
        std::function<void(QString)> openProfile;
        // Tells the form the draft changed.
        std::function<void()> edited;
    };

    explicit StartupCommandsList(Props props, QWidget *parent = nullptr);
    ~StartupCommandsList() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);
    // Reads the draft again.
    void refresh();

    // Where the drop line of `row` goes while `dragging` is dragged over it: the bottom when
    // an own command is dragged down onto a later one, else the top.
    [[nodiscard]] static Qt::Edge dropEdge(const QList<StartupRow> &rows, const RowID &dragging, const StartupRow &row);

    // ---- The add row ---------------------------------------------------------------------
    [[nodiscard]] const QString &adding() const { return m_adding; }
    void setAdding(const QString &text);
    // The run-as the add row uses: the person's choice once made, else the suggestion.
    [[nodiscard]] StartupRunAs effectiveRunAs() const;
    // Chooses who runs the new command; the suggestion is no longer followed.
    void chooseAddRunAs(const StartupRunAs &runAs);
    [[nodiscard]] bool addTouched() const { return m_addTouched; }
    [[nodiscard]] std::optional<StartupProblem> addProblem() const;
    // Takes the typed line; false when the draft refuses it.
    bool add();

    // ---- The inline editor -----------------------------------------------------------------
    [[nodiscard]] const RowID &editing() const { return m_editing; }
    void edit(const StartupRow &row);
    void cancelEdit();
    void finishEdit();
    [[nodiscard]] QPlainTextEdit *editor() const { return m_editorText; }
    [[nodiscard]] KitButton *doneButton() const { return m_done; }

    // ---- Dragging and the keyboard ---------------------------------------------------------
    [[nodiscard]] const RowID &dragging() const { return m_dragging; }
    void setDragging(RowID id);
    [[nodiscard]] const RowID &dropTarget() const { return m_dropTarget; }
    [[nodiscard]] const RowID &focusedRow() const { return m_focusedRow; }
    // Alt+Up (-1) or Alt+Down (+1) on a row: moves an own command, and the focus with it.
    bool moveByKey(const StartupRow &row, int step);
    [[nodiscard]] bool outputHidden() const { return m_outputHidden; }
    void setOutputHidden(bool hidden);

    // The row blocks in order, each named "startup-row-<id>"; the line of each is its first
    // child named "startup-line".
    [[nodiscard]] QList<QWidget *> rowBlocks() const;
    [[nodiscard]] QWidget *ownHeader() const { return m_ownHeader; }
    [[nodiscard]] QWidget *inheritedHeader() const { return m_inheritedHeader; }
    [[nodiscard]] QLineEdit *addField() const { return m_addField; }
    [[nodiscard]] KitButton *addButton() const { return m_addButton; }
    [[nodiscard]] RunAsControl *addRunAs() const { return m_addRunAs; }
    [[nodiscard]] KitWrapText *addHint() const { return m_addHint; }
    [[nodiscard]] QWidget *addProblemLine() const { return m_addProblem; }
    // How many row blocks were built since the list was made: what a change cost.
    [[nodiscard]] int blocksBuilt() const { return m_blocksBuilt; }

private:
    class Block;
    class Line;
    class Frame;

    void change(const std::function<void(ProfileDraft &)> &edit);
    void refreshHelp(const ProfileDraft &draft);
    void refreshRows(const ProfileDraft &draft);
    void refreshAddRow();
    [[nodiscard]] QWidget *problemLine(const std::optional<StartupProblem> &problem, std::function<void()> runAsAgent,
        QWidget *parent);
    [[nodiscard]] QWidget *refusalBox(const QString &path, std::function<void()> runAsAgent, QWidget *parent);
    [[nodiscard]] QWidget *failureBox(const StartupFailure &failure, QWidget *parent);
    [[nodiscard]] QWidget *actions(const StartupRow &row, QWidget *parent);
    [[nodiscard]] Block *buildBlock(const StartupRow &row);
    [[nodiscard]] QWidget *buildEditor(const StartupRow &row, QWidget *parent);
    void refreshEditorProblem();
    [[nodiscard]] StartupDrop dropFor(const StartupRow &row);

    Props m_props;
    QString m_adding;
    StartupRunAs m_addRunAsValue = StartupRunAs::root();
    bool m_addTouched = false;
    RowID m_editing;
    QString m_editText;
    StartupRunAs m_editRunAs = StartupRunAs::root();
    RowID m_dragging;
    RowID m_dropTarget;
    bool m_outputHidden = false;
    RowID m_focusedRow;

    KitWrapText *m_intro = nullptr;
    QWidget *m_helpGrid = nullptr;
    QList<QWidget *> m_agentOnlyHelp;
    KitWrapText *m_limits = nullptr;
    Frame *m_box = nullptr;
    QVBoxLayout *m_boxColumn = nullptr;
    QWidget *m_inheritedHeader = nullptr;
    KitWrapText *m_inheritedTitle = nullptr;
    KitWrapText *m_inheritedTrail = nullptr;
    QWidget *m_openButton = nullptr;
    QWidget *m_ownHeader = nullptr;
    KitWrapText *m_ownTitle = nullptr;
    KitWrapText *m_ownTrail = nullptr;
    QString m_inheritedProfileID;
    QHash<QString, Block *> m_blocks;
    QList<Block *> m_order;
    QWidget *m_addRow = nullptr;
    QLineEdit *m_addField = nullptr;
    RunAsControl *m_addRunAs = nullptr;
    KitButton *m_addButton = nullptr;
    KitWrapText *m_addHint = nullptr;
    QWidget *m_addProblem = nullptr;
    std::optional<StartupProblem> m_shownAddProblem;
    bool m_addProblemBuilt = false;
    QPlainTextEdit *m_editorText = nullptr;
    RunAsControl *m_editorRunAs = nullptr;
    KitButton *m_done = nullptr;
    QWidget *m_editorProblem = nullptr;
    QVBoxLayout *m_editorColumn = nullptr;
    int m_blocksBuilt = 0;
};

} // namespace quenby
