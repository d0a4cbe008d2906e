/*
 * Turns the model's open draft, the platform's agents and the boards into a plain value, the Look,
 * and rebuilds the parts of the page whose values differ from the last one shown. The constructor
 * hands builder functions to a library page, which leave their layouts in members, and then calls
 * `refresh`, whose `fill` methods empty and refill those layouts. Buttons and cards send their
 * actions to the model or the shell, and what they change shows here at the next `refresh`.
 * Stopping a whole run is a coroutine that writes its outcome to the model and needs nothing of
 * this widget.
 */
#include "Shell/Teams/TeamDetail.h"

#include "Board/TeamStatus.h"
#include "Board/TeamWords.h"
#include "Board/TeamsListing.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Library/LibraryViews.h"
#include "Shell/AppSection.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardsModel.h"
#include "Shell/Kit/EditBuffer.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/MonoLabel.h"
#include "Shell/Kit/RowMenuButton.h"
#include "Shell/Library/LibraryGlyphTile.h"
#include "Shell/Library/LibraryItemPage.h"
#include "Shell/Library/LibraryMeta.h"
#include "Shell/Marketplace/Kit/FactsBox.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ProfilesModel.h"
#include "Shell/Models/RunAction.h"
#include "Shell/Teams/TeamRunCard.h"
#include "Shell/Teams/TeamsModel.h"
#include "Support/Clock.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Where the team canvas goes until one is handed in: the canvas's ground and border.
class TeamCanvasArea final : public QWidget
{
public:
    TeamCanvasArea()
    {
        KitIdentity::setIdentifier(*this, u"team-board-area"_s);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

protected:
    // The border is stroked inside the same box and with the same radius of 18 as the fill, so it
    // follows the rounded edge and isn't cut off by the widget's bounds.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        painter.fillPath(KitShape::roundedRect(box, 18), WorkspaceTheme::board());
        KitShape::strokeInside(painter, box, 18, WorkspaceTheme::line());
    }
};

