/*
 * Shows a card with one row for each member waiting to join a run, lets the person set each one's
 * name and place, and sends them to the platform. The rows are seeded from the run's pending keys;
 * the controls read and write them by key, and `start()` turns them into requests. Whether a start
 * is under way is kept in the shared `TeamStarts` under the run's key, not in the sheet, so the
 * button follows that object's signal. The sending coroutine holds its own copies and needs
 * nothing of the sheet. Both it and `close()` report through the host's `done`.
 */
#include "Shell/Teams/AddMembersSheet.h"

#include "Board/TeamNode.h"
#include "Board/TeamPending.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformDocument.h"
#include "Platform/PlatformProfileSummary.h"
#include "Platform/PlatformSupport.h"
#include "Shell/Kit/FitOrScroll.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitIconButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitInputFrame.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitRule.h"
#include "Shell/Kit/KitSegmented.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/LetterTile.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/RunMemberRequest.h"
#include "Shell/Teams/LeadTab.h"
#include "Shell/Teams/TeamStarts.h"

#include <QAbstractButton>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <QCoroTask>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Used for the card's fill and its outline alike, which must share one curve.
constexpr qreal kMembersCardRadius = 16;
constexpr qreal kMembersRowsRadius = 10;
// The on segment's title is drawn a little bolder than its measure.
constexpr int kMembersSegmentSlack = 4;
// The name takes the row's room before the space before the switch does, up to its width.
constexpr int kMembersNameStretch = 10;
// The name field gets no narrower than this, however little room the card has.
constexpr int kMembersNameLeast = 96;
constexpr int kMembersSheetMargin = 16;

// Spaces and tabs only: a line break in a name is the person's to keep.
QString membersTrimmed(const QString &name)
{
    // Narrows from both ends: " \tdocs bot " has 11 characters, begin stops at 2 and end at 10,
    // leaving "docs bot". `unstartable` and `requests` both use it, so the name checked is the
    // name sent.
    qsizetype begin = 0;
    qsizetype end = name.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (begin < end && blank(name.at(begin)))
        ++begin;
    while (end > begin && blank(name.at(end - 1)))
        --end;
    return name.mid(begin, end - begin);
}

// The frame around the rows: a one-point line on a rounded rectangle, drawn over them.
class MembersRowsBox final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        KitShape::strokeInside(painter, QRectF(rect()), kMembersRowsRadius, WorkspaceTheme::line(), 1);
    }
};

// Sent on no view's behalf: the sheet may be gone by the answer, its host still takes it.
QCoro::Task<void> membersStarting(
    QPointer<PlatformModel> platform, QString run, QList<RunMemberRequest> requests, AddMembersSheet::Done done)
{
    // The parameters are taken by value because the coroutine runs on after `start()` has
    // returned. The model is held by a `QPointer`, as it may be deleted too.
    const QString key = TeamStarts::runKey(run);
    TeamRunOutcome outcome;
    // Without a model nothing is sent and the outcome keeps its defaults, but the steps below
    // still run.
    if (platform) {
        QCoro::Task<TeamRunOutcome> adding = platform->addRunMembers(run, std::move(requests));
        outcome = co_await std::move(adding);
    }
    // Pairs with the `begin` in `start()` and has to be reached on both paths, or the run would
    // stay marked as starting. It comes before `done`, so the host finds the mark already lifted.
    TeamStarts::shared().end(key);
    if (done)
        done(outcome.failure, outcome.partly);
}

} // namespace

