#include "Shell/Teams/AddTeamSheet.h"

#include "Board/BoardsSupport.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Platform/PlatformDocument.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Board/BoardsModel.h"
#include "Shell/Kit/KitAnchoredLayer.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitFieldGroup.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitInputFrame.h"
#include "Shell/Kit/KitMenuField.h"
#include "Shell/Kit/KitMenuList.h"
#include "Shell/Kit/KitMenus.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitSegmented.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/LetterTile.h"
#include "Shell/Kit/MonoLabel.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/TeamFailure.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/Teams/TeamSheetFrame.h"
#include "Shell/Teams/TeamStarts.h"
#include "Support/TextRules.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

#include <QCoroTask>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// The rows' box: a 1-point hairline round them.
class AddSheetRowsBox final : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        KitShape::strokeInside(painter, QRectF(rect()), 10, WorkspaceTheme::line());
    }
};

// The small "Lead" tag of the lead's row: a crown and the word on the outline colour.
class AddSheetLeadTag final : public QWidget
{
public:
    AddSheetLeadTag()
    {
        setFont(WorkspaceFont::font(10.5, QFont::DemiBold));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAccessibleName(u"Lead"_s);
    }

    [[nodiscard]] QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        return QSizeF(7 + 10 + 4 + metrics.horizontalAdvance(u"Lead"_s) + 7, metrics.height() + 4).toSize()
            + QSize(1, 0);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(KitShape::roundedRect(QRectF(rect()), 7), WorkspaceTheme::outline());
        const QColor content = WorkspaceTheme::textInverse();
        const QRectF crown(7, (height() - 10) / 2.0, 10, 10);
        KitIcon::paint(painter, KitGlyph::crown, crown, 10, content);
        painter.setPen(content);
        painter.setFont(font());
        painter.drawText(QRectF(crown.right() + 4, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, u"Lead"_s);
    }
};

QString addSheetTrimmed(const QString &text)
{
    return TextRules::trimmedBy(text, [](QChar c) { return c == u' ' || c == u'\t'; }).toString();
}

// The two places at their full words: the segment that is on is set in a heavier weight,
// which the control's own measure leaves no room for.
void addSheetKeepWhole(KitSegmented &places)
{
    // The segments share the width evenly: each needs the widest one's room.
    int widest = 0;
    for (qsizetype i = 0; i < places.count(); ++i)
        widest = std::max(widest, places.button(i)->sizeHint().width() + 8);
    places.setMinimumWidth(
        int(places.count()) * widest + 2 * KitSegmented::padding + int(places.count() - 1) * KitSegmented::spacing);
    places.setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QList<KitSegmented::Segment> addSheetPlaceSegments(bool macOffered)
{
    // "Mac" on the platform means this computer.
    return { { .value = AddTeam::raw(AddTeam::Placement::mac), .title = u"Computer"_s, .disabled = !macOffered },
        { .value = AddTeam::raw(AddTeam::Placement::cloud), .title = u"Cloud"_s } };
}

} // namespace

// ---- The folder menu ------------------------------------------------------------------------

// A borderless menu: the folder glyph and the chosen folder's title; a click lists the copy
// and the folders granted.
class AddTeamSheet::FolderButton final : public QAbstractButton
{
public:
    explicit FolderButton(AddTeamSheet &sheet)
        : m_sheet(&sheet)
    {
        setFont(WorkspaceFont::font(13));
        setCursor(Qt::PointingHandCursor);
        KitIdentity::setIdentifier(*this, u"add-team-folder"_s);
        connect(this, &QAbstractButton::clicked, this, &FolderButton::openMenu);
    }

    void setTitle(const QString &title)
    {
        if (title == text())
            return;
        setText(title);
        setAccessibleName(title);
        updateGeometry();
        update();
    }

