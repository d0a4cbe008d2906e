/*
 * Lays a scrim and a search card over the parent widget and lists agents, boards, profiles and
 * commands that match the typed query. The shell's searching flag is the switch: the shortcut and
 * close() only set it, and follow() shows or hides the palette when it changes. Typing, opening
 * and model changes all lead to relist(), which rebuilds the rows or just re-marks them, and then
 * place() fits the card to the new height. The keyboard focus stays in the field, whose key
 * presses an event filter turns into moves, opening or closing. Rows and the Return key both end
 * in open().
 */
#include "Shell/ShellSearchPalette.h"

#include "AgentWorkspace.h"
#include "Board/BoardsSupport.h"
#include "Board/PlatformBoard.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformProfileSummary.h"
#include "Presentation/ShellCommand.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardsModel.h"
#include "Shell/Kit/KeyHint.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitPopover.h"
#include "Shell/Kit/KitRule.h"
#include "Shell/Kit/KitScrim.h"
#include "Shell/Kit/KitScroll.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/MenuRow.h"
#include "Shell/Kit/MonoLabel.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ProfilesModel.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QCoroTask>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

using PaletteKind = ShellSearch::Result::Kind;

// The field's row: the search icon, painted here as decoration, then the field and its key
// hint laid out after it.
class PaletteFieldRow final : public QWidget
{
public:
    explicit PaletteFieldRow(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setFixedHeight(ShellSearchPalette::fieldHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const qreal size = ShellSearchPalette::fieldIcon;
        // Centred vertically in the row; the text field starts to the right of this box because
        // the row's left margin leaves room for it.
        const QRectF box(ShellSearchPalette::fieldInset, (height() - size) / 2, size, size);
        KitIcon::paint(painter, KitGlyph::search, box, size, WorkspaceTheme::text3());
    }
};

// A heading row of the list: the kind's heading, 10 in from each side, 4 below and 4 above
// the first group or 12 above any later one.
QWidget *paletteHeading(PaletteKind kind, bool first)
{
    auto *holder = new QWidget;
    // The heading colour (`label`) is text3.
    auto *label = new MonoLabel({ ShellSearch::heading(kind), WorkspaceTheme::Token::text3 }, holder);
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(10, first ? 4 : 12, 10, 4);
    column->addWidget(label);
    return holder;
}

QLabel *paletteWords(const QString &text, qreal size)
{
    return KitText::label(text, WorkspaceFont::font(size), &WorkspaceTheme::text3);
}

// What a listed row stands for, whatever its title says now.
QString paletteKey(const ShellSearch::Result &result)
{
    // The kind is part of the key so that an agent and a board with the same id stay apart. The
    // title is left out, so a renamed entry keeps its row.
    return QString::number(int(result.kind)) + u':' + result.id;
}

// The query as the "Nothing matches" line judges it: without spaces and tabs at either end.
bool paletteBlank(const QString &query)
{
    // True for an empty query as well as for one of spaces and tabs alone, since all_of holds on
    // an empty range. A query such as "a " is not blank.
    return std::all_of(query.cbegin(), query.cend(), [](QChar c) { return c == u' ' || c == u'\t'; });
}

} // namespace