AddMembersSheet::AddMembersSheet(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
    , m_rows(seed(m_props.run, m_props.team))
{
    KitIdentity::setIdentifier(*this, u"team-run-add-members"_s);
    // 620 wide where the board has the room, narrower (the names giving way) where not.
    setMaximumWidth(cardWidth);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The spoken name and the visible title come from the same function and so stay alike.
    setAccessibleName(title(m_props.run, m_rows.size()));

    using namespace KitLayout;
    m_title = KitText::label(
        title(m_props.run, m_rows.size()), WorkspaceFont::font(17, QFont::DemiBold), &WorkspaceTheme::ink, this);
    QLabel *subtitle = KitText::label(
        TeamPending::addSubtitle.toString(), WorkspaceFont::font(13), &WorkspaceTheme::secondary, this);
    subtitle->setWordWrap(true);
    m_close = new KitIconButton({ .glyph = KitGlyph::x,
                                    .glyphSize = 15,
                                    .size = 24,
                                    .color = WorkspaceTheme::Token::secondary,
                                    .label = u"Close"_s,
                                    .action = [this] { close(); } },
        this);

    auto *rowsBox = new MembersRowsBox;
    auto *rowsColumn = new QVBoxLayout(rowsBox);
    rowsColumn->setContentsMargins(0, 0, 0, 0);
    rowsColumn->setSpacing(0);
    // Each call also appends the row's field and switch to `m_names` and `m_places`, so those
    // lists follow the order of `m_rows`.
    for (qsizetype index = 0; index < m_rows.size(); ++index)
        rowsColumn->addWidget(nodeRow(index));
    auto *rowsPad = new QWidget;
    Column({ rowsBox }, 0, QMargins(20, 20, 20, 20)).attachTo(rowsPad);
    // With no rows, the frame would be an outline around nothing.
    rowsBox->setVisible(!m_rows.isEmpty());
    auto *body = new FitOrScroll(rowsPad, this);

    m_cancel = new KitButton({ .title = u"Cancel"_s,
                                 .style = KitButton::Style::ghost,
                                 .size = KitButton::Size::sm,
                                 .action = [this] { close(); } },
        this);
    m_start = new KitButton({ .title = TeamPending::start(m_rows.size()),
                                .style = KitButton::Style::ink,
                                .size = KitButton::Size::sm,
                                .action = [this] { start(); } },
        this);

    Column({ Row({ Column({ m_title, subtitle }, 4), Aligned { m_close, Qt::AlignTop } }, 12, QMargins(20, 16, 20, 12)),
               new KitRule(this), Aligned { body, {}, 1 }, new KitRule(this),
               Row({ Stretch {}, m_cancel, m_start }, 8, QMargins(20, 12, 20, 12)) })
        .attachTo(this);

    // The signal carries the keys of all runs, so others are passed over. With the sheet as
    // context, the connection ends when the sheet is deleted.
    connect(&TeamStarts::shared(), &TeamStarts::changed, this, [this](const QString &key) {
        if (key == TeamStarts::runKey(m_props.run.id))
            refreshStart();
    });
    // The signal tells of later changes only; this call picks up a start that was already under
    // way when the sheet opened.
    refreshStart();
}

AddMembersSheet::~AddMembersSheet() = default;

// Follows the order of the pending keys and skips those the team has no node for: pending a, b, c
// with only a and c in the team gives two rows. Every row begins in the cloud, which needs no Mac.
QList<AddTeam::Row> AddMembersSheet::seed(const TeamRun &run, const PlatformTeam &team)
{
    QList<AddTeam::Row> rows;
    for (const QString &key : run.pending.add) {
        if (const std::optional<TeamNode> node = team.node(key))
            rows.append(AddTeam::Row { node->key, node->profile, node->name, AddTeam::Placement::cloud });
    }
    return rows;
}

QString AddMembersSheet::title(const TeamRun &run, qsizetype rows)
{
    // The menu item's text is reused without its ellipsis: "Add 2 members…" would become "Add 2
    // members to Docs" for a run called Docs. The run's name is joined after the removal, so an
    // ellipsis of its own stays.
    return TeamPending::addItem(rows).remove(u'…') + u" to "_s + run.name;
}

// Turns the rows into requests one for one, in order. Blank names are not refused here; `start()`
// checks `unstartable` first.
QList<RunMemberRequest> AddMembersSheet::requests(
    const QList<AddTeam::Row> &rows, const PlatformTeam &team, bool hasMac)
{
    QList<RunMemberRequest> made;
    for (const AddTeam::Row &row : rows) {
        const QString name = membersTrimmed(row.name);
        const std::optional<TeamNode> node = team.node(row.key);
        // A name equal to the node's own is left out, so only a rename is passed on: for a node
        // "Reviewer", the text "Reviewer " trims to the same and gives none. If the team has no
        // such node, the name is passed.
        const std::optional<QString> sent = node && node->name == name ? std::nullopt : std::optional(name);
        // Without a Mac each row goes to the cloud, whatever its switch says. The switches are set
        // up when the sheet is built, while this is asked again at the start.
        const AddTeam::Placement placement = hasMac ? row.placement : AddTeam::Placement::cloud;
        made.append(RunMemberRequest { row.key, name, TeamPending::request(row.key, placement, sent) });
    }
    return made;
}

bool AddMembersSheet::unstartable(const QList<AddTeam::Row> &rows)
{
    // One blank name holds back the whole start, as the rows are sent together in one call.
    return rows.isEmpty() || std::any_of(rows.cbegin(), rows.cend(), [](const AddTeam::Row &row) {
        return membersTrimmed(row.name).isEmpty();
    });
}

bool AddMembersSheet::starting() const
{
    // Asked of the shared object each time, so a sheet opened again during a start shows it as
    // running.
    return TeamStarts::shared().running(TeamStarts::runKey(m_props.run.id));
}

bool AddMembersSheet::hasMac() const
{
    // No model means no agents to look through, so the rows are limited to the cloud.
    if (!m_props.platform)
        return false;
    QHash<QString, PlatformAgent> agents;
    for (const PlatformAgent &agent : m_props.platform->agents()) {
        // Should an id come twice, the first agent is kept; a plain insert would replace it with
        // the later one.
        if (!agents.contains(agent.id))
            agents.insert(agent.id, agent);
    }
    return TeamPending::hasMac(m_props.run, agents);
}

// Goes from the profile's document to its runtime type, then to the name the platform gives that
// type. A type that is not listed is shown as it is, and a profile without a document counts as
// having an empty type.
QString AddMembersSheet::runtimeName(const QString &profile) const
{
    if (!m_props.platform)
        return {};
    const std::optional<PlatformDocument> document = m_props.platform->document(profile);
    const QString type = document ? document->runtimeType().value_or(QString()) : QString();
    for (const PlatformRuntime &runtime : m_props.platform->support().runtimes()) {
        if (runtime.type == type)
            return runtime.name;
    }
    return type;
}

void AddMembersSheet::start()
{
    // The rows are checked first because `begin` marks the run as starting, and only the coroutine
    // below lifts that mark. When `begin` refuses, nothing is sent.
    if (unstartable(m_rows) || !TeamStarts::shared().begin(TeamStarts::runKey(m_props.run.id)))
        return;
    // The requests are built before the coroutine runs, so later typing cannot change them.
    // Without a model it runs straight through to `done`, where the host may delete the sheet, so
    // no member is touched after this call.
    QCoro::Task<void> starting
        = membersStarting(m_props.platform, m_props.run.id, requests(m_rows, m_props.team, hasMac()), m_props.done);
    // A QCoro task starts at once and runs on when its handle is dropped, so leaving this scope
    // does not cancel the sending.
    Q_UNUSED(starting);
}

// Serves both Close and Cancel, and reports neither a failure nor a partial result. It does not
// stop a start under way, which still calls `done` with its own outcome.
void AddMembersSheet::close()
{
    // A copy: the host may delete the sheet, and these props, from inside.
    if (const Done done = m_props.done)
        done(std::nullopt, std::nullopt);
}

QSize AddMembersSheet::sizeHint() const
{
    QSize hint = QWidget::sizeHint();
    // On a narrow board the card keeps a margin each side, as it does above and below.
    int across = cardWidth;
    // With a card width of 620, a host 1000 wide gives 620 and one 500 wide gives 500 - 32 = 468.
    // On a very narrow host the minimum hint wins over the margins.
    if (const QWidget *host = parentWidget())
        across = std::max(std::min(cardWidth, host->width() - 2 * kMembersSheetMargin), minimumSizeHint().width());
    hint.setWidth(across);
    // The subtitle wraps, so a narrower card may need more height than the base hint, which was
    // worked out for another width.
    if (hasHeightForWidth())
        hint.setHeight(heightForWidth(across));
    return hint;
}

void AddMembersSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card(rect());
    // The widget paints its own ground, leaving the corners outside the curve untouched.
    painter.fillPath(KitShape::roundedRect(card, kMembersCardRadius), WorkspaceTheme::surface());
    KitShape::strokeInside(painter, card, kMembersCardRadius, WorkspaceTheme::outline(), 1);
}

