/*
 * Builds a form that edits a draft of an MCP server and, on confirmation, saves it through the
 * platform model. Field and switch getters read m_draft; their setters write it and then run
 * refresh, which derives visibility, titles and messages from the draft and from the flags
 * m_working, m_failure and m_showsTools. Input rows exist twice, as data in m_draft.inputs and as
 * widgets in m_rows, joined by a QUuid. save moves the secrets out of the draft and hands them to
 * the coroutine run, which reports the new id through done.
 */
#include "Shell/Marketplace/Connections/AddConnectionSheet.h"

#include "Cloud/CloudFailure.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Library/LibraryWords.h"
#include "Library/PlatformMcp.h"
#include "Shell/Agent/AgentsSheetHost.h"
#include "Shell/Credentials/SecretFieldGuard.h"
#include "Shell/Kit/InkButton.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitFieldGroup.h"
#include "Shell/Kit/KitIconButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitInputFrame.h"
#include "Shell/Kit/KitKeys.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitScroll.h"
#include "Shell/Kit/KitSectionAdd.h"
#include "Shell/Kit/KitSegmented.h"
#include "Shell/Kit/KitSheetHeader.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/SheetFrame.h"
#include "Shell/Models/PlatformModel.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

const QString kOwnServerRemote = u"remote"_s;

// The width a kit field needs to draw its frame `points` wide: its focus ring lies outside.
int ownServerFieldWidth(int points)
{
    // The ring counts on both sides: a 130 point frame gets 130 plus twice the band.
    return points + 2 * KitInputFrame::ringBand;
}

// npm and PyPI both count as packages: they share one group of fields, and their inputs are
// environment variables where a remote server has headers.
bool ownServerIsPackage(McpDraft::Kind kind)
{
    return kind != McpDraft::Kind::remote;
}

QString ownServerKindTitle(McpDraft::Kind kind)
{
    // There is no default label, so compilers that warn about unhandled enumerators point out a
    // kind that was added without a title here.
    switch (kind) {
    case McpDraft::Kind::remote:
        return u"Remote"_s;
    case McpDraft::Kind::npm:
        return u"npm"_s;
    case McpDraft::Kind::pypi:
        return u"PyPI"_s;
    }
    return {};
}

// A switch at its natural size: its segments share its width equally, so it is as wide as
// its widest label needs, set in the heavier face of the segment that is on, for each.
void ownServerNaturalWidth(KitSegmented &control, int least = 0)
{
    int widest = 0;
    for (qsizetype index = 0; index < control.count(); ++index) {
        const QAbstractButton *segment = control.button(index);
        QFont on = segment->font();
        on.setWeight(QFont::Medium);
        // Whatever the size hint holds beyond the bare text in the current font is padding, which
        // can then be added to the text as measured in the heavier face.
        const int padding
            = segment->sizeHint().width() - QFontMetrics(segment->font()).horizontalAdvance(segment->text());
        // A label 40 wide in Medium with a padding of 20 needs 62; the widest segment sets the
        // size for all of them.
        widest = std::max(widest, QFontMetrics(on).horizontalAdvance(segment->text()) + padding + 2);
    }
    const int count = int(control.count());
    // Three segments of 62 give 186, plus the padding at both ends and two gaps; a larger least
    // wins. The inner max keeps an empty control from counting a gap of minus one.
    control.setFixedWidth(
        std::max(least, widest * count + 2 * KitSegmented::padding + KitSegmented::spacing * std::max(count - 1, 0)));
}

// The sheet's fixed face: its frame asks its content for the size it wants, and a layout
// would answer with its rows' total instead.
class OwnServerFace final : public QWidget
{
public:
    OwnServerFace() { setFixedSize(AddConnectionSheet::sheetWidth, AddConnectionSheet::sheetHeight); }

    [[nodiscard]] QSize sizeHint() const override
    {
        return { AddConnectionSheet::sheetWidth, AddConnectionSheet::sheetHeight };
    }
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }
    // QWidget would ask its layout here, and the word-wrapped labels inside make a layout answer
    // yes, so the height would start to follow the width.
    [[nodiscard]] bool hasHeightForWidth() const override { return false; }
};

} // namespace

