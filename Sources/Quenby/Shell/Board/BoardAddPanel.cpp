/*
 * Builds the whole add panel once, in the constructor, from the props it is given. Sections and
 * rows go into one column widget, which is wrapped in a scroller below the header; rows() and
 * sections() later read that widget's direct children back. Clicks travel from a row's action to
 * the matching callback in m_props, and a callback left empty makes the click do nothing. No
 * method updates the rows, so changed props need a new panel.
 */
#include "Shell/Board/BoardAddPanel.h"

#include "Board/BoardCanvasWords.h"
#include "Design/BlurredShadow.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Presentation/TileFace.h"
#include "Shell/Agent/AgentTile.h"
#include "Shell/Board/BoardAddRow.h"
#include "Shell/Board/Canvas/SurfaceFloat.h"
#include "Shell/Kit/FitOrScroll.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitIconButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitRule.h"
#include "Shell/Kit/LetterTile.h"
#include "Shell/Kit/MonoLabel.h"
#include "Testing/CanvasProbe.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr qreal addSectionSize = 12;
constexpr qreal addIconSize = 14;

// A section's heading: small, medium weight, in the third text colour.
QLabel *addPanelSection(const QString &title)
{
    auto *label = new QLabel(BoardAddPanel::sectionTitle(title));
    // Plain text keeps QLabel from reading a title that looks like markup as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(WorkspaceFont::font(addSectionSize, QFont::Medium));
    QPalette tint = label->palette();
    tint.setColor(QPalette::WindowText, WorkspaceTheme::text3());
    label->setPalette(tint);
    // The left margin of 8 equals BoardAddRow::padding, so headings line up with the leading
    // pieces of the rows below.
    label->setContentsMargins(8, 4, 8, 0);
    // sections() finds the headings by this object name, so the two must stay the same.
    label->setObjectName(u"board-add-section"_s);
    return label;
}

// A glyph in a 20-point square, coloured by the row it sits in.
QWidget *addPanelGlyph(KitGlyph glyph)
{
    auto *icon = new KitIcon({ .glyph = glyph, .size = addIconSize });
    // The colour is set through WindowText because BoardAddRow overwrites that same role on a
    // switch row: the glyph of "Connect agents" turns from ink to accent while connecting is on.
    QPalette tint = icon->palette();
    tint.setColor(QPalette::WindowText, WorkspaceTheme::ink());
    icon->setPalette(tint);
    return icon;
}

// A plain divider with 4 points above and below.
QWidget *addPanelRule()
{
    // The box exists to give the rule its margins. Being neither a row nor a named heading, it is
    // passed over by rows() and sections().
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 4, 0, 4);
    column->addWidget(new KitRule);
    return box;
}

} // namespace