    [[nodiscard]] QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        return QSizeF(15 + 6 + metrics.horizontalAdvance(text()) + 6 + 8, std::max<qreal>(24, metrics.height() + 6))
            .toSize();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF glyph(0, (height() - 15) / 2.0, 15, 15);
        KitIcon::paint(painter, KitGlyph::folder, glyph, 15, WorkspaceTheme::secondary());
        painter.setPen(WorkspaceTheme::ink());
        painter.setFont(font());
        const QRectF words(glyph.right() + 6, 0, width() - glyph.right() - 6 - 14, height());
        painter.drawText(words, Qt::AlignLeft | Qt::AlignVCenter, text());
        // The menu's mark.
        QPen pen(WorkspaceTheme::secondary(), 1.3);
        painter.setPen(pen);
        const qreal cx = width() - 5;
        const qreal cy = height() / 2.0;
        painter.drawPolyline(
            QPolygonF({ QPointF(cx - 3.5, cy - 1.5), QPointF(cx, cy + 2), QPointF(cx + 3.5, cy - 1.5) }));
    }

private:
    void openMenu()
    {
        if (!m_sheet)
            return;
        // Shown as the kit's pop-over, as every menu inside the window; it goes once closed.
        auto *menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        const QPointer<AddTeamSheet> sheet = m_sheet;
        // The folder chosen now is the one checked.
        const std::optional<NewAgentLocation::FolderOption> &chosen = m_sheet->state().folder;
        QAction *copy = menu->addAction(u"A copy Larkwell keeps"_s, this, [sheet] {
            if (sheet)
                sheet->chooseFolder(std::nullopt);
        });
        copy->setCheckable(true);
        copy->setChecked(!chosen);
        for (const NewAgentLocation::FolderOption &option : m_sheet->props().folders) {
            if (option.choice.kind() != NewAgentLocation::FolderChoice::Kind::grant)
                continue;
            const QString title = option.readOnlyOnly ? option.title + u" (read-only)"_s : option.title;
            // Folder titles are paths, shown as they stand: the kit's pop-over reads no mnemonics.
            QAction *item = menu->addAction(title, this, [sheet, option] {
                if (sheet)
                    sheet->chooseFolder(option);
            });
            item->setCheckable(true);
            item->setChecked(chosen == option);
        }
        KitMenus::popupBelow(*menu, *this);
    }

    QPointer<AddTeamSheet> m_sheet;
};

// ---- One member -----------------------------------------------------------------------------

class AddTeamSheet::NodeRow final : public QWidget
{
public:
    NodeRow(AddTeamSheet &sheet, qsizetype index)
        : m_index(index)
    {
        const AddTeam::Row &row = sheet.state().rows.at(index);
        KitIdentity::setIdentifier(*this, u"add-team-row-"_s + row.key);
        setFixedHeight(rowHeight);
        const QPointer<AddTeamSheet> owner(&sheet);
        auto *tile = new LetterTile({ .name = sheet.profileName(row.profile), .size = 22 });
        m_name = new KitField({ .label = QString(),
            .text = { .get =
                          [owner, index] {
                              return owner && index < owner->state().rows.size() ? owner->state().rows.at(index).name
                                                                                 : QString();
                          },
                .set =
                    [owner, index](const QString &text) {
                        if (owner)
                            owner->setRowName(index, text);
                    } } });
        m_name->editor()->setFont(WorkspaceFont::font(13.5, QFont::Medium));
        KitIdentity::set(*m_name, u"add-team-name-"_s + row.key, row.name);
        m_name->setMaximumWidth(nameWidth + 2 * KitInputFrame::ringBand);
        m_name->setMinimumWidth(120);
        QLabel *runtime
            = KitText::label(sheet.runtimeName(row.profile), WorkspaceFont::font(11.5), &WorkspaceTheme::secondary);
        // A profile without a loaded document names no runtime; its place closes up.
        runtime->setHidden(runtime->text().isEmpty());
        m_place = new KitSegmented({ .segments = addSheetPlaceSegments(sheet.props().mac.has_value()),
            .selection = { .get =
                               [owner, index] {
                                   return owner && index < owner->state().rows.size()
                                       ? QVariant(AddTeam::raw(owner->state().rows.at(index).placement))
                                       : QVariant();
                               },
                .set =
                    [owner, index](const QVariant &value) {
                        if (const std::optional<AddTeam::Placement> placement
                            = AddTeam::placementFrom(value.toString());
                            owner && placement)
                            owner->setRowPlacement(index, *placement);
                    } } });
        KitIdentity::setIdentifier(*m_place, u"add-team-place-"_s + row.key);
        addSheetKeepWhole(*m_place);

        auto *line = new QHBoxLayout(this);
        line->setContentsMargins(10, 0, 10, 0);
        line->setSpacing(10);
        line->addWidget(tile, 0, Qt::AlignVCenter);
        KitOutsetItem::add(*line, m_name, 1, Qt::AlignVCenter);
        line->addWidget(runtime, 0, Qt::AlignVCenter);
        const std::optional<TeamNode> node = sheet.props().team.node(row.key);
        if (node && node->lead)
            line->addWidget(new AddSheetLeadTag, 0, Qt::AlignVCenter);
        line->addStretch(0);
        line->addSpacing(6);
        line->addWidget(m_place, 0, Qt::AlignVCenter);
    }