// Builds the widgets first and connects them afterwards, because fillParent() and reset() at the
// end reach place() and relist(), which use the scrim, the card and the scroll area.
ShellSearchPalette::ShellSearchPalette(AppShell &shell, QWidget *parent)
    : QWidget(parent)
    , m_shell(&shell)
{
    m_scrim = new KitScrim(this);
    connect(m_scrim, &KitScrim::clicked, this, &ShellSearchPalette::close);

    auto *fieldRow = new PaletteFieldRow;
    m_field = new QLineEdit(fieldRow);
    m_field->setFrame(false);
    m_field->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_field->setFont(WorkspaceFont::font(fieldFont));
    m_field->setPlaceholderText(ShellSearch::field.toString());
    KitText::follow(*m_field, QPalette::Text, &WorkspaceTheme::ink);
    KitText::follow(*m_field, QPalette::PlaceholderText, &WorkspaceTheme::text3);
    KitText::follow(*m_field, QPalette::Base, [] { return QColor(Qt::transparent); });
    KitIdentity::set(*m_field, u"shell-search-field"_s, ShellSearch::field.toString());
    // The field holds the focus while the palette is open, so arrows, Return and Escape are caught
    // on their way to it.
    m_field->installEventFilter(this);
    // textEdited fires for the person's own edits only, so clearing the field in reset() does not
    // come back through edited() and list a second time.
    connect(m_field, &QLineEdit::textEdited, this, &ShellSearchPalette::edited);
    using KitLayout::Aligned;
    // The left margin is inset plus icon plus spacing, which keeps the field clear of the icon
    // that PaletteFieldRow paints itself.
    KitLayout::Row(
        { Aligned { m_field, Qt::AlignVCenter, 1 }, Aligned { new KeyHint({ u"esc"_s }), Qt::AlignVCenter } },
        fieldSpacing, QMargins(int(fieldInset + fieldIcon + fieldSpacing), 0, fieldInset, 0))
        .attachTo(fieldRow);

    m_scroll = new QScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Clicking or scrolling the list must not take the keyboard away from the field.
    m_scroll->setFocusPolicy(Qt::NoFocus);

    auto *footer = new QWidget;
    footer->setFixedHeight(footerHeight);
    const qreal footerFont = 12;
    const auto centred = [](QWidget *widget) { return Aligned { widget, Qt::AlignVCenter }; };
    KitLayout::Row(
        {
            KitLayout::Row({ centred(new KeyHint({ u"↑"_s })), centred(new KeyHint({ u"↓"_s })),
                               centred(paletteWords(u"to move"_s, footerFont)) },
                hintSpacing),
            KitLayout::Row(
                { centred(new KeyHint({ u"↵"_s })), centred(paletteWords(u"to open"_s, footerFont)) }, hintSpacing),
            KitLayout::Stretch {},
        },
        footerSpacing, QMargins(footerInset, 0, footerInset, 0))
        .attachTo(footer);

    auto *body = new QWidget;
    KitLayout::Column({ fieldRow, new KitRule, m_scroll, new KitRule, footer }).attachTo(body);
    m_card = new KitPopover({ .width = cardWidth, .padding = 0, .dialog = true }, body, this);
    KitIdentity::setIdentifier(*m_card, u"shell-search"_s);

    PlatformModel &platform = shell.platform();
    // What the rows are drawn from changed: listed again while on show.
    const auto again = [this] {
        // While hidden there is nothing to refresh: the next opening lists again through reset().
        if (isVisible())
            relist();
    };
    connect(&platform, &PlatformModel::agentsChanged, this, again);
    connect(&platform, &PlatformModel::profilesChanged, this, again);
    connect(&shell.boards(), &BoardsModel::supportChanged, this, again);
    connect(&shell, &AppShell::searchingChanged, this, &ShellSearchPalette::follow);

    fillParent();
    // Set explicitly, since a child that was never hidden would appear together with its parent. A
    // palette built while a search is already on is filled at once, as no change signal will
    // follow for it.
    setVisible(shell.searching());
    if (shell.searching())
        reset();
}

ShellSearchPalette::~ShellSearchPalette() = default;

// The window owns the shortcut. It asks for searching to be on rather than toggling it, so
// pressing it again does not close the palette. Qt maps this modifier to Command on macOS.
QShortcut *ShellSearchPalette::installShortcut(AppShell &shell, QWidget &window)
{
    auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), &window);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, &shell, [shell = QPointer<AppShell>(&shell)] {
        if (shell)
            shell->setSearching(true);
    });
    return shortcut;
}

// Reads the texts from the heading widgets of the current listing, in the order they are laid out.
QStringList ShellSearchPalette::headings() const
{
    QStringList found;
    for (QWidget *heading : m_headings)
        if (auto *label = heading->findChild<MonoLabel *>())
            found.append(label->text());
    return found;
}

bool ShellSearchPalette::showsNoMatches() const
{
    return m_noMatches != nullptr;
}

