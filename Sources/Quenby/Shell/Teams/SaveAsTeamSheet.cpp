/*
 * Lets a person pick agents, a lead, a name and a brief, and sends the result as one save request.
 * All of it lives in one state value: fields, ticks and pills call the edit methods, these change
 * the state, and refresh() then brings rows, preview, button and status line in line with it. The
 * constructor must fill the state before it builds the widgets, since these read it, and may call
 * refresh() only once all of them exist. save() marks the state as saving, starts a coroutine and
 * returns; the answer comes back through answered() while the sheet lives, or goes straight to the
 * host's callback when it is gone.
 */
#include "Shell/Teams/SaveAsTeamSheet.h"

#include "Board/SaveAsTeam.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Presentation/TileFace.h"
#include "Profiles/ProfileDraft.h"
#include "Shell/Agent/AgentTile.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/MonoLabel.h"
#include "Shell/Kit/Renders/KitCheck.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/TeamFailure.h"
#include "Shell/Teams/TeamMiniGraph.h"
#include "Shell/Teams/TeamSheetFrame.h"
#include "Support/TextRules.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <QCoroTask>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// A box drawn round its children: an optional fill and a border, solid or dashed. Used for
// the agent list, the picture of the team and the note.
class SaveSheetBox final : public QWidget
{
public:
    SaveSheetBox(WorkspaceTheme::Token border, QList<qreal> dashes, std::optional<WorkspaceTheme::Token> fill)
        : m_border(border)
        , m_dashes(std::move(dashes))
        , m_fill(fill)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        if (m_fill)
            painter.fillPath(KitShape::roundedRect(box, 10), WorkspaceTheme::color(*m_fill));
        KitShape::strokeInside(painter, box, 10, WorkspaceTheme::color(m_border), 1, m_dashes);
    }

private:
    WorkspaceTheme::Token m_border;
    // Empty for a solid border, as the agent list and the picture pass it; the note passes 4 and 3
    // for dashes.
    QList<qreal> m_dashes;
    std::optional<WorkspaceTheme::Token> m_fill;
};

// Strips spaces and tabs only, so other white space counts as text. A name of three spaces becomes
// empty and blocks saving, while " Launch " is sent as "Launch".
QString saveSheetTrimmed(const QString &text)
{
    return TextRules::trimmedBy(text, [](QChar c) { return c == u' ' || c == u'\t'; }).toString();
}

} // namespace

// ---- The lead pill ------------------------------------------------------------------------

// "Lead" with a crown in a capsule: filled coral on the lead, dashed and quiet on the others,
// whose pill makes them the lead.
class SaveAsTeamSheet::LeadPill final : public QAbstractButton
{
public:
    explicit LeadPill(QWidget *parent = nullptr)
        : QAbstractButton(parent)
    {
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        setText(u"Lead"_s);
        setLead(false);
    }

    void setLead(bool lead)
    {
        // m_lead starts false, so the constructor's setLead(false) would stop here and leave the
        // pill without its accessible name and tooltip. The test for an empty name lets that first
        // call through; later calls return early when nothing changes.
        if (lead == m_lead && !accessibleName().isEmpty())
            return;
        m_lead = lead;
        setAccessibleName(lead ? u"Lead"_s : u"Make lead"_s);
        setToolTip(lead ? QString() : u"Make lead"_s);
        update();
    }
    [[nodiscard]] bool lead() const { return m_lead; }