    [[nodiscard]] KitSegmented *placement() const { return m_place; }

    void refresh() { m_place->refresh(); }

private:
    qsizetype m_index = 0;
    KitField *m_name = nullptr;
    KitSegmented *m_place = nullptr;
};

// ---- The sheet ------------------------------------------------------------------------------

QList<NewAgentLocation::FolderOption> AddTeamSheet::foldersHere(
    const ThisMacModel &thisMac, const PlatformModel &platform, const QString &home)
{
    const std::optional<QString> &mac = thisMac.status().device;
    if (!mac)
        return {};
    return NewAgentLocation::folders(
        NewAgentLocation::Choice::mac(*mac), mac, thisMac.grants(), platform.devices(), home);
}

AddTeamSheet::AddTeamSheet(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    // Opening: the fixed board, else the one opened last, else the first listed.
    if (m_props.fixedBoard) {
        m_state.board = *m_props.fixedBoard;
    } else if (m_props.boards && m_props.boards->last()) {
        m_state.board = *m_props.boards->last();
    } else if (m_props.boards && !m_props.boards->support().boards().isEmpty()) {
        m_state.board = m_props.boards->support().boards().first().id;
    }
    m_state.rows = AddTeam::rows(m_props.team, boardNames(m_state.board));

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(
        TeamSheetFrame::inset, TeamSheetFrame::inset, TeamSheetFrame::inset, TeamSheetFrame::inset);
    column->setSpacing(16);

    if (!m_props.fixedBoard) {
        QList<KitMenuField::Option> options;
        if (m_props.boards) {
            for (const PlatformBoard &board : m_props.boards->support().boards())
                options.append({ .value = board.id, .title = board.name });
        }
        m_boardPicker = new KitMenuField({ .label = u"Board"_s,
            .options = options,
            .selection = { .get = [this] { return QVariant(m_state.board); },
                .set = [this](const QVariant &value) { chooseBoard(value.toString()); } },
            .hint = AddTeam::boardHint.toString(),
            .width = 320 });
        KitIdentity::setIdentifier(*m_boardPicker, u"add-team-board"_s);
        KitOutsetItem::add(*column, m_boardPicker);
    }

    auto *agents = new QVBoxLayout;
    agents->setContentsMargins(0, 0, 0, 0);
    agents->setSpacing(8);
    m_allRunOn = new KitSegmented({ .segments = addSheetPlaceSegments(m_props.mac.has_value()),
        .selection = { .get =
                           [this] {
                               const std::optional<AddTeam::Placement> shared = AddTeam::allRunOn(m_state.rows);
                               return shared ? QVariant(AddTeam::raw(*shared)) : QVariant();
                           },
            .set =
                [this](const QVariant &value) {
                    if (const std::optional<AddTeam::Placement> placement = AddTeam::placementFrom(value.toString()))
                        setAllPlacements(*placement);
                } } });
    KitIdentity::setIdentifier(*m_allRunOn, u"add-team-all-run-on"_s);
    addSheetKeepWhole(*m_allRunOn);
    auto *head = new QHBoxLayout;
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(8);
    head->addWidget(new MonoLabel({ .text = u"Agents"_s, .color = WorkspaceTheme::Token::text3 }), 0, Qt::AlignVCenter);
    head->addStretch(1);
    head->addWidget(
        KitText::label(u"All run on"_s, WorkspaceFont::font(12), &WorkspaceTheme::secondary), 0, Qt::AlignVCenter);
    head->addWidget(m_allRunOn, 0, Qt::AlignVCenter);
    agents->addLayout(head);
    auto *rowsBox = new AddSheetRowsBox;
    KitIdentity::setIdentifier(*rowsBox, u"add-team-rows"_s);
    m_rowsLayout = new QVBoxLayout(rowsBox);
    m_rowsLayout->setContentsMargins(1, 1, 1, 1);
    m_rowsLayout->setSpacing(0);
    agents->addWidget(rowsBox);
    m_collision = KitText::label(QString(), WorkspaceFont::font(12), &WorkspaceTheme::text3);
    m_collision->setWordWrap(true);
    KitIdentity::setIdentifier(*m_collision, u"add-team-collision"_s);
    agents->addWidget(m_collision);
    column->addLayout(agents);

    auto *folder = new QWidget;
    auto *folderColumn = new QVBoxLayout(folder);
    folderColumn->setContentsMargins(0, 0, 0, 0);
    folderColumn->setSpacing(6);
    m_folderButton = new FolderButton(*this);
    folderColumn->addWidget(m_folderButton, 0, Qt::AlignLeft);
    m_writer = KitText::label(QString(), WorkspaceFont::font(12), &WorkspaceTheme::secondary);
    m_writer->setWordWrap(true);
    KitIdentity::setIdentifier(*m_writer, u"add-team-writer"_s);
    folderColumn->addWidget(m_writer);
    m_folderGroup = new KitFieldGroup(
        { .label = u"Folder for the agents on this computer · optional"_s, .hint = AddTeam::folderHint.toString() },
        folder);
    KitIdentity::setIdentifier(*m_folderGroup, u"add-team-folder-field"_s);
    KitOutsetItem::add(*column, m_folderGroup);
    column->addStretch(1);

    const auto closing = [this] {
        // A copy: the host removes the sheet in `done`.
        if (const Done done = m_props.done)
            done(std::nullopt, std::nullopt);
    };
    m_frame = new TeamSheetFrame({ .title = u"Add "_s + m_props.team.name + u" to a board"_s,
                                     .subtitle = AddTeam::subtitle.toString(),
                                     .width = width,
                                     .identifier = u"teams-add-to-board"_s,
                                     .close = closing,
                                     .act = [this] { start(); } },
        body);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_frame);
    setMaximumWidth(width);

    // A start under way shows here whichever sheet sent it.
    connect(&TeamStarts::shared(), &TeamStarts::changed, this, [this](const QString &key) {
        if (key == startKey())
            refresh();
    });
    rebuildRows();
}