// A result's kind decides the icon, except for commands, where the id is read back as a
// ShellCommand. An id that names no command gets the gear.
KitGlyph ShellSearchPalette::glyph(const ShellSearch::Result &result)
{
    switch (result.kind) {
    case PaletteKind::agent:
        return KitGlyph::agents;
    case PaletteKind::board:
        return KitGlyph::board;
    case PaletteKind::profile:
        return KitGlyph::profiles;
    case PaletteKind::command:
        break;
    }
    const std::optional<ShellCommand> command = ShellCommand::fromRaw(result.id);
    if (!command)
        return KitGlyph::gear;
    switch (command->value()) {
    case ShellCommand::newAgent:
    case ShellCommand::agents:
        return KitGlyph::agents;
    case ShellCommand::newProfile:
    case ShellCommand::profiles:
        return KitGlyph::profiles;
    case ShellCommand::newTeam:
    case ShellCommand::teams:
        return KitGlyph::teams;
    case ShellCommand::newBoard:
        return KitGlyph::board;
    case ShellCommand::addCredential:
    case ShellCommand::credentials:
        return KitGlyph::credentials;
    case ShellCommand::skills:
        return KitGlyph::skills;
    case ShellCommand::connections:
        return KitGlyph::connections;
    case ShellCommand::thisMac:
        return KitGlyph::mac;
    case ShellCommand::settings:
        return KitGlyph::gear;
    case ShellCommand::toggleSidebar:
        return KitGlyph::sidebar;
    }
    return KitGlyph::gear;
}

// The one place that reacts to the searching flag after construction. The rows are rebuilt and the
// geometry is set before show(), so the palette does not appear with the last query's list;
// raise() then puts it above its siblings.
void ShellSearchPalette::follow()
{
    if (!m_shell)
        return;
    if (!m_shell->searching()) {
        hide();
        return;
    }
    // Every opening starts afresh, whatever was typed the last time.
    reset();
    fillParent();
    show();
    raise();
    m_field->setFocus(Qt::PopupFocusReason);
}

// The query and selection are cleared before relist(), which reads both to choose the rows and to
// mark one of them.
void ShellSearchPalette::reset()
{
    m_query.clear();
    m_field->clear();
    m_selection = 0;
    relist();
}

// Only lowers the flag; the hiding itself happens in follow(), so every way of closing takes the
// same path.
void ShellSearchPalette::close()
{
    if (m_shell)
        m_shell->setSearching(false);
}

void ShellSearchPalette::edited(const QString &text)
{
    m_query = text;
    // A row number means another result once the query changes, so the highlight returns to the
    // first row.
    m_selection = 0;
    relist();
}

void ShellSearchPalette::move(int by)
{
    // ShellSearch::move decides what happens at the ends of the list. When it gives no row, the
    // selection falls back to 0.
    select(ShellSearch::move(m_selection, by, int(m_results.size())).value_or(0));
}

// Redraws just the row losing the highlight and the one gaining it: going from 2 to 3 touches rows
// 2 and 3. An index outside the list is skipped, as when a relist has left fewer rows than the old
// selection.
void ShellSearchPalette::select(int row)
{
    if (row == m_selection)
        return;
    const int was = m_selection;
    // Changed before the loop, which compares each index with m_selection to decide which of the
    // two is marked.
    m_selection = row;
    for (const int index : { was, row }) {
        if (index < 0 || index >= m_rows.size())
            continue;
        MenuRow::Props props = m_rows.at(index)->props();
        props.selected = index == m_selection;
        m_rows.at(index)->setProps(std::move(props));
    }
    // Scrolls just far enough to show the row, with the list's padding as vertical margin so that
    // it does not sit against the edge.
    if (m_selection >= 0 && m_selection < m_rows.size())
        m_scroll->ensureWidgetVisible(m_rows.at(m_selection), 0, listPadding);
}