    [[nodiscard]] QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        // Left margin 8, crown 11, gap 4, the word, right margin 8; paintEvent() draws with the
        // same numbers, so change both together. With a word 26.4 wide and 14.2 high this gives
        // 57.4 by 20.2, which toSize() rounds to 57 by 20. The extra pixel each way makes it 58 by
        // 21, so rounding down never cuts the content.
        const qreal across = 8 + 11 + 4 + metrics.horizontalAdvance(text()) + 8;
        const qreal tall = std::max<qreal>(11, metrics.height()) + 6;
        return QSizeF(across, tall).toSize() + QSize(1, 1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel in on each side, so that the one-pixel outline, which is centred on its
        // path, stays inside the widget.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor content = WorkspaceTheme::text3();
        if (m_lead) {
            painter.fillPath(KitShape::capsule(box), WorkspaceTheme::coral());
            content = WorkspaceTheme::textInverse();
        } else {
            QPen dashed(WorkspaceTheme::lineStrong(), 1);
            dashed.setDashPattern({ 3, 2 });
            painter.setPen(dashed);
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(KitShape::capsule(box));
        }
        const QRectF crown(8, (height() - 11) / 2.0, 11, 11);
        KitIcon::paint(painter, KitGlyph::crown, crown, 11, content);
        painter.setPen(content);
        painter.setFont(font());
        // The word starts 4 after the crown, at 8 + 11 + 4 = 23, and may use the rest of the
        // width.
        painter.drawText(QRectF(crown.right() + 4, 0, width() - crown.right() - 4, height()),
            Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    bool m_lead = false;
};

// ---- One agent --------------------------------------------------------------------------

class SaveAsTeamSheet::AgentRow final : public QWidget
{
public:
    // The row stores only its agent's id and keeps no tick or lead of its own. The check reads the
    // sheet's state and reports to tick(), the pill reports to makeLead(), and the sheet answers
    // through apply(). The callbacks hold the sheet by QPointer, so one that runs after the sheet
    // is gone does nothing.
    AgentRow(SaveAsTeamSheet &sheet, const PlatformAgent &agent)
        : m_agent(agent.id)
    {
        KitIdentity::setIdentifier(*this, u"save-team-agent-"_s + agent.id);
        setFixedHeight(rowHeight);
        const QPointer<SaveAsTeamSheet> owner(&sheet);
        const QString id = agent.id;
        m_check = new KitCheck({ .label = QString(),
            .isOn = { .get = [owner, id] { return owner && owner->state().ticked.contains(id); },
                .set =
                    [owner, id](const bool &on) {
                        if (owner)
                            owner->tick(id, on);
                    } } });
        KitIdentity::set(*m_check, u"save-team-tick-"_s + id, agent.name);
        auto *tile = new AgentTile({ .name = agent.name, .size = 22, .face = TileFace::forState(agent.state) });
        m_name = KitText::label(
            TextRules::decidingLine(agent.name), WorkspaceFont::font(13.5, QFont::Medium), &WorkspaceTheme::ink);
        m_line = KitText::label(QString(), WorkspaceFont::font(11.5), &WorkspaceTheme::secondary);
        // Profile and runtime names come from the platform: they are escaped into the one
        // line that sets the profile in semibold.
        m_line->setTextFormat(Qt::RichText);
        // With the Ignored policy the labels' own width does not count in the layout. A long name
        // therefore gets only the space left between tile and pill, and cannot widen the row or
        // push the pill out.
        for (QLabel *line : { m_name, m_line }) {
            line->setWordWrap(false);
            line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        }
        m_pill = new LeadPill;
        m_pill->setFont(WorkspaceFont::font(11.5, QFont::Medium));
        KitIdentity::setIdentifier(*m_pill, u"save-team-lead-"_s + id);
        connect(m_pill, &QAbstractButton::clicked, this, [owner, id] {
            if (owner)
                owner->makeLead(id);
        });

        auto *words = new QVBoxLayout;
        words->setContentsMargins(0, 0, 0, 0);
        words->setSpacing(1);
        words->addStretch(1);
        words->addWidget(m_name);
        words->addWidget(m_line);
        words->addStretch(1);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(10, 0, 10, 0);
        row->setSpacing(10);
        KitOutsetItem::add(*row, m_check, 0, Qt::AlignVCenter);
        row->addWidget(tile, 0, Qt::AlignVCenter);
        row->addLayout(words, 1);
        row->addSpacing(6);
        row->addWidget(m_pill, 0, Qt::AlignVCenter);
    }

    [[nodiscard]] const QString &agent() const { return m_agent; }

    // Brings the row in line with the sheet's state; refresh() calls it for each row after an
    // edit. An unticked row is drawn at half strength and its pill is disabled, so it cannot be
    // made the lead, while its check still works for ticking it again.
    void apply(bool ticked, bool lead)
    {
        m_check->refresh();
        m_pill->setLead(lead);
        if (m_pill->isEnabled() != ticked)
            m_pill->setEnabled(ticked);
        const bool faded = graphicsEffect() != nullptr;
        // The presence of the effect serves as the record of whether the row is faded. A ticked
        // row without an effect gives false == false and returns, so an effect is made or removed
        // only when the tick has changed.
        if (faded == !ticked)
            return;
        if (ticked) {
            // Qt deletes the installed effect when another, or null, is set, so the old one needs
            // no delete here.
            setGraphicsEffect(nullptr);
        } else {
            auto *half = new QGraphicsOpacityEffect(this);
            half->setOpacity(0.5);
            setGraphicsEffect(half);
        }
    }

    // Takes names as plain text and escapes them, as the label reads its text as HTML: a profile
    // called "A<B" is shown as written and not taken for a tag. Callers must not escape
    // beforehand, or the entities would show.
    void setLine(const QString &profile, const QString &runtime)
    {
        QString html = u"from <span style=\"font-weight:600\">"_s + profile.toHtmlEscaped() + u"</span>"_s;
        // An agent that names no runtime ends at its profile, without a dangling separator.
        if (!runtime.isEmpty())
            html += u" · "_s + runtime.toHtmlEscaped();
        if (m_line->text() != html)
            m_line->setText(html);
    }

private:
    QString m_agent;
    KitCheck *m_check = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_line = nullptr;
    LeadPill *m_pill = nullptr;
};

// ---- The sheet ----------------------------------------------------------------------------

SaveAsTeamSheet::SaveAsTeamSheet(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    // Opening: the board's name, numbered past the saved teams'; the preselection or every
    // agent; the agent that starts the most lines as the lead.
    QSet<QString> takenNames;
    // The platform model may be absent. The name is then made without any taken names, the rows
    // show bare ids, and save() returns before sending.
    if (m_props.platform) {
        for (const PlatformTeam &team : m_props.platform->teams())
            takenNames.insert(team.name);
    }
    m_state.name = SaveAsTeam::defaultName(m_props.boardName, takenNames);
    if (!m_props.preselected.isEmpty()) {
        m_state.ticked = m_props.preselected;
    } else {
        for (const PlatformAgent &agent : m_props.agents)
            m_state.ticked.insert(agent.id);
    }
    // Must follow the ticks, because tickedAgents() reads them and the lead is chosen among the
    // ticked agents only.
    m_state.lead = SaveAsTeam::defaultLead(tickedAgents(), m_props.edges);

    auto *body = new QWidget;
    auto *columns = new QHBoxLayout(body);
    columns->setContentsMargins(
        TeamSheetFrame::inset, TeamSheetFrame::inset, TeamSheetFrame::inset, TeamSheetFrame::inset);
    columns->setSpacing(20);
    // The fields and checks made here read m_state through their getters, so the name, ticks and
    // lead have to be set by now.
    columns->addWidget(makeForm(), 1, Qt::AlignTop);
    columns->addWidget(makePreview(), 0, Qt::AlignTop);

    const auto closing = [this] {
        // A copy: the host removes the sheet in `done`.
        if (const std::function<void(std::optional<PlatformTeam>)> done = m_props.done)
            done(std::nullopt);
    };
    m_frame = new TeamSheetFrame({ .title = u"Save as team"_s,
                                     .subtitle = SaveAsTeam::subtitle(m_props.boardName),
                                     .width = width,
                                     .identifier = u"board-save-team"_s,
                                     .close = closing,
                                     .act = [this] { save(); } },
        body);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_frame);
    setMaximumWidth(width);

    // Profiles and runtimes can arrive or change while the sheet is open. They affect only the
    // second line of each row, so these signals redo those lines and leave the rest alone.
    if (m_props.platform) {
        connect(m_props.platform, &PlatformModel::profilesChanged, this, &SaveAsTeamSheet::refreshRowLines);
        connect(m_props.platform, &PlatformModel::supportChanged, this, &SaveAsTeamSheet::refreshRowLines);
    }
    refreshRowLines();
    // Comes after the frame and both columns are made, since refresh() uses the title, the
    // picture, the sentence layout and the frame without testing them for null.
    refresh();
}

SaveAsTeamSheet::~SaveAsTeamSheet() = default;

QWidget *SaveAsTeamSheet::makeForm()
{
    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    // The field keeps its text in the sheet's state: it reads the name through `get`, and `set`
    // passes edits to setName(), which caps them.
    m_nameField = new KitField({ .label = u"Name"_s,
        .text = { .get = [this] { return m_state.name; }, .set = [this](const QString &text) { setName(text); } },
        .autofocus = true });
    KitIdentity::setIdentifier(*m_nameField, u"save-team-name"_s);
    m_briefField = new KitField({ .label = u"What it’s for · optional"_s,
        .text = { .get = [this] { return m_state.brief; }, .set = [this](const QString &text) { setBrief(text); } },
        .placeholder = u"Ships a pricing change end to end"_s,
        .hint = u"The lead reads this when the team starts."_s });
    KitIdentity::setIdentifier(*m_briefField, u"save-team-brief"_s);
    KitOutsetItem::add(*column, m_nameField);
    KitOutsetItem::add(*column, m_briefField);

    auto *group = new QVBoxLayout;
    group->setContentsMargins(0, 0, 0, 0);
    group->setSpacing(6);
    group->addWidget(new MonoLabel({ .text = u"Agents in the team"_s, .color = WorkspaceTheme::Token::text3 }));
    auto *list = new SaveSheetBox(WorkspaceTheme::Token::line, {}, std::nullopt);
    KitIdentity::setIdentifier(*list, u"save-team-agents"_s);
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(1, 1, 1, 1);
    rows->setSpacing(0);
    // Rows are appended in the order of the agents, one for each entry. refreshRowLines() pairs
    // the two lists by index and relies on this.
    for (const PlatformAgent &agent : m_props.agents) {
        auto *row = new AgentRow(*this, agent);
        m_rows.append(row);
        rows->addWidget(row);
    }
    // Without agents the box would shrink to its border, so it is held open at the height of one
    // row.
    if (m_props.agents.isEmpty())
        rows->addSpacing(rowHeight);
    group->addWidget(list);
    // Our own words, with "Lead" set in semibold as the pill reads.
    QString note = SaveAsTeam::hint.toString().toHtmlEscaped();
    // Done after escaping, or the tags put in here would be escaped too and show as text. The
    // blanks in the pattern limit it to the word standing alone between spaces.
    note.replace(u" Lead "_s, u" <span style=\"font-weight:600\">Lead</span> "_s);
    QLabel *hint = KitText::label(QString(), WorkspaceFont::font(12), &WorkspaceTheme::text3);
    hint->setTextFormat(Qt::RichText);
    hint->setText(note);
    hint->setWordWrap(true);
    group->addWidget(hint);
    column->addLayout(group);
    return form;
}

// Builds the right column with an empty title, an empty picture and no sentences; refresh() fills
// in all three. Only the note at the bottom is final here.
QWidget *SaveAsTeamSheet::makePreview()
{
    auto *preview = new QWidget;
    preview->setFixedWidth(previewWidth);
    auto *column = new QVBoxLayout(preview);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    m_previewTitle = new MonoLabel({ .text = QString(), .color = WorkspaceTheme::Token::text3 });
    KitIdentity::setIdentifier(*m_previewTitle, u"save-team-preview-title"_s);
    column->addWidget(m_previewTitle);

    auto *picture = new SaveSheetBox(WorkspaceTheme::Token::line, {}, WorkspaceTheme::Token::board);
    picture->setFixedSize(previewWidth, graphHeight);
    // The picture box has no layout, so the graph is a plain child placed by hand. It leaves one
    // pixel on each side for the border: 298 by 148 in a box of 300 by 150.
    m_graph = new TeamMiniGraph({}, picture);
    // Inside the border, with the picture's own fill cut to the box's corners.
    m_graph->setGeometry(1, 1, previewWidth - 2, graphHeight - 2);
    // The radius is the box's 10 less the border's 1, so the graph's corners follow the inner edge
    // of the border.
    m_graph->setMask(
        QRegion(KitShape::roundedRect(QRectF(0, 0, previewWidth - 2, graphHeight - 2), 9).toFillPolygon().toPolygon()));
    column->addWidget(picture);

    m_sentences = new QVBoxLayout;
    m_sentences->setContentsMargins(0, 0, 0, 0);
    m_sentences->setSpacing(10);
    column->addLayout(m_sentences);

    auto *noteBox = new SaveSheetBox(WorkspaceTheme::Token::lineStrong, { 4, 3 }, std::nullopt);
    auto *inside = new QVBoxLayout(noteBox);
    inside->setContentsMargins(10, 10, 10, 10);
    QLabel *note = KitText::label(SaveAsTeam::note.toString(), WorkspaceFont::font(12), &WorkspaceTheme::secondary);
    note->setWordWrap(true);
    inside->addWidget(note);
    column->addWidget(noteBox);
    return preview;
}

// Walks the agents and not the ticked set, because a QSet has no dependable order and this order
// becomes that of the team's members. Agents a, b, c with c and a ticked give a, c. An id listed
// twice is taken once.
QStringList SaveAsTeamSheet::tickedAgents() const
{
    QStringList ids;
    for (const PlatformAgent &agent : m_props.agents) {
        if (m_state.ticked.contains(agent.id) && !ids.contains(agent.id))
            ids.append(agent.id);
    }
    return ids;
}

// Names by agent id, for the picture and the preview's sentences. When an id occurs twice the
// first agent's name is kept.
QHash<QString, QString> SaveAsTeamSheet::names() const
{
    QHash<QString, QString> names;
    for (const PlatformAgent &agent : m_props.agents) {
        if (!names.contains(agent.id))
            names.insert(agent.id, TextRules::decidingLine(agent.name));
    }
    return names;
}

// Decides both whether the button is enabled and whether save() goes ahead. It needs a name that
// is not blank, at least one ticked agent, a lead among the ticked ones and no more lines than a
// team may have. Lines that cannot be kept do not block saving; only the kept ones are counted.
bool SaveAsTeamSheet::canSave() const
{
    // Refusing while a save is under way is what keeps a second press from sending the request
    // twice.
    if (m_state.saving || m_state.ticked.isEmpty() || saveSheetTrimmed(m_state.name).isEmpty())
        return false;
    if (!m_state.lead || !m_state.ticked.contains(*m_state.lead))
        return false;
    const SaveAsTeam::Preview preview = SaveAsTeam::preview(m_state.ticked, m_props.edges, names());
    return !SaveAsTeam::tooManyLines(preview.kept.size());
}

// Falls back to the id when the profile is not in the platform's list, or there is no platform, so
// the row always has something to show.
QString SaveAsTeamSheet::profileName(const QString &profile) const
{
    if (m_props.platform) {
        for (const PlatformProfileSummary &summary : m_props.platform->profiles()) {
            if (summary.id == profile)
                return summary.name;
        }
    }
    return profile;
}

// The runtimes are read only once support is known to be present; in any other case the type
// itself is shown.
QString SaveAsTeamSheet::runtimeName(const QString &type) const
{
    if (m_props.platform && m_props.platform->support().value() == PlatformSupport::Case::present) {
        for (const PlatformRuntime &runtime : m_props.platform->support().runtimes()) {
            if (runtime.type == type)
                return runtime.name;
        }
    }
    return type;
}

// The cap is applied before comparing, so an edit that comes out as the name already held causes
// no refresh. The name is kept with its outer blanks, which are trimmed only for the test in
// canSave() and for the request.
void SaveAsTeamSheet::setName(const QString &name)
{
    const QString capped = SaveAsTeam::cappedName(name);
    if (capped == m_state.name)
        return;
    m_state.name = capped;
    refresh();
}

void SaveAsTeamSheet::setBrief(const QString &brief)
{
    const QString capped = SaveAsTeam::cappedBrief(brief);
    if (capped == m_state.brief)
        return;
    m_state.brief = capped;
    refresh();
}

void SaveAsTeamSheet::tick(const QString &agent, bool on)
{
    if (on == m_state.ticked.contains(agent))
        return;
    if (on) {
        // Ticking never chooses a lead, even when there is none.
        m_state.ticked.insert(agent);
    } else {
        // The agent leaves the set before a new lead is chosen, otherwise tickedAgents() would
        // still offer it. Unticking an agent that is not the lead leaves the lead as it is.
        m_state.ticked.remove(agent);
        if (m_state.lead == agent)
            m_state.lead = SaveAsTeam::defaultLead(tickedAgents(), m_props.edges);
    }
    refresh();
}

// Keeps the lead among the ticked agents. There is always at most one, so the former lead's pill
// goes quiet through refresh() and needs no step here.
void SaveAsTeamSheet::makeLead(const QString &agent)
{
    if (!m_state.ticked.contains(agent) || m_state.lead == agent)
        return;
    m_state.lead = agent;
    refresh();
}

QStringList SaveAsTeamSheet::previewSentences() const
{
    return m_shownSentences;
}

void SaveAsTeamSheet::refreshRowLines()
{
    // Both bounds are tested because the lists are separate, though makeForm() gives them equal
    // length.
    for (qsizetype i = 0; i < m_rows.size() && i < m_props.agents.size(); ++i) {
        const PlatformAgent &agent = m_props.agents.at(i);
        m_rows.at(i)->setLine(profileName(agent.profileID), runtimeName(agent.runtimeType));
    }
}

// Works everything out again from the state and is called after each change to it. Each part is
// compared with what is already shown before it is replaced, so a keystroke in the name does not
// rebuild the picture or the sentences.
void SaveAsTeamSheet::refresh()
{
    for (AgentRow *row : std::as_const(m_rows))
        row->apply(m_state.ticked.contains(row->agent()), m_state.lead == row->agent());

    const QHash<QString, QString> named = names();
    const SaveAsTeam::Preview preview = SaveAsTeam::preview(m_state.ticked, m_props.edges, named);
    const QString title = SaveAsTeam::previewTitle(m_state.ticked.size(), preview.kept.size());
    if (m_previewTitle->props().text != title)
        m_previewTitle->setProps({ .text = title, .color = WorkspaceTheme::Token::text3 });
    TeamMiniGraph::Props graph { .nodes = tickedAgents(), .names = named, .lead = m_state.lead, .edges = preview.kept };
    // Names are left out of the comparison: they come from the agents given at opening, which do
    // not change here. Code that lets the agents change must compare the names as well.
    if (graph.nodes != m_graph->props().nodes || graph.lead != m_graph->props().lead
        || graph.edges != m_graph->props().edges)
        m_graph->setProps(std::move(graph));

    const std::optional<QString> tooMany = SaveAsTeam::tooManyLines(preview.kept.size());
    const QStringList dropped = SaveAsTeam::droppedLines(preview.dropped);
    QStringList sentences;
    if (tooMany)
        sentences.append(*tooMany);
    sentences.append(dropped);
    if (sentences != m_shownSentences) {
        // takeAt() hands over the item but leaves its label a child of the preview, so both have
        // to be deleted or old sentences would stay on screen.
        while (QLayoutItem *item = m_sentences->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (qsizetype i = 0; i < sentences.size(); ++i) {
            // Only the sentence about too many lines stops the save, and it comes first when
            // present. With it and two dropped lines, the first of three labels is in the bad
            // colour and the others are warnings; without it, all are warnings.
            const bool bad = tooMany && i == 0;
            QLabel *line = KitText::label(sentences.at(i), WorkspaceFont::font(12),
                bad ? KitText::Token(&WorkspaceTheme::bad) : KitText::Token(&WorkspaceTheme::warn));
            line->setWordWrap(true);
            m_sentences->addWidget(line);
        }
        m_shownSentences = sentences;
        // The preview measures afresh in the sheet's layout, shown yet or not.
        m_sentences->parentWidget()->updateGeometry();
        m_frame->measureAgain();
    }

    m_frame->setAction(m_state.saving ? u"Saving…"_s : u"Save team"_s, canSave());
    // A failure stays on the status line through later edits, until the next save() clears it.
    if (m_state.failure)
        m_frame->setStatus(*m_state.failure, true);
    else
        m_frame->setStatus(SaveAsTeam::foot.toString(), false);
}

// Runs when the frame's action is used. It tests canSave() again and does not rely on the button
// having been disabled, and the lead test guards the dereference further down.
void SaveAsTeamSheet::save()
{
    if (!m_state.lead || !canSave() || !m_props.platform)
        return;
    // Set before the request starts, so the refresh shows "Saving…" and disables the button at
    // once. Every way out must clear it again, or the sheet could not save any more.
    m_state.saving = true;
    m_state.failure.reset();
    refresh();

    // The id comes from the name as typed; the body carries the name trimmed.
    QSet<QString> takenIDs;
    for (const PlatformTeam &team : m_props.platform->teams())
        takenIDs.insert(team.id);
    const QString id = ProfileDraft::newID(m_state.name, takenIDs, u"team"_s);
    const std::optional<JSONValue> body
        = SaveAsTeam::request(id, saveSheetTrimmed(m_state.name), m_state.brief, tickedAgents(), *m_state.lead);
    // No request could be made, so nothing is sent and the button is given back.
    if (!body) {
        m_state.saving = false;
        refresh();
        return;
    }
    // Not stopped when the sheet goes: a save that went out still tells the host its team.
    auto sending = [](QPointer<SaveAsTeamSheet> self, QPointer<PlatformModel> platform, QString board,
                       JSONValue request, std::function<void(std::optional<PlatformTeam>)> done) -> QCoro::Task<void> {
        // The lambda captures nothing and takes all it needs as parameters. A coroutine's frame
        // keeps its parameters across co_await, whereas captures belong to the closure, which is
        // gone once save() returns.
        QCoro::Task<std::variant<PlatformTeam, TeamFailure>> saving = platform->saveBoardAsTeam(board, request);
        const std::variant<PlatformTeam, TeamFailure> answer = co_await std::move(saving);
        // Tested only after the wait, as the sheet may have been removed meanwhile. A living sheet
        // handles the answer in answered(), which makes the callback itself, so returning here
        // keeps the host from being told twice. With the sheet gone, a team still goes to the host
        // and a failure is dropped.
        if (self) {
            self->answered(answer);
            co_return;
        }
        if (const PlatformTeam *team = std::get_if<PlatformTeam>(&answer); team && done)
            done(*team);
    };
    QCoro::Task<void> saving
        = sending(QPointer<SaveAsTeamSheet>(this), m_props.platform, m_props.board, *body, m_props.done);
    // Letting go of the task does not cancel it: QCoro runs the coroutine on to its end.
    Q_UNUSED(saving);
}

// Takes the platform's answer while the sheet is alive. A failure leaves the sheet open with all
// its entries, so the person can change something and try again.
void SaveAsTeamSheet::answered(const std::variant<PlatformTeam, TeamFailure> &answer)
{
    m_state.saving = false;
    if (const TeamFailure *failure = std::get_if<TeamFailure>(&answer)) {
        m_state.failure = failure->words;
        refresh();
        return;
    }
    // Must come before the callback, since the host may delete the sheet there; nothing after that
    // call may touch a member. The answer itself lives in the coroutine's frame, so it outlasts
    // the sheet.
    refresh();
    // A copy: the host removes the sheet in `done`.
    if (const std::function<void(std::optional<PlatformTeam>)> done = m_props.done)
        done(std::get<PlatformTeam>(answer));
}

} // namespace quenby