AddTeamSheet::~AddTeamSheet() = default;

QString AddTeamSheet::startKey() const
{
    return TeamStarts::teamKey(m_props.team.id, m_state.board);
}

bool AddTeamSheet::starting() const
{
    return TeamStarts::shared().running(startKey());
}

bool AddTeamSheet::canStart() const
{
    if (starting() || m_state.board.isEmpty() || m_state.rows.isEmpty())
        return false;
    return std::none_of(m_state.rows.cbegin(), m_state.rows.cend(),
        [](const AddTeam::Row &row) { return addSheetTrimmed(row.name).isEmpty(); });
}

QSet<QString> AddTeamSheet::boardNames(const QString &board) const
{
    QSet<QString> names;
    if (!m_props.platform)
        return names;
    for (const PlatformAgent &agent : m_props.platform->agents()) {
        if (agent.board == board && !agent.state.isEnded())
            names.insert(agent.name);
    }
    return names;
}

QString AddTeamSheet::profileName(const QString &profile) const
{
    if (m_props.platform) {
        for (const PlatformProfileSummary &summary : m_props.platform->profiles()) {
            if (summary.id == profile)
                return summary.name;
        }
    }
    return profile;
}

QString AddTeamSheet::runtimeName(const QString &profile) const
{
    if (!m_props.platform)
        return QString();
    const std::optional<PlatformDocument> document = m_props.platform->document(profile);
    const std::optional<QString> type = document ? document->runtimeType() : std::nullopt;
    if (!type)
        return QString();
    for (const PlatformRuntime &runtime : m_props.platform->support().runtimes()) {
        if (runtime.type == *type)
            return runtime.name;
    }
    return *type;
}