void ShellSearchPalette::open(const ShellSearch::Result &result)
{
    // Closed first, whatever the row does.
    close();
    // Taken after closing and guarded, so a shell that is gone by now ends the opening here.
    QPointer<AppShell> shell = m_shell;
    if (!shell)
        return;
    switch (result.kind) {
    case PaletteKind::command:
        if (const std::optional<ShellCommand> command = ShellCommand::fromRaw(result.id))
            shell->run(*command);
        return;
    case PaletteKind::agent:
        shell->setChosen(true);
        shell->setSection(AppSection::agent(result.id));
        return;
    case PaletteKind::board:
        shell->setChosen(true);
        shell->setSection(AppSection::boardOf(result.id));
        return;
    case PaletteKind::profile: {
        shell->setChosen(true);
        shell->setSection(AppSection::of(AppSection::Page::profiles));
        // The profiles page shows what reading it brings, failures included; nothing waits
        // for it here.
        QCoro::Task<void> opening = [](QPointer<ProfilesModel> profiles, QString id) -> QCoro::Task<void> {
            // The pointer and the id are parameters, not captures: a coroutine keeps its own
            // copies of its parameters, while captures would go with the lambda object at the end
            // of this statement.
            if (profiles)
                co_await profiles->open(std::move(id));
        }(QPointer<ProfilesModel>(&shell->profiles()), result.id);
        // The task object is dropped without being awaited. In QCoro that leaves the coroutine
        // running; it does not cancel it.
        return;
    }
    }
}

// Asks for the results of the current query, then takes one of two ways: if the listing is
// unchanged it only corrects the highlight, otherwise it lays out a new holder, moves the reusable
// rows into it and swaps it into the scroll area.
void ShellSearchPalette::relist()
{
    if (!m_shell)
        return;
    PlatformModel &platform = m_shell->platform();
    QList<ShellSearch::Result> results
        = ShellSearch::results(m_query, platform.agents(), m_shell->boards().support().boards(), platform.profiles());
    // An empty result under a blank query is not a failed search, so the message is left out then.
    const bool noMatchesNow = results.isEmpty() && !paletteBlank(m_query);
    // The same rows as listed (a poll that changed no name, a keystroke that matches the same):
    // nothing is made again, only the highlight moves back to the first row.
    if (m_scroll->widget() && results == m_results && noMatchesNow == (m_noMatches != nullptr)) {
        // The mark follows m_selection, which edited() and reset() have set to 0 but a model
        // change leaves alone. Rows already in the right state are not touched.
        for (qsizetype index = 0; index < m_rows.size(); ++index) {
            const bool selected = index == m_selection;
            if (m_rows.at(index)->props().selected == selected)
                continue;
            MenuRow::Props props = m_rows.at(index)->props();
            props.selected = selected;
            m_rows.at(index)->setProps(std::move(props));
        }
        m_scroll->verticalScrollBar()->setValue(0);
        return;
    }
    m_results = std::move(results);
    // Rows of results listed before are kept and moved to their new places.
    QHash<QString, MenuRow *> kept;
    // m_results already holds the new listing here, so the old rows are matched by index with
    // m_shown, the results they were made for.
    for (qsizetype index = 0; index < m_rows.size() && index < m_shown.size(); ++index)
        kept.insert(paletteKey(m_shown.at(index)), m_rows.at(index));

    // The rows of this listing act on its own results, whatever is listed later.
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(listPadding, listPadding, listPadding, listPadding);
    column->setSpacing(rowSpacing);
    QList<MenuRow *> rows;
    QList<QWidget *> headings;
    QWidget *noMatches = nullptr;
    for (qsizetype index = 0; index < m_results.size(); ++index) {
        const ShellSearch::Result &result = m_results.at(index);
        // A heading goes in wherever the kind differs from the row before: agent, agent, board
        // gives headings before rows 0 and 2. Results must therefore come grouped by kind, or a
        // heading would repeat.
        if (index == 0 || result.kind != m_results.at(index - 1).kind) {
            headings.append(paletteHeading(result.kind, index == 0));
            column->addWidget(headings.last());
        }
        MenuRow::Props props { .title = result.title,
            .glyph = glyph(result),
            .shortcut = std::nullopt,
            .selected = index == m_selection,
            .danger = false,
            .submenu = false,
            .look = std::nullopt,
            .action = [this, result] { open(result); } };
        // take() removes the entry, so one widget cannot be placed twice; a second result with the
        // same key gets a new row.
        MenuRow *row = kept.take(paletteKey(result));
        if (row) {
            row->setProps(std::move(props));
        } else {
            row = new MenuRow(std::move(props));
            row->setFocusPolicy(Qt::NoFocus);
        }
        rows.append(row);
        // Adding to the new holder's layout also moves a kept row out of the old holder, which has
        // to happen before that holder is deleted.
        column->addWidget(row);
        // Qt hides a widget when its parent changes, so a kept row has to be shown again.
        row->show();
    }
    if (m_results.isEmpty() && !paletteBlank(m_query)) {
        noMatches = new QWidget;
        auto *line = new QVBoxLayout(noMatches);
        line->setContentsMargins(10, 6, 10, 6);
        line->addWidget(paletteWords(ShellSearch::noMatches.toString(), 12.5));
        column->addWidget(noMatches);
    }
    // Takes up spare height, so a short list stays at the top instead of spreading out.
    column->addStretch();

    // Rows no longer listed go with the old holder, once the event that listed them is over.
    if (QWidget *old = m_scroll->takeWidget()) {
        // Taken out before setWidget() below, which would delete the previous widget at once,
        // possibly while one of its rows is still handling a click.
        old->hide();
        old->deleteLater();
    }
    m_shown = m_results;
    m_scroll->setWidget(holder);
    KitScroll::showThrough(*m_scroll);
    // Replaced together with the holder: the former headings and message belong to the one being
    // deleted, and headings() and showsNoMatches() read these members.
    m_rows = rows;
    m_headings = headings;
    m_noMatches = noMatches;
    // The list is as tall as its rows need, up to listMost; beyond that it scrolls.
    m_scroll->setFixedHeight(std::min(listMost, holder->sizeHint().height()));
    m_scroll->verticalScrollBar()->setValue(0);
    place();
}