QWidget *AddMembersSheet::nodeRow(qsizetype index)
{
    const AddTeam::Row &row = m_rows.at(index);
    auto *line = new QWidget;
    line->setFixedHeight(rowHeight);

    // The profile's id stands in when the model is missing or does not list the profile.
    QString profileName = row.profile;
    if (m_props.platform) {
        for (const PlatformProfileSummary &summary : m_props.platform->profiles()) {
            if (summary.id == row.profile) {
                profileName = summary.name;
                break;
            }
        }
    }
    auto *tile = new LetterTile({ .name = profileName, .key = row.profile, .size = 22 }, line);

    const QString key = row.key;
    // The controls outlive this call, so they look their row up by key instead of keeping a
    // pointer into the list, whose storage can move. When no row matches, they read an empty name
    // and the cloud.
    const auto rowOf = [this, key]() -> AddTeam::Row * {
        for (AddTeam::Row &kept : m_rows) {
            if (kept.key == key)
                return &kept;
        }
        return nullptr;
    };
    auto *name = new KitField({ .text = { .get =
                                              [rowOf] {
                                                  const AddTeam::Row *kept = rowOf();
                                                  return kept ? kept->name : QString();
                                              },
                                    .set =
                                        [this, rowOf](const QString &text) {
                                            if (AddTeam::Row *kept = rowOf())
                                                kept->name = text;
                                            // The start button depends on no name being blank, so
                                            // each change of a name checks it again. The place has
                                            // no such effect, and its setter skips this.
                                            refreshStart();
                                        } } },
        line);
    // The ring band on both sides is added so that the frame itself, not the frame with its ring,
    // is at most `nameWidth` wide.
    name->setMaximumWidth(nameWidth + 2 * KitInputFrame::ringBand);
    name->setFixedHeight(int(KitField::frameHeight) + 2 * KitInputFrame::ringBand);
    name->setMinimumWidth(kMembersNameLeast);
    KitIdentity::setLabel(*name, row.name);
    m_names.append(name);

    QLabel *runtime
        = KitText::label(runtimeName(row.profile), WorkspaceFont::font(11.5), &WorkspaceTheme::secondary, line);

    const bool mac = hasMac();
    auto *place = new KitSegmented(
        { .segments = { KitSegmented::Segment { .value = int(AddTeam::Placement::mac),
                            .title = TeamPending::macSegment.toString(),
                            .disabled = !mac },
              KitSegmented::Segment {
                  .value = int(AddTeam::Placement::cloud), .title = TeamPending::cloudSegment.toString() } },
            .selection = { .get =
                               [rowOf] {
                                   const AddTeam::Row *kept = rowOf();
                                   // The switch deals in plain integers, so the place is cast both
                                   // ways; the segments' values have to be those of the enum.
                                   return QVariant(int(kept ? kept->placement : AddTeam::Placement::cloud));
                               },
                .set =
                    [rowOf](const QVariant &value) {
                        if (AddTeam::Row *kept = rowOf())
                            kept->placement = AddTeam::Placement(value.toInt());
                    } } },
        line);
    // The reason is given only while the Mac segment is disabled.
    place->setToolTip(mac ? QString() : TeamPending::macDisabled.toString());
    // Its ideal size: the segments share the width evenly, so each gets the longer title's.
    int widest = 0;
    for (qsizetype segment = 0; segment < place->count(); ++segment)
        widest = std::max(widest, place->button(segment)->sizeHint().width());
    // Two segments with a widest button of 60 make 2 * 60 = 120, plus the padding at both ends,
    // one gap between them and the slack of 4.
    place->setFixedWidth(int(place->count()) * widest + 2 * KitSegmented::padding
        + int(place->count() - 1) * KitSegmented::spacing + kMembersSegmentSlack);
    m_places.append(place);

    using namespace KitLayout;
    Box items = Row({ Aligned { tile, Qt::AlignVCenter }, Aligned { name, Qt::AlignVCenter, kMembersNameStretch },
                        Aligned { runtime, Qt::AlignVCenter } },
        10, QMargins(10, 0, 10, 0));
    const std::optional<TeamNode> node = m_props.team.node(row.key);
    // A key the team does not hold has no node, and its row simply gets no lead tab.
    if (node && node->lead)
        items.items.emplace_back(Aligned { new LeadTab(LeadTab::Props {}, line), Qt::AlignVCenter });
    // A fixed gap that remains when a narrow card has squeezed the stretch after it to nothing.
    items.items.emplace_back(Space { 6 });
    items.items.emplace_back(Stretch {});
    items.items.emplace_back(Aligned { place, Qt::AlignVCenter });
    items.attachTo(line);
    return line;
}

void AddMembersSheet::refreshStart()
{
    const bool busy = starting();
    // Starts from a copy of the button's present props, so its style, size and action survive the
    // change of title.
    KitButton::Props props = m_start->props();
    props.title = busy ? TeamPending::starting.toString() : TeamPending::start(m_rows.size());
    m_start->setProps(std::move(props));
    // Off while the run is starting, with no rows, or with a blank name: the same conditions under
    // which `start()` would return without sending.
    m_start->setEnabled(!busy && !unstartable(m_rows));
}

} // namespace quenby