QString AddTeamSheet::boardDisplayName() const
{
    if (m_props.boards) {
        if (const std::optional<PlatformBoard> board = m_props.boards->board(m_state.board))
            return board->name;
    }
    return u"this board"_s;
}

void AddTeamSheet::chooseBoard(const QString &board)
{
    if (board == m_state.board)
        return;
    // Each member keeps its place; names are made afresh for the new board.
    QHash<QString, AddTeam::Placement> placed;
    for (const AddTeam::Row &row : std::as_const(m_state.rows)) {
        if (!placed.contains(row.key))
            placed.insert(row.key, row.placement);
    }
    m_state.board = board;
    m_state.rows = AddTeam::rows(m_props.team, boardNames(board));
    for (AddTeam::Row &row : m_state.rows)
        row.placement = placed.value(row.key, AddTeam::Placement::cloud);
    rebuildRows();
}

void AddTeamSheet::setRowName(qsizetype row, const QString &name)
{
    if (row < 0 || row >= m_state.rows.size() || m_state.rows.at(row).name == name)
        return;
    m_state.rows[row].name = name;
    refresh();
}

void AddTeamSheet::setRowPlacement(qsizetype row, AddTeam::Placement placement)
{
    if (row < 0 || row >= m_state.rows.size() || m_state.rows.at(row).placement == placement)
        return;
    if (placement == AddTeam::Placement::mac && !m_props.mac)
        return;
    m_state.rows[row].placement = placement;
    refresh();
}

void AddTeamSheet::setAllPlacements(AddTeam::Placement placement)
{
    if (placement == AddTeam::Placement::mac && !m_props.mac)
        return;
    for (AddTeam::Row &row : m_state.rows)
        row.placement = placement;
    refresh();
}

void AddTeamSheet::chooseFolder(std::optional<NewAgentLocation::FolderOption> folder)
{
    if (folder && folder->choice.kind() != NewAgentLocation::FolderChoice::Kind::grant)
        folder.reset();
    if (folder == m_state.folder)
        return;
    m_state.folder = std::move(folder);
    refresh();
}

QStringList AddTeamSheet::folderMenuTitles() const
{
    QStringList titles { u"A copy Larkwell keeps"_s };
    for (const NewAgentLocation::FolderOption &option : m_props.folders) {
        if (option.choice.kind() == NewAgentLocation::FolderChoice::Kind::grant)
            titles.append(option.readOnlyOnly ? option.title + u" (read-only)"_s : option.title);
    }
    return titles;
}

QString AddTeamSheet::folderTitle() const
{
    return m_state.folder ? m_state.folder->title : u"A copy Larkwell keeps"_s;
}

QString AddTeamSheet::collisionHint() const
{
    return AddTeam::renamedAny(m_props.team, m_state.rows) ? AddTeam::collisionHint(boardDisplayName()) : QString();
}

QString AddTeamSheet::writerWords() const
{
    if (!m_state.folder)
        return QString();
    const std::optional<TeamNode> lead = m_props.team.lead();
    const std::optional<AddTeam::Row> writer
        = AddTeam::folderWriter(m_state.rows, lead ? std::optional<QString>(lead->key) : std::nullopt);
    return writer ? AddTeam::folderWords(*writer) : QString();
}

KitSegmented *AddTeamSheet::rowPlacement(qsizetype row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row)->placement() : nullptr;
}

QWidget *AddTeamSheet::folderField() const
{
    return m_folderGroup;
}

void AddTeamSheet::rebuildRows()
{
    for (NodeRow *row : std::as_const(m_rows))
        delete row;
    m_rows.clear();
    for (qsizetype i = 0; i < m_state.rows.size(); ++i) {
        auto *row = new NodeRow(*this, i);
        m_rows.append(row);
        m_rowsLayout->addWidget(row);
    }
    // The rows' box measures afresh in the sheet's layout, shown yet or not.
    m_rowsLayout->parentWidget()->updateGeometry();
    refresh();
    m_frame->measureAgain();
}