// The content's layout is activated first, so that the size hint counts a list height changed just
// before. The card is then centred across at a fixed top: a frame 600 wide in a width of 1000
// starts at 200.
void ShellSearchPalette::place()
{
    if (QLayout *layout = m_card->content() ? m_card->content()->layout() : nullptr)
        layout->activate();
    m_scrim->setGeometry(rect());
    KitOutsetItem item(m_card);
    const QSize frame = item.sizeHint();
    item.setGeometry(QRect(QPoint((width() - frame.width()) / 2, top), frame));
}

// Covers the parent and watches it for resizing. After a change of parent the filter moves from
// the old one to the new, so only the current parent's size is followed. Without a parent only the
// card is placed.
void ShellSearchPalette::fillParent()
{
    if (QWidget *host = parentWidget()) {
        if (m_parent != host) {
            if (m_parent)
                m_parent->removeEventFilter(this);
            m_parent = host;
            host->installEventFilter(this);
        }
        setGeometry(host->rect());
    }
    place();
}

bool ShellSearchPalette::event(QEvent *event)
{
    // Qt sends this event after the parent has changed, so parentWidget() already gives the new
    // one.
    if (event->type() == QEvent::ParentChange)
        fillParent();
    return QWidget::event(event);
}

// Serves two watched objects: the parent, for its size, and the field, for its keys. Anything else
// passes through.
bool ShellSearchPalette::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_parent && event->type() == QEvent::Resize) {
        // The new geometry leads to resizeEvent(), which places the card. The event is passed on,
        // as the parent still needs its own resize.
        setGeometry(m_parent->rect());
        return QWidget::eventFilter(watched, event);
    }
    if (watched != m_field || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    // Returning true keeps a key from the field, so Up and Down do not reach its own handling;
    // letters and the other keys fall to the default and edit the query as usual.
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Down:
        move(1);
        return true;
    case Qt::Key_Up:
        move(-1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Nothing on an empty list: the palette stays open.
        if (m_selection >= 0 && m_selection < m_results.size())
            open(m_results.at(m_selection));
        return true;
    }
    case Qt::Key_Escape:
        close();
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void ShellSearchPalette::keyPressEvent(QKeyEvent *event)
{
    // Escape while another part of the palette has the keyboard.
    if (event->key() == Qt::Key_Escape) {
        close();
        event->accept();
        return;
    }
    // Other keys get the usual widget handling, which ignores them so that they can travel on to
    // the parent.
    QWidget::keyPressEvent(event);
}

void ShellSearchPalette::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The scrim has to cover the new size and the card has to be centred again.
    place();
}

} // namespace quenby