// Starts from an untitled remote draft. The refresh at the end uses the labels, banners, buttons
// and form fields without null checks, so it has to come after makeForm and everything else that
// creates them.
AddConnectionSheet::AddConnectionSheet(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
    , m_draft(QString(), McpDraft::Kind::remote)
{
    KitIdentity::setIdentifier(*this, u"add-connection-sheet"_s);
    KitKeys::markScope(*this);

    auto *content = new OwnServerFace;
    auto *header = new KitSheetHeader({ .title = u"Add your own server"_s, .close = [this] { cancel(); } });

    // Two separate messages: the problem line follows the draft as it is edited, while the failure
    // banner holds the outcome of the last save and stays until another save ends.
    m_problem = KitText::label(QString(), WorkspaceFont::font(12), &WorkspaceTheme::bad, content);
    m_problem->setWordWrap(true);
    KitIdentity::setIdentifier(*m_problem, u"add-connection-problem"_s);
    m_failureBanner = new KitBanner({ .tone = KitTone::bad, .size = 12.5 }, content);
    KitIdentity::setIdentifier(*m_failureBanner, u"add-connection-failure"_s);

    m_foot = KitText::label(QString(), WorkspaceFont::font(12), &WorkspaceTheme::secondary, content);
    m_foot->setWordWrap(true);
    m_cancel = new KitButton(
        { .title = u"Cancel"_s, .style = KitButton::Style::ghost, .size = KitButton::Size::sm, .action = [this] {
             cancel();
         } });
    KitIdentity::setIdentifier(*m_cancel, u"add-connection-cancel"_s);
    m_add = new InkButton({ .title = addTitle(), .small = true, .action = [this] { save(); } });
    KitIdentity::setIdentifier(*m_add, u"add-connection-add"_s);

    {
        using namespace KitLayout;
        auto *body = new QWidget(content);
        // Only the form stretches. The messages and the button row keep their own height, and the
        // scroll area absorbs the difference within the fixed sheet.
        Column({ Aligned { makeForm(), {}, 1 }, m_problem, m_failureBanner,
                   Row({ Aligned { m_foot, {}, 1 }, Aligned { m_cancel, Qt::AlignVCenter },
                           Aligned { m_add, Qt::AlignVCenter } },
                       10) },
            14, QMargins(24, 24, 24, 24))
            .attachTo(body);
        Column({ header, Aligned { body, {}, 1 } }).attachTo(content);
    }

    // The frame's shadow band is the sheet's own, so the layer places the frame itself.
    KitOutsetItem::reserve(*this, SheetFrame::band);
    auto *frame = new SheetFrame({ .width = qreal(sheetWidth) }, {}, content, {}, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    // The header's close answers Escape; Return adds, as the kit's form sheets do.
    for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Enter })
        KitKeys::bind(*this, QKeySequence(key), [this] { save(); });
    refresh();
}

AddConnectionSheet::~AddConnectionSheet() = default;

// Shows the sheet in a layer over host and returns that layer. The callbacks need the layer before
// agentsSheet has returned it, so they share a QPointer that is filled in afterwards. done gets no
// value on cancel and the server's id after a successful save; a cancel during a save can
// therefore be followed by a second call carrying the id.
AgentsSheetHost *AddConnectionSheet::present(
    QWidget &host, PlatformModel &platform, std::function<void(std::optional<QString>)> done)
{
    const auto layer = std::make_shared<QPointer<AgentsSheetHost>>();
    const QPointer<PlatformModel> model(&platform);
    *layer = AgentsSheetHost::agentsSheet(host, true, 0, true, [layer, model, done] {
        return new AddConnectionSheet({ .platform = model.data(), .done = [layer, done](std::optional<QString> id) {
                                           // The answer may come from one of the sheet's own
                                           // buttons: the layer goes once that has returned.
                                           if (AgentsSheetHost *shown = layer->data()) {
                                               // Clearing the shared pointer first makes the
                                               // teardown happen once: a later answer finds it null
                                               // and goes straight on to done.
                                               layer->clear();
                                               shown->hide();
                                               shown->deleteLater();
                                           }
                                           if (done)
                                               done(std::move(id));
                                       } });
    });
    return layer->data();
}