void AddTeamSheet::refresh()
{
    for (NodeRow *row : std::as_const(m_rows))
        row->refresh();
    m_allRunOn->refresh();
    if (m_boardPicker)
        m_boardPicker->refresh();

    const QString hint = collisionHint();
    const bool heightChanges = m_collision->isHidden() != hint.isEmpty();
    const bool onMac = std::any_of(m_state.rows.cbegin(), m_state.rows.cend(),
        [](const AddTeam::Row &row) { return row.placement == AddTeam::Placement::mac; });
    const QString writer = writerWords();
    const bool folderChanges = m_folderGroup->isHidden() == onMac || m_writer->isHidden() != writer.isEmpty();
    if (m_collision->text() != hint)
        m_collision->setText(hint);
    m_collision->setHidden(hint.isEmpty());
    m_folderGroup->setHidden(!onMac);
    m_folderButton->setTitle(folderTitle());
    if (m_writer->text() != writer)
        m_writer->setText(writer);
    m_writer->setHidden(writer.isEmpty());

    m_frame->setAction(starting() ? u"Starting…"_s : AddTeam::start(m_state.rows), canStart());
    if (m_state.failure)
        m_frame->setStatus(*m_state.failure, true);
    else
        m_frame->setStatus(AddTeam::foot(m_state.rows, int(m_props.team.edges.size())), false);
    if (heightChanges || folderChanges)
        m_frame->measureAgain();
}

void AddTeamSheet::start()
{
    if (!canStart() || !m_props.platform)
        return;
    const QString key = startKey();
    // The one start of this team on this board: a sheet opened again meanwhile sends none.
    if (!TeamStarts::shared().begin(key))
        return;
    m_state.failure.reset();
    refresh();

    QList<CanvasRect> frames;
    if (const BoardModel *cached = BoardModel::seeded(m_state.board)) {
        for (const BoardCard &card : cached->layout().cards)
            frames.append(card.frame);
    }
    const std::optional<TeamNode> lead = m_props.team.lead();
    std::optional<AddTeam::Mac> mac;
    if (m_props.mac) {
        mac = AddTeam::Mac { .device = *m_props.mac,
            .folder = m_state.folder ? m_state.folder->choice.grantID() : std::nullopt,
            .readOnly = m_state.folder && m_state.folder->readOnlyOnly };
    }
    const JSONValue body = AddTeam::request(m_props.team, AddTeam::origin(frames), m_state.rows,
        lead ? std::optional<QString>(lead->key) : std::nullopt, mac);

    // Not stopped when the sheet goes: the agents are being made, and the host still takes
    // the board they went to.
    auto sending = [](QPointer<AddTeamSheet> self, QPointer<PlatformModel> platform, QString board, QString key,
                       JSONValue request, Done done) -> QCoro::Task<void> {
        QCoro::Task<std::variant<AddTeam::Started, TeamFailure>> adding = platform->addTeam(board, request);
        const std::variant<AddTeam::Started, TeamFailure> answer = co_await std::move(adding);
        // Before the flag drops, so the sheet's button comes back only once its answer shows.
        const bool delivered = !self.isNull();
        if (delivered)
            self->answered(board, answer);
        TeamStarts::shared().end(key);
        if (delivered || !done)
            co_return;
        if (const AddTeam::Started *started = std::get_if<AddTeam::Started>(&answer))
            done(board, *started);
    };
    QCoro::Task<void> adding
        = sending(QPointer<AddTeamSheet>(this), m_props.platform, m_state.board, key, body, m_props.done);
    Q_UNUSED(adding);
}

void AddTeamSheet::answered(const QString &board, const std::variant<AddTeam::Started, TeamFailure> &answer)
{
    if (const TeamFailure *failure = std::get_if<TeamFailure>(&answer)) {
        m_state.failure = failure->words;
        refresh();
        return;
    }
    // A copy: the host removes the sheet in `done`.
    if (const Done done = m_props.done)
        done(board, std::get<AddTeam::Started>(answer));
}

} // namespace quenby