// The props are moved into m_props first, so the body must read m_props and not the parameter.
BoardAddPanel::BoardAddPanel(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
    , m_shadow(std::make_unique<BlurredShadow>())
{
    KitIdentity::set(*this, u"board-add-panel"_s, BoardCanvasWords::addTitle.toString());
    setAttribute(Qt::WA_TranslucentBackground);
    KitOutsetItem::reserve(*this, SurfaceFloat::band);

    m_close = new KitIconButton({ .glyph = KitGlyph::x,
        .glyphSize = 13,
        .size = 22,
        .color = WorkspaceTheme::Token::text3,
        .label = u"Close"_s,
        .action =
            [this] {
                if (m_props.close)
                    m_props.close();
            } });
    KitIdentity::setIdentifier(*m_close, u"board-add-close"_s);
    auto *title = new MonoLabel({ .text = BoardCanvasWords::addTitle.toString(), .color = WorkspaceTheme::Token::text3 });

    m_rows = new QWidget;
    auto *rows = new QVBoxLayout(m_rows);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(spacing);
    // Adding a row to the layout also makes it a child of m_rows, which then owns it and keeps it
    // in the order added. The order of the calls below is therefore the order on screen and in
    // rows().
    const auto row = [rows](BoardAddRow::Props props) {
        auto *made = new BoardAddRow(std::move(props));
        rows->addWidget(made);
        return made;
    };
    // This section is always there, even with no profiles, since the "another profile" row follows
    // in any case.
    rows->addWidget(addPanelSection(BoardCanvasWords::newFromProfile.toString()));
    for (const BoardAddList::Profile &profile : m_props.profiles) {
        row({ .title = profile.name,
            .leading = new LetterTile({ .name = profile.name, .key = std::nullopt, .size = 20 }),
            .note = profile.note,
            .action =
                [this, id = profile.id] {
                    // The id is captured by value, as the loop's reference is gone by the time of
                    // the click. The row for another profile passes nullopt in its place.
                    if (m_props.newAgent)
                        m_props.newAgent(id);
                },
            .on = std::nullopt });
    }
    row({ .title = BoardCanvasWords::anotherProfile.toString(),
        .leading = addPanelGlyph(KitGlyph::plus),
        .note = std::nullopt,
        .action =
            [this] {
                if (m_props.newAgent)
                    m_props.newAgent(std::nullopt);
            },
        .on = std::nullopt });
    // Without a team value the panel leaves out all the team tools, the saved teams included.
    if (m_props.team) {
        const BoardAddTeam &team = *m_props.team;
        rows->addWidget(addPanelRule());
        rows->addWidget(addPanelSection(u"Team"_s));
        BoardAddRow *connect = row({ .title = u"Connect agents"_s,
            .leading = addPanelGlyph(KitGlyph::teams),
            .note = std::nullopt,
            .action =
                [this] {
                    // Asks for the opposite of the value the panel was built with, for example
                    // true while connecting is false. The row does not flip itself, since its
                    // nextCheckState() does nothing; the switch shows a new value only once a
                    // panel is built with it.
                    if (m_props.team && m_props.team->setConnecting)
                        m_props.team->setConnecting(!m_props.team->connecting);
                },
            .on = team.connecting });
        KitIdentity::setIdentifier(*connect, u"board-add-connect"_s);
        row({ .title = u"Save as team…"_s,
            .leading = addPanelGlyph(KitGlyph::plus),
            .note = std::nullopt,
            .action =
                [this] {
                    if (m_props.team && m_props.team->saveAsTeam)
                        m_props.team->saveAsTeam();
                },
            .on = std::nullopt });
        // The rule and heading are added only when there is a saved team, so no heading stands
        // over an empty section.
        if (!team.teams.isEmpty()) {
            rows->addWidget(addPanelRule());
            rows->addWidget(addPanelSection(u"Add a team"_s));
            for (const PlatformTeam &saved : team.teams) {
                // The note is the number of nodes, so a team with three of them shows "3".
                row({ .title = saved.name,
                    .leading = addPanelGlyph(KitGlyph::teams),
                    .note = QString::number(saved.nodes.size()),
                    .action =
                        [this, saved] {
                            if (m_props.team && m_props.team->add)
                                m_props.team->add(saved);
                        },
                    .on = std::nullopt });
            }
        }
    }
    if (!m_props.notOnABoard.isEmpty()) {
        rows->addWidget(addPanelRule());
        rows->addWidget(addPanelSection(BoardCanvasWords::notOnABoard.toString()));
        for (const PlatformAgent &agent : m_props.notOnABoard) {
            // The tile's face is taken from the agent's state now and does not follow later
            // changes. The click hands back this same copy of the agent.
            BoardAddRow *bring = row({ .title = agent.name,
                .leading = new AgentTile({ .name = agent.name, .size = 20, .face = TileFace::forState(agent.state) }),
                .note = std::nullopt,
                .action =
                    [this, agent] {
                        if (m_props.bring)
                            m_props.bring(agent);
                    },
                .on = std::nullopt });
            KitIdentity::setIdentifier(*bring, u"board-add-bring"_s);
        }
    }
    m_scroller = new FitOrScroll(m_rows);

    using namespace KitLayout;
    // Content starts past the shadow band and then the padding. With the fixed width below, the
    // column gets 236 - 2 * 8 = 220 points whatever the band is.
    const int edge = SurfaceFloat::band + padding;
    QBoxLayout *column = Column({ Row({ title, Stretch {}, m_close }, 0, QMargins(8, 4, 8, 4)), m_scroller }, spacing,
        QMargins(edge, edge, edge, edge))
                             .attachTo(this);
    // The default constraint does not pin the panel to its layout's size hint, so the height stays
    // open to whoever places the panel, while the width is fixed on the next line.
    column->setSizeConstraint(QLayout::SetDefaultConstraint);
    setFixedWidth(panelWidth + 2 * SurfaceFloat::band);
}

// Defaulted here, where BlurredShadow is a complete type, as unique_ptr requires.
BoardAddPanel::~BoardAddPanel() = default;

QList<BoardAddRow *> BoardAddPanel::rows() const
{
    // Only direct children are searched, so nothing nested inside a row or a divider box can turn
    // up in the list.
    return m_rows->findChildren<BoardAddRow *>(QString(), Qt::FindDirectChildrenOnly);
}

QStringList BoardAddPanel::sections() const
{
    QStringList titles;
    for (const QLabel *label : m_rows->findChildren<QLabel *>(u"board-add-section"_s, Qt::FindDirectChildrenOnly))
        titles.append(label->text());
    return titles;
}

QString BoardAddPanel::sectionTitle(const QString &title)
{
    if (title.isEmpty())
        return title;
    // "Save As TEAM" becomes "Save as team". Names and abbreviations after the first character
    // lose their capitals too, so this suits headings and not the titles of rows.
    return title.left(1).toUpper() + title.mid(1).toLower();
}

void BoardAddPanel::paintEvent(QPaintEvent *)
{
    // The probe is given the same body rectangle that is painted, without the shadow band. Only
    // the floating surface is drawn here; the header and rows are child widgets that paint
    // themselves on top.
    const QRect body = KitOutsetItem::body(*this);
    CanvasProbe::probe(this, u"add-panel"_s, body);
    QPainter painter(this);
    SurfaceFloat::paint(painter, *m_shadow, QRectF(body), WorkspaceTheme::line());
}

} // namespace quenby