// Returns the scroll area, while m_form keeps the widget inside it for the measuring methods. The
// remote and the package fields are both built up front and refresh shows one group, so text typed
// for one kind is still there after switching to the other and back.
QWidget *AddConnectionSheet::makeForm()
{
    m_title = makeField(u"title"_s, u"Name"_s, &McpDraft::title, u"Postgres"_s, false);
    // Props are replaced as a whole, so the current ones are copied first to keep the label and
    // text binding from makeField.
    KitField::Props title = m_title->props();
    title.autofocus = true;
    m_title->setProps(std::move(title));

    QList<KitSegmented::Segment> kinds;
    for (const McpDraft::Kind kind : McpDraft::kinds())
        kinds.append({ .value = McpDraft::rawValue(kind), .title = ownServerKindTitle(kind) });
    m_kind = new KitSegmented({ .segments = kinds,
        .selection = { [this] { return QVariant(McpDraft::rawValue(m_draft.kind)); },
            [this](const QVariant &chosen) {
                // A value that names no kind is ignored, and the draft keeps the kind it has.
                if (const std::optional<McpDraft::Kind> kind = McpDraft::kindFromRawValue(chosen.toString()))
                    setKind(*kind);
            } } });
    KitIdentity::setIdentifier(*m_kind, u"kind"_s);
    ownServerNaturalWidth(*m_kind);

    m_warning = new KitBanner({ .tone = KitTone::warn, .size = 12.5 });

    auto *form = new QWidget;
    {
        using namespace KitLayout;
        // The stretch at the end takes the spare height, so a short form stays at the top instead
        // of spreading its rows.
        Column({ m_title, Aligned { m_kind, Qt::AlignLeft }, makeRemoteFields(), makePackageFields(), m_warning,
                   makeInputs(), makeTools(), Stretch {} },
            14, QMargins(0, 0, 8, 0))
            .attachTo(form);
    }

    m_form = form;
    auto *scroll = new QScrollArea;
    m_scroll = scroll;
    KitIdentity::setIdentifier(*scroll, u"add-connection-form"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that came and went as rows are added could change the width left for the form and
    // rewrap its text; one that is always there does not.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setWidget(form);
    KitScroll::showThrough(*scroll);
    return scroll;
}

QWidget *AddConnectionSheet::makeRemoteFields()
{
    m_remote = new QWidget;
    m_url = makeField(u"url"_s, u"Address"_s, &McpDraft::url, u"https://mcp.example.com/mcp"_s, true);
    // The segment values are written to m_draft.transport as they stand; the titles are for
    // display only.
    auto *transport = new KitSegmented({ .segments = { { .value = u"streamable-http"_s, .title = u"Streamable HTTP"_s },
                                             { .value = u"sse"_s, .title = u"SSE"_s } },
        .selection = { [this] { return QVariant(m_draft.transport); },
            [this](
                const QVariant &chosen) { edit([&](McpDraft &draft) { draft.transport = chosen.toString(); }); } } });
    KitIdentity::setIdentifier(*transport, u"transport"_s);
    ownServerNaturalWidth(*transport);
    auto *group = new KitFieldGroup({ .label = u"Transport"_s }, transport);
    {
        using namespace KitLayout;
        Column({ m_url, Aligned { group, Qt::AlignLeft } }, 14).attachTo(m_remote);
    }
    return m_remote;
}

QWidget *AddConnectionSheet::makePackageFields()
{
    m_package = new QWidget;
    // No placeholder is given because the example differs between npm and PyPI; refresh sets it
    // from the kind.
    m_packageField = makeField(u"package"_s, u"Package"_s, &McpDraft::package, QString(), true);
    m_version = makeField(u"version"_s, u"Exact version"_s, &McpDraft::version, u"0.6.2"_s, true);
    m_version->setFixedWidth(ownServerFieldWidth(130));
    m_bin = makeField(u"bin"_s, u"Command"_s, &McpDraft::bin, u"mcp-server-postgres"_s, true);
    m_bin->setFixedWidth(ownServerFieldWidth(240));
    m_args = makeField(u"args"_s, u"Arguments"_s, &McpDraft::args, u"--readonly"_s, true);
    {
        using namespace KitLayout;
        // Version and command have fixed widths, so the stretch gives the rest of each line to the
        // package and the arguments.
        Column({ Row({ Aligned { m_packageField, Qt::AlignTop, 1 }, Aligned { m_version, Qt::AlignTop } }, 10),
                   Row({ Aligned { m_bin, Qt::AlignTop }, Aligned { m_args, Qt::AlignTop, 1 } }, 10) },
            14)
            .attachTo(m_package);
    }
    return m_package;
}

// The section title and the add button stay blank until refresh words them for the kind, and
// m_rowsColumn stays empty until addRow fills it. The hosts field has a wrapper of its own so that
// refresh can hide it for a remote server.
QWidget *AddConnectionSheet::makeInputs()
{
    auto *section = new QWidget;
    m_inputsTitle = KitText::label(QString(), WorkspaceFont::font(12.5, QFont::Medium), &WorkspaceTheme::ink, section);
    m_addInput = KitSectionAdd::make(
        QString(), [this] { addInput(); }, section);
    KitIdentity::setIdentifier(*m_addInput, u"add-connection-add-input"_s);
    auto *rows = new QWidget(section);
    m_rowsColumn = new QVBoxLayout(rows);
    m_rowsColumn->setContentsMargins(0, 0, 0, 0);
    m_rowsColumn->setSpacing(8);
    QLabel *note = KitText::label(u"A secret is saved to Credentials when you add it. You won\u2019t see it again."_s,
        WorkspaceFont::font(11.5), &WorkspaceTheme::text3, section);
    note->setWordWrap(true);
    {
        using namespace KitLayout;
        Column({ Row({ Aligned { m_inputsTitle, Qt::AlignVCenter }, Stretch {},
                     Aligned { m_addInput, Qt::AlignVCenter } }),
                   rows, note },
            8)
            .attachTo(section);
    }

    m_hosts = new QWidget;
    m_hostsField
        = makeField(u"hosts"_s, u"Hosts it reaches"_s, &McpDraft::hosts, u"db.example.com, *.example.org"_s, true);
    {
        using namespace KitLayout;
        Column({ m_hostsField }, 6).attachTo(m_hosts);
    }

    auto *both = new QWidget;
    {
        using namespace KitLayout;
        Column({ section, m_hosts }, 14).attachTo(both);
    }
    return both;
}

// The toggle gets its title and chevron from refresh, since they depend on the filters and on
// m_showsTools. Folding the box only hides it: text in either filter still counts, and the toggle
// then reads Filtered.
QWidget *AddConnectionSheet::makeTools()
{
    auto *tools = new QWidget;
    m_toolsToggle = new KitButton({ .style = KitButton::Style::ghost, .size = KitButton::Size::sm, .action = [this] {
                                       setShowsTools(!m_showsTools);
                                   } });
    KitIdentity::setIdentifier(*m_toolsToggle, u"add-connection-tools"_s);
    m_toolsBox = new QWidget(tools);
    m_include = makeField(u"include"_s, u"Only these tools"_s, &McpDraft::include, u"query, list_tables"_s, true);
    m_exclude = makeField(u"exclude"_s, u"All tools but these"_s, &McpDraft::exclude, u"drop_table"_s, true);
    {
        using namespace KitLayout;
        Column({ m_include, m_exclude }, 8).attachTo(m_toolsBox);
        Column({ Aligned { m_toolsToggle, Qt::AlignLeft }, m_toolsBox }, 8).attachTo(tools);
    }
    return tools;
}

// Binds one string member of the draft to a new field. The pointer to member lets a single pair of
// lambdas serve the title, the address, the hosts and the others: the getter reads the draft as it
// is now, and the setter goes through edit, so a change refreshes the whole sheet.
KitField *AddConnectionSheet::makeField(
    const QString &key, const QString &label, QString McpDraft::*member, const QString &placeholder, bool mono)
{
    auto *made = new KitField({ .label = label,
        .text = { [this, member] { return m_draft.*member; },
            [this, member](const QString &text) { edit([&](McpDraft &draft) { draft.*member = text; }); } },
        .placeholder = placeholder,
        .mono = mono });
    KitIdentity::setIdentifier(*made, key);
    return made;
}

// The prefix follows the kind: a row named TOKEN is env:TOKEN for a package and header:TOKEN for a
// remote server. The key must be renewed when either the kind or the name changes, which
// refreshRows does.
QString AddConnectionSheet::inputKey(McpDraft::Kind kind, const QString &name)
{
    return (ownServerIsPackage(kind) ? u"env:"_s : u"header:"_s) + name;
}

// Searches m_rows instead of the widget tree, so a value field that was replaced or removed and
// still awaits deletion is not returned. If two rows share a key, the upper one wins.
KitField *AddConnectionSheet::inputField(const QString &key) const
{
    for (const InputLine &row : m_rows) {
        if (row.value && row.value->objectName() == key)
            return row.value;
    }
    return nullptr;
}

KitField *AddConnectionSheet::field(const QString &key) const
{
    // Looks through all descendants by object name and gives null if no KitField matches.
    return findChild<KitField *>(key);
}

QString AddConnectionSheet::addTitle() const
{
    // A running save takes precedence over the name: a draft titled Postgres reads "Add Postgres"
    // before the save and the saving text during it.
    if (m_working)
        return u"Saving\u2026"_s;
    return m_draft.title.isEmpty() ? u"Add"_s : u"Add "_s + m_draft.title;
}

QString AddConnectionSheet::footNote() const
{
    // One row marked secret is enough, even while its value is still empty.
    const bool secrets
        = std::any_of(m_draft.inputs.cbegin(), m_draft.inputs.cend(), [](const auto &row) { return row.secret; });
    return secrets ? u"Adds to your library and saves its secrets as credentials. You won\u2019t see them again."_s
                   : u"Adds to your library."_s;
}

std::optional<QString> AddConnectionSheet::problemLine() const
{
    // An untitled draft reports nothing, so a new sheet does not open with an error; whether it
    // can be added is decided separately by canAdd.
    if (m_draft.title.isEmpty())
        return std::nullopt;
    const QStringList problems = m_draft.problems();
    if (problems.isEmpty())
        return std::nullopt;
    // One problem is shown at a time; the next in the list appears once this one is solved.
    return problems.first();
}

QString AddConnectionSheet::toolsLabel() const
{
    const bool all = m_draft.include.isEmpty() && m_draft.exclude.isEmpty();
    return u"Limit its tools \u00b7 "_s + (all ? u"All tools"_s : u"Filtered"_s);
}

// Runs change at once and keeps no copy of it, which is why callers may capture their arguments by
// reference. The refresh comes second so that it sees the new value.
void AddConnectionSheet::edit(const std::function<void(McpDraft &)> &change)
{
    change(m_draft);
    refresh();
}

void AddConnectionSheet::setKind(McpDraft::Kind kind)
{
    if (m_draft.kind == kind)
        return;
    m_draft.kind = kind;
    // Has to follow the assignment, because the rows' placeholders and keys are worked out from
    // m_draft.kind. The inputs themselves are kept when the kind changes.
    refreshRows();
    refresh();
}

void AddConnectionSheet::addInput()
{
    // The data goes in before the widgets: the new row's callbacks find their input by id, and
    // would read an empty name if it were not in the draft yet.
    m_draft.inputs.append(McpDraft::InputRow(QString(), true, QString()));
    addRow(m_draft.inputs.last());
    refreshRows();
    refresh();
    // The new row changes the height of layouts nested below the form's own, which refresh alone
    // does not measure again.
    measureRows();
}

void AddConnectionSheet::removeInput(const QUuid &id)
{
    // The data goes first. Until the row's widgets are deleted their callbacks may still run; they
    // then find no input and fall back to empty text or do nothing.
    m_draft.inputs.removeIf([&](const McpDraft::InputRow &row) { return row.id == id; });
    for (auto row = m_rows.begin(); row != m_rows.end();) {
        if (row->id != id) {
            ++row;
            continue;
        }
        // The click that asked for this came from the row's own button: the row goes once
        // that has returned.
        row->box->hide();
        // Taken out of the column now, although the box itself lives on until the event loop
        // deletes it.
        m_rowsColumn->removeWidget(row->box);
        row->box->deleteLater();
        // erase returns the row after the removed one, so the loop must not advance again.
        row = m_rows.erase(row);
    }
    refreshRows();
    refresh();
    measureRows();
}

void AddConnectionSheet::setSecret(const QUuid &id, bool secret)
{
    // This points into m_draft.inputs and stays valid throughout, since nothing below adds or
    // removes an input.
    McpDraft::InputRow *changed = input(id);
    // Choosing the segment that is already on ends here, so the value field is not rebuilt for
    // nothing.
    if (!changed || changed->secret == secret)
        return;
    changed->secret = secret;
    for (InputLine &row : m_rows) {
        if (row.id != id)
            continue;
        // A secret entry and a plain one differ in more than their look (copying, the Show
        // control): the value field is made again for the new kind.
        KitField *old = row.value;
        // What was typed carries over, because the new field reads its text from the draft by the
        // same id.
        row.value = makeValueField(*changed, row.box);
        auto *line = qobject_cast<QBoxLayout *>(row.box->layout());
        if (line) {
            // The index is taken before the removal, so the new field lands between the switch and
            // the remove button again. The stretch belongs to the layout item that left with the
            // old field and has to be set anew.
            const int at = line->indexOf(old);
            line->removeWidget(old);
            auto *item = new KitOutsetItem(row.value);
            item->setAlignment(Qt::AlignVCenter);
            line->insertItem(at, item);
            line->setStretch(at, 1);
        }
        old->hide();
        old->deleteLater();
        // Qt leaves a child hidden when it is created under a parent that is already visible, so
        // it must be shown explicitly.
        row.value->show();
    }
    refreshRows();
    refresh();
}

void AddConnectionSheet::setShowsTools(bool shows)
{
    m_showsTools = shows;
    refresh();
}

// Gives null once the input is removed. The pointer reaches into the list's storage and is good
// only until an input is added or removed, so callbacks keep the id and look the input up on each
// call.
McpDraft::InputRow *AddConnectionSheet::input(const QUuid &id)
{
    for (McpDraft::InputRow &row : m_draft.inputs) {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

// Expects the input to be in the draft already. The callbacks capture its id by value and not the
// reference passed in, because entries can move when the list grows or shrinks.
void AddConnectionSheet::addRow(const McpDraft::InputRow &input)
{
    InputLine row { .id = input.id };
    row.box = new QWidget;
    const QUuid id = input.id;
    row.name = new KitField({ .text = { [this, id] {
                                           const McpDraft::InputRow *found = this->input(id);
                                           return found ? found->name : QString();
                                       },
                                  [this, id](const QString &text) {
                                      if (McpDraft::InputRow *found = this->input(id)) {
                                          found->name = text;
                                          // The value field's key contains the name, so a rename
                                          // has to renew it.
                                          refreshRows();
                                          refresh();
                                      }
                                  } },
        .mono = true });
    row.name->setFixedWidth(ownServerFieldWidth(170));
    row.secret = new KitSegmented(
        { .segments = { { .value = true, .title = u"Secret"_s }, { .value = false, .title = u"Plain"_s } },
            .selection = { [this, id] {
                              const McpDraft::InputRow *found = this->input(id);
                              // A bool, to match the true and false values of the two segments; a
                              // missing input reads as plain.
                              return QVariant(found && found->secret);
                          },
                [this, id](const QVariant &chosen) { setSecret(id, chosen.toBool()); } } });
    // 130 points, or more where the face needs it for both labels.
    ownServerNaturalWidth(*row.secret, 130);
    row.value = makeValueField(input, row.box);
    auto *remove = new KitIconButton(
        { .glyph = KitGlyph::x, .glyphSize = 11, .size = 22, .label = u"Remove this input"_s, .action = [this, id] {
             removeInput(id);
         } });
    {
        using namespace KitLayout;
        Row({ Aligned { row.name, Qt::AlignVCenter }, Aligned { row.secret, Qt::AlignVCenter },
                Aligned { row.value, Qt::AlignVCenter, 1 }, Aligned { remove, Qt::AlignVCenter } },
            8)
            .attachTo(row.box);
    }
    // One line of fixed height: measured for a width, its unlabelled fields would give up
    // their height to the form's scrolling.
    row.box->setFixedHeight(row.box->sizeHint().height());
    m_rowsColumn->addWidget(row.box);
    m_rows.append(row);
}

// The placeholder, the face and the masking are chosen from input.secret when the field is made,
// which is why setSecret makes a new field instead of updating this one.
KitField *AddConnectionSheet::makeValueField(const McpDraft::InputRow &input, QWidget *parent)
{
    const QUuid id = input.id;
    auto *made = new KitField({ .text = { [this, id] {
                                             const McpDraft::InputRow *found = this->input(id);
                                             return found ? found->value : QString();
                                         },
                                    [this, id](const QString &text) {
                                        if (McpDraft::InputRow *found = this->input(id)) {
                                            found->value = text;
                                            // No refreshRows is needed here, since neither keys
                                            // nor placeholders depend on the value.
                                            refresh();
                                        }
                                    } },
                                  .placeholder = input.secret ? u"Paste it here"_s : u"value"_s,
                                  .mono = !input.secret,
                                  .secure = input.secret,
                                  .eyeOnly = true },
        parent);
    if (input.secret)
        SecretFieldGuard::guard(*made->editor());
    // Keyed straight away, so that inputField can find the field before the next refreshRows.
    KitIdentity::setIdentifier(*made, inputKey(m_draft.kind, input.name));
    return made;
}

// Climbs from the rows' container to m_form. Layouts cache their size hints, so each one is
// invalidated and activated from the inside out, and an outer layout computes from fresh inner
// heights. The form's own layout is still handled before the loop stops.
void AddConnectionSheet::measureRows()
{
    // Each box from the rows up measures afresh at once, so the form grows in its scroll area
    // by the rows' height instead of squeezing them into its old one.
    for (QWidget *box = m_rowsColumn->parentWidget(); box; box = box->parentWidget()) {
        if (QLayout *layout = box->layout()) {
            layout->invalidate();
            layout->activate();
        }
        if (box == m_form)
            break;
    }
    fitForm();
}

// Measures now and once more from the event loop. The delayed call has m_scroll as its context, so
// it is dropped if the scroll area is destroyed first.
void AddConnectionSheet::fitForm()
{
    // The scroll area sizes the form only when told: rows and fields that come and go change
    // the height the form needs.
    if (QLayout *layout = m_form->layout())
        layout->activate();
    // The value stays the same, but the call makes QScrollArea size its widget again.
    m_scroll->setWidgetResizable(true);
    // A field shown or hidden just now joins its layout on the next turn: measure again then.
    QTimer::singleShot(0, m_scroll, [scroll = m_scroll] { scroll->setWidgetResizable(true); });
}

// Renews what depends on the kind, on a row's position or on its name. Call it after changing any
// of these; refresh does not do it.
void AddConnectionSheet::refreshRows()
{
    const bool package = ownServerIsPackage(m_draft.kind);
    for (qsizetype at = 0; at < m_rows.size(); ++at) {
        InputLine &row = m_rows[at];
        const McpDraft::InputRow *found = input(row.id);
        if (!found)
            continue;
        const QString placeholder = package ? u"Like API_KEY"_s : u"Like Authorization"_s;
        // This also runs on each change of a name, so the props are replaced only when the text
        // differs, as for a new row or after a switch between remote and package.
        if (row.name->props().placeholder != placeholder) {
            KitField::Props props = row.name->props();
            props.placeholder = placeholder;
            row.name->setProps(std::move(props));
        }
        // Numbered by position from 1: after the first of two rows is removed, input-name:2
        // becomes input-name:1.
        KitIdentity::setIdentifier(*row.name, u"input-name:"_s + QString::number(at + 1));
        KitIdentity::setIdentifier(*row.value, inputKey(m_draft.kind, found->name));
    }
}

// Reads the draft and the flags and changes neither. It runs after each edit, hence the
// comparisons before props are replaced.
void AddConnectionSheet::refresh()
{
    const bool package = ownServerIsPackage(m_draft.kind);

    // Emptying the title gives no value here, which takes the hint away again.
    const std::optional<QString> hint
        = m_draft.title.isEmpty() ? std::nullopt : std::optional<QString>(u"Saved as "_s + m_draft.id() + u'.');
    if (m_title->props().hint != hint) {
        KitField::Props title = m_title->props();
        title.hint = hint;
        m_title->setProps(std::move(title));
    }
    m_kind->refresh();

    m_remote->setVisible(!package);
    m_package->setVisible(package);
    const QString packageHolder
        = m_draft.kind == McpDraft::Kind::pypi ? u"mcp-server-git"_s : u"@modelcontextprotocol/server-postgres"_s;
    if (m_packageField->props().placeholder != packageHolder) {
        KitField::Props props = m_packageField->props();
        props.placeholder = packageHolder;
        m_packageField->setProps(std::move(props));
    }
    const QString warning = package ? LibraryWords::codeWarning() : LibraryWords::serviceWarning();
    if (m_warning->props().text != warning)
        m_warning->setProps({ .tone = KitTone::warn, .text = warning, .size = 12.5 });

    m_inputsTitle->setText(package ? u"Environment"_s : u"Headers"_s);
    const QString addWords = package ? u"Add variable"_s : u"Add header"_s;
    if (m_addInput->props().title != addWords) {
        KitButton::Props add = m_addInput->props();
        add.title = addWords;
        m_addInput->setProps(std::move(add));
    }
    m_hosts->setVisible(package);
    // This hint does not vary with the draft, so it is set on the first pass and then left alone.
    if (!m_hostsField->props().hint) {
        KitField::Props hosts = m_hostsField->props();
        hosts.hint = LibraryWords::hostsHint();
        m_hostsField->setProps(std::move(hosts));
    }

    const QString tools = toolsLabel();
    const KitGlyph chevron = m_showsTools ? KitGlyph::chevronDown : KitGlyph::chevronRight;
    if (m_toolsToggle->props().title != tools || m_toolsToggle->props().glyph != chevron) {
        KitButton::Props toggle = m_toolsToggle->props();
        toggle.title = tools;
        toggle.glyph = chevron;
        m_toolsToggle->setProps(std::move(toggle));
    }
    // The chevron shows the state by sight only; the description carries it to assistive
    // technology.
    m_toolsToggle->setAccessibleDescription(m_showsTools ? u"Shown"_s : u"Hidden"_s);
    m_toolsBox->setVisible(m_showsTools);

    const std::optional<QString> problem = problemLine();
    m_problem->setText(problem.value_or(QString()));
    m_problem->setVisible(problem.has_value());
    if (m_failure)
        m_failureBanner->setProps({ .tone = KitTone::bad, .text = *m_failure, .size = 12.5 });
    m_failureBanner->setVisible(m_failure.has_value());

    m_foot->setText(footNote());
    const QString title = addTitle();
    if (m_add->props().title != title) {
        InkButton::Props add = m_add->props();
        add.title = title;
        m_add->setProps(std::move(add));
    }
    // This governs the button alone. Return calls save directly, so save makes its own checks.
    m_add->setEnabled(!m_working && m_draft.canAdd());
    // Comes last, because the visibility changes above decide how high the form has to be.
    fitForm();
}

// Only reports the answer; closing is left to the callback, as the one from present does. A save
// in progress is not stopped.
void AddConnectionSheet::cancel()
{
    if (m_props.done)
        m_props.done(std::nullopt);
}

// The order matters: the server and the secrets are read from the draft before the secret values
// are cleared, and m_working is set before refresh so that the button is disabled and shows the
// saving text.
void AddConnectionSheet::save()
{
    if (m_working)
        return;
    // If the draft does not yield a server, nothing has been changed yet and the sheet stays as it
    // was.
    std::optional<PlatformMcp> server = m_draft.server();
    if (!server)
        return;
    m_working = true;
    QList<McpDraft::SecretCredential> secrets = m_draft.secretCredentials();
    // From here the typed secrets live only in `secrets`: no field or draft keeps them while
    // the requests run, nor after a failure.
    for (McpDraft::InputRow &row : m_draft.inputs) {
        // Plain values stay, so after a failure only the secrets have to be entered again.
        if (row.secret)
            row.value.clear();
    }
    // The sheet's own refresh leaves the rows' value fields alone, so they are told separately
    // that the draft has changed.
    for (const InputLine &row : m_rows)
        row.value->refresh();
    refresh();
    QCoro::Task<void> saving = run(QPointer<AddConnectionSheet>(this), QPointer<PlatformModel>(m_props.platform),
        m_props.done, std::move(*server), std::move(secrets));
    // Nothing awaits the task. Dropping a QCoro task does not cancel its coroutine, so the save
    // runs on after this returns.
    Q_UNUSED(saving);
}

// Takes all it needs by value, so it lives in the coroutine frame and outlasts a sheet deleted
// while the request is pending. The sheet is reached only through self, which is tested after the
// await.
QCoro::Task<void> AddConnectionSheet::run(QPointer<AddConnectionSheet> self, QPointer<PlatformModel> platform,
    std::function<void(std::optional<QString>)> done, PlatformMcp server, QList<McpDraft::SecretCredential> secrets)
{
    // Copied now because server is moved into saveMcp, and done needs the id afterwards.
    const QString id = server.id;
    std::optional<QString> failure;
    if (platform) {
        QCoro::Task<std::optional<QString>> saving
            = platform->saveMcp(std::move(server), std::nullopt, std::move(secrets));
        failure = co_await std::move(saving);
    } else {
        // Without a model no request is made, and the user gets the sign-in message as the
        // failure.
        failure = CloudFailure(u"sign_in_required"_s, std::nullopt).userText();
    }
    if (self) {
        // Assigned after a success too, which clears the banner of an earlier failed attempt. Both
        // members are set before the refresh that shows them.
        self->m_failure = failure;
        self->m_working = false;
        self->refresh();
    }
    // Also after a cancel closed the sheet: the connection was added all the same.
    if (!failure && done)
        done(id);
}

} // namespace quenby
