#include "Shell/Board/BoardsSidebarGroup.h"

#include "AgentWorkspace.h"
#include "Board/BoardsSupport.h"
#include "Board/PlatformBoard.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardsModel.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitNavField.h"
#include "Shell/Kit/KitNavRow.h"
#include "Shell/Kit/KitSidebarAdd.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/MonoLabel.h"
#include "Shell/TourTarget.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

const QString kNewBoardKey = AppSection::newBoardID.toString();

} // namespace

BoardsSidebarGroup::BoardsSidebarGroup(AppShell &shell, QWidget *parent)
    : QWidget(parent)
    , m_shell(&shell)
{
    KitIdentity::setIdentifier(*this, u"shell-boards"_s);
    // In the label colour, the heading's own.
    auto *heading = new MonoLabel({ .text = title.toString() }, this);
    auto *add = new KitSidebarAdd({ addHelp.toString(),
                                      [this] {
                                          if (m_shell)
                                              m_shell->newBoard();
                                      } },
        this);
    KitIdentity::setIdentifier(*add, u"shell-new-board"_s);

    m_rows = new QWidget(this);
    auto *rowsColumn = new QVBoxLayout(m_rows);
    rowsColumn->setContentsMargins(0, 0, 0, 0);
    rowsColumn->setSpacing(2);
    m_namingSlot = new QWidget(this);
    auto *namingColumn = new QVBoxLayout(m_namingSlot);
    namingColumn->setContentsMargins(0, 0, 0, 0);
    m_failure = KitText::label(QString(), WorkspaceFont::font(11.5), &WorkspaceTheme::bad, this);
    m_failure->setWordWrap(true);
    m_failure->setContentsMargins(8, 0, 8, 0);

    using namespace KitLayout;
    Column({ Row({ heading, Stretch {}, add }, 0, QMargins(8, 0, 0, 6)), m_rows, m_namingSlot, m_failure }, 2)
        .attachTo(this);

    tourTarget(this, TourTarget::boards);
    tourTarget(m_rows, TourTarget::boardRows);

    BoardsModel &boards = shell.boards();
    connect(&boards, &BoardsModel::supportChanged, this, &BoardsSidebarGroup::rebuildRows);
    connect(&boards, &BoardsModel::namingChanged, this, &BoardsSidebarGroup::followNaming);
    connect(&boards, &BoardsModel::failuresChanged, this, &BoardsSidebarGroup::showFailure);
    connect(&shell, &AppShell::sectionChanged, this, &BoardsSidebarGroup::select);
    rebuildRows();
    followNaming();
    showFailure();
}

QList<KitNavRow *> BoardsSidebarGroup::rows() const
{
    return m_rows->findChildren<KitNavRow *>(Qt::FindDirectChildrenOnly);
}

void BoardsSidebarGroup::rebuildRows()
{
    for (KitNavRow *row : rows())
        delete row;
    if (!m_shell)
        return;
    // The boards model answers its support as a value: keep it while its list is walked.
    const BoardsSupport support = m_shell->boards().support();
    for (const PlatformBoard &board : support.boards()) {
        const QString id = board.id;
        auto *row = new KitNavRow({ .title = board.name,
                                      .glyph = KitGlyph::board,
                                      .action =
                                          [this, id] {
                                              if (!m_shell)
                                                  return;
                                              m_shell->setChosen(true);
                                              m_shell->setSection(AppSection::boardOf(id));
                                          } },
            m_rows);
        KitIdentity::setIdentifier(*row, u"shell-board-"_s + id);
        row->setProperty("board", id);
        m_rows->layout()->addWidget(row);
        row->show();
    }
    select();
}

void BoardsSidebarGroup::select()
{
    if (!m_shell)
        return;
    const AppSection &section = m_shell->section();
    for (KitNavRow *row : rows()) {
        const bool on = section.is(AppSection::Page::board) && section.id == row->property("board").toString();
        if (row->props().on == on)
            continue;
        KitNavRow::Props props = row->props();
        props.on = on;
        row->setProps(std::move(props));
    }
}

void BoardsSidebarGroup::followNaming()
{
    const bool naming = m_shell && m_shell->boards().naming().has_value();
    if (naming == (m_naming != nullptr))
        return;
    if (!naming) {
        // Out of the group at once, deleted later: the field may be the one reporting its
        // own commit or cancel.
        m_naming->hide();
        m_naming->setParent(nullptr);
        m_naming->deleteLater();
        m_naming = nullptr;
        return;
    }
    QPointer<AppShell> shell = m_shell;
    m_naming = new KitNavField(
        { .text = { [shell] { return shell ? shell->boards().naming().value_or(QString()) : QString(); },
              [shell](const QString &text) {
                  if (shell && shell->boards().naming())
                      shell->boards().setNaming(text);
              } },
            .glyph = KitGlyph::board,
            .placeholder = namingPlaceholder.toString(),
            .onCommit =
                [shell] {
                    if (!shell)
                        return;
                    auto task = shell->createBoard();
                    Q_UNUSED(task);
                },
            .onCancel =
                [shell] {
                    if (shell)
                        shell->cancelNewBoard();
                },
            .onLeave =
                [shell] {
                    if (shell)
                        shell->leaveNewBoard();
                } },
        m_namingSlot);
    KitIdentity::setIdentifier(*m_naming, u"shell-board-naming"_s);
    m_namingSlot->layout()->addWidget(m_naming);
    m_naming->show();
}

void BoardsSidebarGroup::showFailure()
{
    const QString failure = m_shell ? m_shell->boards().failures().value(kNewBoardKey) : QString();
    m_failure->setText(failure);
    m_failure->setVisible(!failure.isEmpty());
}

} // namespace quenby