// Takes every piece out of `box`, the widgets going once the current event is over (a banner's
// own button may be what asked for the redraw).
void clearTeamDetailBox(QBoxLayout *box)
{
    // A stretch has no widget, so for it the item alone is deleted. A layout item doesn't own its
    // widget, which stays a child of the holder until the deferred delete; hiding it at once keeps
    // it from showing beside its replacement.
    while (QLayoutItem *item = box->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

// Makes an empty widget with a margin-free layout and writes that layout to `box`, a member the
// `fill` methods use later. The layout belongs to the returned widget, so the member is good for
// as long as that widget lives.
QWidget *teamDetailHolder(QBoxLayout *&box, QBoxLayout::Direction direction, int spacing)
{
    auto *holder = new QWidget;
    box = new QBoxLayout(direction, holder);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(spacing);
    return holder;
}

QLabel *wrappedTeamText(const QString &text, const QFont &font, KitText::Token color)
{
    QLabel *label = KitText::label(text, font, std::move(color));
    label->setWordWrap(true);
    return label;
}

} // namespace

// What the detail shows, worked out from the models; each part is redrawn only when its
// words differ from what is shown.
struct TeamDetail::Look
{
    // One running copy with the words its card shows. The defaulted comparison covers every field,
    // so a field added here takes part in the redraw test by itself. The fields of Look below have
    // no such help: `refresh` compares them by name, and a new one must be added to a condition
    // there.
    struct Run
    {
        TeamRun run;
        QList<PlatformAgent> agents;
        QString board;
        QString started;
        std::optional<QString> now;
        QList<RowAction> menu;

        friend bool operator==(const Run &, const Run &) = default;
    };

    QString title;
    QStringList crumbs;
    std::optional<QString> brief;
    std::optional<QString> savedFrom;
    QStringList meta;
    bool creating = false;
    bool canCreate = false;
    std::optional<QString> failure;
    std::optional<QString> partly;
    QStringList facts;
    QList<Run> runs;
};

TeamDetail::TeamDetail(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    // `look` reads the clock without a null check, so a default is put in before the first call
    // below.
    if (!m_props.clock)
        m_props.clock = Clock::system();
    TeamsModel *model = m_props.model;
    EditBuffer::provide(*this, &model->typing());
    // Read once ahead of the page because its title and crumbs are needed to build it; `refresh`
    // at the end reads everything again and fills the rest.
    const Look first = look();

    LibraryItemPage::Props page;
    page.crumbs = first.crumbs;
    page.title = first.title;
    page.share = u"team"_s;
    page.shareFirst = true;
    page.back = [model] { model->close(); };
    // The field may write its last keys while it is taken down, after the page let go of
    // the model: it reaches the model only while there is one.
    const QPointer<TeamsModel> guarded(model);
    page.name = KitBinding<QString> {
        [guarded] { return guarded && guarded->draft() ? guarded->draft()->team.name : QString(); },
        [guarded](const QString &text) {
            if (guarded)
                guarded->renameTeam(text);
        },
    };
    page.namePlaceholder = LibraryViews::namePlaceholder(LibraryViews::Section::teams);
    page.focusName = model->creating();
    page.fillsHeight = true;
    page.scrolls = true;
    // Taken once by value, so the tile keeps the key of the team the page was built for and
    // doesn't touch the model again.
    const QString key = model->draft() ? model->draft()->team.id : QString();
    page.tile = [key] {
        return QList<QWidget *> { new LibraryGlyphTile({ .glyph = KitGlyph::teams, .key = key, .size = 56 }) };
    };
    page.description
        = [this] { return QList<QWidget *> { teamDetailHolder(m_description, QBoxLayout::LeftToRight, 4) }; };
    page.meta = [this] { return QList<QWidget *> { teamDetailHolder(m_meta, QBoxLayout::LeftToRight, 14) }; };
    page.actions = [this] { return QList<QWidget *> { teamDetailHolder(m_actions, QBoxLayout::LeftToRight, 8) }; };
    // The canvas gets a callback that holds this widget weakly, so a call after the detail is gone
    // does nothing. The plain area stands in both when no factory was given and when the factory
    // returns null; the size rules below then apply to either.
    page.content = [this] {
        QWidget *banners = teamDetailHolder(m_banners, QBoxLayout::TopToBottom, 8);
        m_canvas = m_props.board ? m_props.board([self = QPointer<TeamDetail>(this)](const QString &profile) {
            if (self)
                self->openProfile(profile);
        })
                                 : nullptr;
        if (!m_canvas)
            m_canvas = new TeamCanvasArea;
        m_canvas->setMinimumHeight(canvasMinHeight);
        m_canvas->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        QLabel *note
            = wrappedTeamText(TeamWords::editorNote.toString(), WorkspaceFont::font(12), &WorkspaceTheme::secondary);
        return QList<QWidget *> { banners, m_canvas, note };
    };
    page.side = [this] {
        QWidget *facts = teamDetailHolder(m_facts, QBoxLayout::TopToBottom, 0);
        QWidget *running = teamDetailHolder(m_running, QBoxLayout::TopToBottom, 8);
        return QList<QWidget *> { facts, running };
    };
    // `refresh` uses the layouts that the builders above store in members, so it must come after
    // the page is made and the builders have run.
    m_page = new LibraryItemPage(std::move(page), this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_page);
    refresh();
}

TeamDetail::~TeamDetail() = default;

// Works out the whole Look without touching a widget. With no open draft it returns the empty
// defaults.
TeamDetail::Look TeamDetail::look() const
{
    Look made;
    const TeamsModel &model = *m_props.model;
    const PlatformModel &platform = *m_props.platform;
    if (!model.draft())
        return made;
    const PlatformTeam &team = model.draft()->team;
    const QList<PlatformAgent> &agents = platform.agents();
    const QList<TeamRun> runs
        = TeamsListing::running(team.id, TeamsListing::allRuns(m_props.boards->support()), TeamsListing::ended(agents));
    // Taken over the members of all the team's runs together, unlike the per-run wording further
    // down. With no runs it stays empty, which leaves it out of the meta line and gives the "not
    // running" words in the facts.
    const std::optional<TeamStatus::Now> now
        = runs.isEmpty() ? std::nullopt : TeamStatus::now(TeamStatus::members(runs, agents));
    const std::optional<TeamNode> lead = team.lead();

    made.title = TeamsListing::title(team.name);
    made.crumbs = LibraryViews::crumbs(Marketplace::Tab::library, std::nullopt, made.title);
    made.brief = TeamsListing::brief(team.brief);
    made.savedFrom = TeamsListing::savedFrom(team, m_props.locale);
    made.meta = { TeamWords::agents(int(team.nodes.size())), TeamsListing::lines(team.edges.size()) };
    if (lead)
        made.meta.append(u"lead "_s + lead->name);
    if (now)
        made.meta.append(now->text());
    made.creating = model.creating();
    made.canCreate = LibraryViews::canCreate(team.name, !team.nodes.isEmpty());
    made.failure = model.failure();
    made.partly = model.partly();
    // The order must match the labels in `fillSide`, which pairs the two lists by index. A team of
    // 3 nodes and 2 edges with no lead and no runs gives "3", "2", the no-lead words and the
    // not-running words.
    made.facts = { QString::number(team.nodes.size()), QString::number(team.edges.size()),
        lead ? lead->name : TeamsListing::noLead.toString(), now ? now->text() : TeamStatus::notRunning.toString() };

    // Read once, so the start lines of all runs are worded against the same moment. Those lines
    // are part of the comparison, so a later `refresh` can rebuild the side when nothing but the
    // time has moved on.
    const QDateTime at = m_props.clock->now();
    for (const TeamRun &run : runs) {
        Look::Run shown;
        shown.run = run;
        // Keeps the run's own order of agents. An id the platform doesn't list is skipped, so
        // `shown.agents` can be shorter than `run.agents`; the card's status and menu are worked
        // out from the agents found.
        for (const QString &id : run.agents) {
            const auto found = std::find_if(
                agents.cbegin(), agents.cend(), [&id](const PlatformAgent &agent) { return agent.id == id; });
            if (found != agents.cend())
                shown.agents.append(*found);
        }
        const std::optional<PlatformBoard> board = m_props.boards->board(run.board);
        shown.board = board ? board->name : TeamsListing::unknownBoard.toString();
        shown.started = TeamsListing::runLine(run, at, m_props.zone);
        if (const std::optional<TeamStatus::Now> runNow = TeamStatus::now(shown.agents))
            shown.now = runNow->text();
        QList<PlatformAgentState> states;
        for (const PlatformAgent &agent : std::as_const(shown.agents))
            states.append(agent.state);
        shown.menu = LibraryViews::runMenu(TeamWords::stopAllEnabled(states));
        made.runs.append(std::move(shown));
    }
    return made;
}

// Without a draft it returns early and leaves the last content standing. Otherwise each group of
// fields is compared with the stored Look; on the first call there is none, so every part is
// filled. If a fourth node joins a team of three, the meta line and the facts differ and those two
// parts are rebuilt, while the description is left alone.
void TeamDetail::refresh()
{
    if (!m_props.model->draft())
        return;
    const Look next = look();
    const Look *shown = m_shown.get();
    if (!shown || shown->title != next.title || shown->crumbs != next.crumbs)
        m_page->setTitle(next.title, next.crumbs);
    if (!shown || shown->brief != next.brief || shown->savedFrom != next.savedFrom)
        fillDescription(next);
    if (!shown || shown->meta != next.meta)
        fillMeta(next);
    if (!shown || shown->creating != next.creating || shown->canCreate != next.canCreate)
        fillActions(next);
    if (!shown || shown->failure != next.failure || shown->partly != next.partly)
        fillBanners(next);
    if (!shown || shown->facts != next.facts || shown->runs != next.runs)
        fillSide(next);
    // Taken over on every pass, whether or not the cards were rebuilt, so `runs` answers from the
    // latest reading.
    m_runs.clear();
    for (const Look::Run &run : next.runs)
        m_runs.append(run.run);
    // Replaced last, because `shown` points into the old Look and is dead after this line.
    m_shown = std::make_unique<Look>(next);
}

// The closing stretch takes the spare width, so the labels stay together at the left.
void TeamDetail::fillDescription(const Look &look)
{
    clearTeamDetailBox(m_description);
    if (look.brief)
        m_description->addWidget(KitText::label(*look.brief, WorkspaceFont::font(13.5), &WorkspaceTheme::secondary));
    if (look.savedFrom)
        m_description->addWidget(KitText::label(*look.savedFrom, WorkspaceFont::font(13.5), &WorkspaceTheme::label));
    m_description->addStretch();
}

void TeamDetail::fillMeta(const Look &look)
{
    clearTeamDetailBox(m_meta);
    for (const QString &item : look.meta)
        m_meta->addWidget(new LibraryMeta(item));
    m_meta->addStretch();
}

// The two states differ: a team being created gets the create button, a saved one gets the
// add-to-board entry in its menu.
void TeamDetail::fillActions(const Look &look)
{
    clearTeamDetailBox(m_actions);
    TeamsModel *model = m_props.model;
    QList<RowAction> menu = LibraryViews::itemMenu(LibraryViews::Section::teams, !look.creating, std::nullopt);
    // The open team starts on a board as it does from its row: the page hosts the add-team sheet.
    if (!look.creating)
        menu.insert(menu.indexOf(RowAction::delete_), RowAction::addToBoard);
    if (!menu.isEmpty()) {
        auto *button = new RowMenuButton(
            { .actions = menu, .visible = true, .label = u"More"_s, .run = [model](const RowAction &action) {
                 if (action.value() == RowAction::duplicate)
                     model->duplicate();
                 else if (action.value() == RowAction::addToBoard)
                     model->setAdding(true);
                 else if (action.value() == RowAction::delete_)
                     model->setDeleting(true);
             } });
        KitOutsetItem::add(*m_actions, button, 0, Qt::AlignVCenter);
    }
    if (look.creating) {
        auto *create = new KitButton({ .title = TeamsListing::createTeam.toString(),
            .style = KitButton::Style::ink,
            .size = KitButton::Size::md,
            .action = [model] { model->create(); } });
        KitIdentity::setIdentifier(*create, u"team-create"_s);
        // The state is set when the button is built; when `canCreate` flips, for instance as the
        // name is typed, `refresh` comes back here and makes a new button.
        create->setEnabled(look.canCreate);
        create->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        m_actions->addWidget(create, 0, Qt::AlignVCenter);
    }
}

void TeamDetail::fillBanners(const Look &look)
{
    clearTeamDetailBox(m_banners);
    // The old banners are still waiting for their deferred delete, so the pointers are reset first
    // and the accessors give null unless a new banner is made below.
    m_failure = nullptr;
    m_partly = nullptr;
    TeamsModel *model = m_props.model;
    if (look.failure) {
        m_failure = new KitBanner({ .tone = KitTone::bad,
            .text = *look.failure,
            .button = u"OK"_s,
            .buttonRole = KitRole::primary,
            .action = [model] { model->setFailure(std::nullopt); },
            .size = 12.5 });
        m_banners->addWidget(m_failure);
    }
    if (look.partly) {
        m_partly = new KitBanner({ .tone = KitTone::warn,
            .text = *look.partly,
            .button = u"OK"_s,
            .buttonRole = KitRole::primary,
            .action = [model] { model->setPartly(std::nullopt); },
            .size = 12.5,
            .glyph = KitGlyph::warning });
        m_banners->addWidget(m_partly);
    }
    // The layout's parent is its holder widget. Hiding it when there is no banner keeps an empty
    // row and its spacing out of the page's content.
    m_banners->parentWidget()->setVisible(look.failure || look.partly);
}

// Rebuilds the facts and the run cards together, as `refresh` calls it when either changed. The
// card list is emptied along with the layouts, so `runCard` can't return a card that is about to
// be deleted.
void TeamDetail::fillSide(const Look &look)
{
    clearTeamDetailBox(m_facts);
    clearTeamDetailBox(m_running);
    m_cards.clear();
    const QStringList labels { u"Agents"_s, u"Lines"_s, u"Lead"_s, u"Now"_s };
    QList<FactsBox::Row> rows;
    // Bounded by both lists, so a Look without facts gives an empty box instead of an index past
    // the end.
    for (qsizetype index = 0; index < labels.size() && index < look.facts.size(); ++index)
        rows.append(FactsBox::Row { labels[index], FactsBox::text(look.facts[index]) });
    m_facts->addWidget(new FactsBox(rows));
    if (look.runs.isEmpty()) {
        m_running->parentWidget()->hide();
        return;
    }
    m_running->parentWidget()->show();
    auto *header = new QWidget;
    auto *headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(4, 6, 4, 0);
    headerColumn->setSpacing(3);
    headerColumn->addWidget(new MonoLabel(
        { .text = TeamsListing::runningHeader(look.runs.size()), .color = WorkspaceTheme::Token::text3 }));
    headerColumn->addWidget(
        wrappedTeamText(TeamWords::runningLine.toString(), WorkspaceFont::font(12.5), &WorkspaceTheme::secondary));
    m_running->addWidget(header);
    AppShell *shell = m_props.shell;
    TeamsModel *model = m_props.model;
    for (const Look::Run &shown : look.runs) {
        // Copied because the card's actions capture it and run long after `look`, which belongs to
        // the caller, is gone.
        const TeamRun run = shown.run;
        auto *card = new TeamRunCard({
            .run = run,
            .agents = shown.agents,
            .board = shown.board,
            .started = shown.started,
            .now = shown.now,
            .menu = shown.menu,
            .act = [this, run](const RowAction &action) { actOnRun(run, action); },
            .addMembers = [model, run] { model->setAddingMembers(run); },
            .removeMembers = [model, run] { model->setRemovingMembers(run); },
            .showOnBoard =
                [shell, run] {
                    // The board opens with the run's first agent named, or with none when the run
                    // lists no agents.
                    shell->openBoard(run.board,
                        run.agents.isEmpty() ? std::nullopt : std::optional<QString>(run.agents.first()), false);
                },
            .openAgent = [shell](const QString &agent) { shell->openAgent(agent, AgentPageTab(AgentPageTab::chat)); },
        });
        m_cards.append(card);
        m_running->addWidget(card);
    }
}

// Null also when the id is unknown. The card lives until the side is next rebuilt, so callers
// should look it up again after a `refresh` and not keep it.
TeamRunCard *TeamDetail::runCard(const QString &run) const
{
    for (TeamRunCard *card : m_cards) {
        if (card->props().run.id == run)
            return card;
    }
    return nullptr;
}

// Stopping starts at once, while ending just hands the run to the model. Other actions are ignored
// here.
void TeamDetail::actOnRun(const TeamRun &run, const RowAction &action)
{
    if (action.value() == RowAction::stopAll) {
        // Dropping a QCoro task doesn't cancel it: the coroutine runs on after this local goes,
        // which is why it is given weak pointers and a copy of the id.
        QCoro::Task<void> stopping = runAll(
            QPointer<TeamsModel>(m_props.model), QPointer<PlatformModel>(m_props.platform), run.id, RunAction::stop);
    } else if (action.value() == RowAction::endAll) {
        m_props.model->setEnding(run);
    }
}

void TeamDetail::openProfile(const QString &profile)
{
    AppShell *shell = m_props.shell;
    shell->setChosen(true);
    shell->setSection(AppSection::of(AppSection::Page::profiles));
    // Also left to run by itself, after the shell has been switched to the profiles page.
    QCoro::Task<void> opening = shell->profiles().open(profile);
}

// Static and with parameters taken by value, so they live in the coroutine's own frame and the
// detail may be closed during the wait.
QCoro::Task<void> TeamDetail::runAll(
    QPointer<TeamsModel> model, QPointer<PlatformModel> platform, QString run, RunAction action)
{
    if (!platform)
        co_return;
    const TeamRunOutcome outcome = co_await platform->teamRun(std::move(run), action);
    // Checked after the wait, since the model may have gone in the meantime; the platform was
    // needed just to start the call.
    if (!model)
        co_return;
    // Both are written even when empty, so a run that stops without trouble clears the banners
    // left by an earlier attempt.
    model->setFailure(outcome.failure);
    model->setPartly(outcome.partly);
}

} // namespace quenby
