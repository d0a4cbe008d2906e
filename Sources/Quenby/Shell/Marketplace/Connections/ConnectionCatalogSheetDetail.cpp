/*
 * Builds the detail column for the chosen catalog entry and keeps it in step with the sheet's
 * state. `refreshDetail()` compares a key made from that state with the one last drawn: a new key
 * rebuilds the whole column through `makeDetailFor()`, an unchanged one just updates the live
 * pieces in place through `refreshPickPieces()`. The build methods leave pointers to those pieces
 * in members, which have to be reset before a rebuild fills them again. Callbacks given to the
 * widgets read and write `m_state.pick` through the sheet, so they work on the pick of the moment,
 * not on the one they were built with.
 */
#include "Shell/Marketplace/Connections/ConnectionCatalogSheet.h"
#include "Shell/Marketplace/Connections/CatalogSheetPieces.h"

#include "Cloud/CloudFailure.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Library/McpCatalog.h"
#include "Library/McpSignIn.h"
#include "Library/McpToolEndpoints.h"
#include "Library/McpToolWords.h"
#include "Library/PlatformMcp.h"
#include "Platform/PlatformCredential.h"
#include "Presentation/LabelCase.h"
#include "Shell/Kit/BusyIndicator.h"
#include "Shell/Kit/KeyedTask.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitFieldGroup.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitMenuField.h"
#include "Shell/Kit/KitRule.h"
#include "Shell/Kit/KitScroll.h"
#include "Shell/Kit/KitSegmented.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Marketplace/Connections/CatalogFieldRow.h"
#include "Shell/Marketplace/Connections/CatalogFixedInputs.h"
#include "Shell/Marketplace/Connections/CatalogResultList.h"
#include "Shell/Marketplace/Connections/CatalogResultRow.h"
#include "Shell/Marketplace/Connections/CatalogSheetFacts.h"
#include "Shell/Marketplace/Connections/CatalogSheetFoot.h"
#include "Shell/Marketplace/Connections/CatalogSheetHosts.h"
#include "Shell/Marketplace/Connections/CatalogSheetWords.h"
#include "Shell/Marketplace/Connections/CatalogSignInBox.h"
#include "Shell/Marketplace/Connections/CatalogToolLimits.h"
#include "Shell/Marketplace/Connections/ConnectionTile.h"
#include "Shell/Marketplace/Connections/McpToolsList.h"
#include "Shell/Marketplace/Kit/FactLink.h"
#include "Shell/Marketplace/Kit/MarketplaceSearch.h"
#include "Shell/Models/PlatformModel.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

// The sheet's detail column: what the chosen entry shows (its header, the way it runs, its
// fields, tools and command), drawn anew when its key changes.

QString ConnectionCatalogSheet::detailKey() const
{
    // With nothing chosen, the key still tells loading from idle, so the end of a read changes it
    // and the placeholder text gets set again.
    const std::optional<McpCatalogEntry> picked = chosen();
    if (!picked)
        return loading() ? u"none:loading"_s : u"none"_s;
    // The key lists what decides which widgets the column holds. Field values, allowed hosts and
    // tool limits are left out on purpose: they change while a person types, and a redraw would
    // destroy the input being typed in. Anything new that alters the structure of the detail has
    // to be added here, or the old column stays up.
    QStringList parts { u"entry"_s, picked->name, picked->version, picked->status };
    if (m_state.pick) {
        // Way and command are both part of the key. For an npm pick with the commands a and b and
        // a chosen, the key ends in a, bins, a, b; choosing b turns that into b, bins, a, b, and
        // the next `refreshDetail()` draws the column anew.
        parts << u"pick"_s << m_state.pick->entry().name << McpDraft::rawValue(m_state.pick->way) << m_state.pick->bin;
    }
    // The marker words before the optional parts keep them apart, so a failure text cannot pass
    // for the name of a server that can't be added.
    if (m_state.pickFailure)
        parts << u"failure"_s << *m_state.pickFailure;
    if (m_state.cantServer)
        parts << u"cant"_s << m_state.cantServer->name;
    // Appends each command as its own part; an empty list leaves just the marker.
    parts << u"bins"_s << m_state.bins;
    // The unit separator is a control character not expected in names or messages, so neighbouring
    // parts such as "ab", "c" and "a", "bc" give different keys.
    return parts.join(u'\x1f');
}

// Safe to call after any state change: it picks between a full redraw and an in-place update by
// itself. A redraw loses scroll position and focus inside the detail, which is why the cheaper
// path is tried first.
void ConnectionCatalogSheet::refreshDetail()
{
    const QString key = detailKey();
    // The second half of the test lets an equal key skip the build when a detail stands or none is
    // wanted. A chosen entry without a detail still goes on to be built.
    if (key == m_detailKey && (m_detail || !chosen())) {
        refreshPickPieces();
        return;
    }
    // `m_detailKey` starts empty and `detailKey()` gives at least one word, so the first call gets
    // past the test above and draws.
    m_detailKey = key;
    const std::optional<McpCatalogEntry> picked = chosen();
    // The old detail goes later (an event from inside it may still run): its pieces are let go
    // of now, before the new detail names its own.
    m_inputs.clear();
    m_fieldRows.clear();
    // These are guarded pointers, but they turn null by themselves only once the widget is
    // destroyed, and the old ones outlive this call. A kind of piece the new detail lacks, such as
    // the hosts section of a remote pick, would otherwise keep pointing into the old column.
    m_signInBox = nullptr;
    m_hosts = nullptr;
    m_toolsPreview = nullptr;
    m_toolsList = nullptr;
    m_toolLimits = nullptr;
    // Has to come after the resets, because building fills the same members: clearing them
    // afterwards would cut the new pieces off from later refreshes.
    QWidget *made = picked ? makeDetailFor(*picked) : nullptr;
    if (m_detail) {
        m_detailStack->removeWidget(m_detail);
        catalogSheetDiscard(m_detail);
        // Without a new detail this stays null, which is what `detail()` then returns and what the
        // test at the top expects for no chosen entry.
        m_detail = nullptr;
    }
    if (made) {
        m_detail = made;
        m_detailStack->addWidget(made);
        m_detailStack->setCurrentWidget(made);
    } else {
        // While a list is being read the placeholder is blank, so a person is not asked to pick
        // from results that are not there yet.
        m_placeholder->setText(loading() ? QString() : CatalogSheetWords::pickPlaceholder.toString());
        m_detailStack->setCurrentWidget(m_placeholder);
    }
}

// Lays out header, description and status notice, then exactly one body: why the entry can't be
// added, the failed read with a retry, the pick's detail, or a spinner. The caller owns the
// returned scroll area until it puts it in the stack.
QWidget *ConnectionCatalogSheet::makeDetailFor(const McpCatalogEntry &entry)
{
    auto *area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content is resized to the viewport's width, so a bar that came and went would change
    // that width and wrap the text again; showing it at all times keeps the width steady.
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    KitIdentity::setIdentifier(*area, u"catalog-detail"_s);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(16);

    column->addWidget(makeHeader(entry));
    // A description of nothing but spaces is treated like a missing one, so it leaves no empty gap
    // in the column.
    if (entry.description && !entry.description->trimmed().isEmpty()) {
        QLabel *description
            = catalogSheetText(*entry.description, WorkspaceFont::font(13.5), &WorkspaceTheme::secondary, true);
        description->setTextInteractionFlags(Qt::TextSelectableByMouse);
        KitIdentity::setIdentifier(*description, u"catalog-detail-description"_s);
        column->addWidget(description);
    }
    if (entry.status == u"deprecated") {
        auto *deprecated = new KitBanner({ .tone = KitTone::warn,
            .text = CatalogSheetWords::deprecated.toString(),
            .size = 12.5,
            .glyph = KitGlyph::warning });
        KitIdentity::setIdentifier(*deprecated, u"catalog-deprecated"_s);
        column->addWidget(deprecated);
    }

    // The order of these branches matters. An entry that can't be added shows its reason even if a
    // pick or a failure is also set, and a failure wins over a pick.
    if (const std::optional<QString> cant = entry.cantAddDetail()) {
        // The facts may use the server details in `m_state.cantServer`. Its name is in the key, so
        // the column is drawn again when those details arrive.
        column->addWidget(new CatalogSheetFacts(entry.cantAddFacts(m_state.cantServer)));
        QString text = *cant;
        // The suggestion is sought among the results now listed, and its sentence is added after
        // the reason.
        if (const std::optional<QString> other = McpCatalog::alternative(entry, results()))
            text += u' ' + *other;
        auto *reason = new KitBanner({ .tone = KitTone::info, .text = text, .size = 12.5, .glyph = KitGlyph::info });
        KitIdentity::setIdentifier(*reason, u"catalog-cant-add"_s);
        column->addWidget(reason);
    } else if (m_state.pickFailure) {
        auto *failed = new KitBanner({ .tone = KitTone::bad,
            .text = *m_state.pickFailure,
            .button = CatalogSheetWords::tryAgain.toString(),
            .buttonRole = KitRole::primary,
            .action = [this] { retryDetail(); },
            .size = 12.5 });
        KitIdentity::setIdentifier(*failed, u"catalog-detail-failure"_s);
        // The names are compared next because the state may hold a pick for another entry; that
        // one must not be drawn under this header, so the spinner shows instead.
        column->addWidget(failed);
    } else if (m_state.pick && m_state.pick->entry().name == entry.name) {
        column->addWidget(makePickDetail(*m_state.pick));
    } else {
        auto *spinner = new BusyIndicator;
        KitIdentity::setIdentifier(*spinner, u"catalog-detail-loading"_s);
        column->addWidget(spinner, 0, Qt::AlignLeft);
    }
    // Takes up the spare height, so a short detail stays at the top of the viewport.
    column->addStretch(1);
    area->setWidget(content);
    KitScroll::showThrough(*area);
    return area;
}

// Made together with the rest of the detail, and so drawn again when the pick arrives or its way
// changes; the package link relies on this to appear and to follow the way.
QWidget *ConnectionCatalogSheet::makeHeader(const McpCatalogEntry &entry)
{
    using namespace KitLayout;
    auto *header = new QWidget;
    KitIdentity::setIdentifier(*header, u"catalog-detail-header"_s);
    auto *tile = new ConnectionTile({ .title = entry.displayTitle(),
        .dashed = !entry.addable(),
        .size = 44,
        .icon = entry.name,
        .radius = 8 });
    QLabel *title
        = catalogSheetText(entry.displayTitle(), WorkspaceFont::font(20, QFont::DemiBold), &WorkspaceTheme::ink, true);
    title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    KitIdentity::setIdentifier(*title, u"catalog-detail-title"_s);
    QLabel *space = catalogSheetText(entry.namespace_, WorkspaceFont::font(11.5), &WorkspaceTheme::text3);
    space->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *check = new KitIcon({ .glyph = KitGlyph::check, .size = 11 });
    KitText::follow(*check, QPalette::WindowText, &WorkspaceTheme::ok);
    QLabel *verified = catalogSheetText(entry.verifiedWords(), WorkspaceFont::font(11.5), &WorkspaceTheme::text3);
    // A long namespace is cut at the column's edge; the links keep their size.
    space->setMinimumWidth(1);
    // An unwrapped label otherwise asks for the full width of its text as its minimum; an explicit
    // minimum of 1 overrides that and lets the layout shrink it.
    verified->setMinimumWidth(1);

    auto *line = new QHBoxLayout;
    line->setSpacing(6);
    line->addWidget(space, 0, Qt::AlignVCenter);
    line->addWidget(check, 0, Qt::AlignVCenter);
    line->addWidget(verified, 0, Qt::AlignVCenter);
    if (const std::optional<QUrl> repository = CatalogPackageLink::repository(entry.repository)) {
        auto *link = new FactLink({ .title = CatalogSheetWords::repositoryLink.toString(), .given = *repository });
        KitIdentity::setIdentifier(*link, u"catalog-repository-link"_s);
        line->addWidget(link, 0, Qt::AlignVCenter);
    }
    // `packageLink()` takes no entry, so the pick is first checked to belong to this one;
    // otherwise the header could link to another server's package.
    const std::optional<CatalogPackageLink::Link> package
        = m_state.pick && m_state.pick->entry().name == entry.name ? packageLink() : std::nullopt;
    if (package) {
        auto *link = new FactLink({ .title = catalogSheetLinkTitle(package->title), .given = package->address });
        KitIdentity::setIdentifier(*link, u"catalog-package-link"_s);
        line->addWidget(link, 0, Qt::AlignVCenter);
    }
    // The stretch gathers the spare width at the end and keeps the texts and links together on the
    // left.
    line->addStretch(1);

    auto *words = new QVBoxLayout;
    words->setSpacing(4);
    words->addWidget(title);
    words->addLayout(line);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(tile, 0, Qt::AlignTop);
    row->addLayout(words, 1);
    return header;
}

// `pick` refers into `m_state.pick`, so it may be read while building but must not be captured:
// the callbacks go through `m_state` and fall back to an empty value once the pick is gone.
// Several pieces are made here with little more than their callbacks and get their content from
// `refreshPickPieces()` at the end.
QWidget *ConnectionCatalogSheet::makePickDetail(const McpCatalogPick &pick)
{
    auto *box = new QWidget;
    KitIdentity::setIdentifier(*box, u"catalog-pick"_s);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    const QList<McpDraft::Kind> &ways = pick.entry().ways;
    // A single way leaves nothing to choose, so the switch appears from two ways up.
    if (ways.size() >= 2) {
        QList<KitSegmented::Segment> segments;
        for (const McpDraft::Kind way : ways)
            segments.append({ .value = int(way), .title = catalogSheetWayTitle(way) });
        // The way travels through the control as an int and is cast back on a choice; -1 stands
        // for no pick.
        auto *choice = new KitSegmented({ .segments = segments,
            .selection = { .get = [this] { return QVariant(m_state.pick ? int(m_state.pick->way) : -1); },
                .set = [this](const QVariant &value) { chooseWay(McpDraft::Kind(value.toInt())); } } });
        choice->setMaximumWidth(420);
        KitIdentity::setIdentifier(*choice, u"catalog-ways"_s);
        column->addWidget(new KitFieldGroup({ .label = CatalogSheetWords::howItRuns.toString() }, choice));
    }
    column->addWidget(new CatalogSheetFacts(pick.facts()));
    auto *warning
        = new KitBanner({ .tone = KitTone::warn, .text = pick.warning(), .size = 12.5, .glyph = KitGlyph::warning });
    KitIdentity::setIdentifier(*warning, u"catalog-warning"_s);
    column->addWidget(warning);

    // Title, explanation and enabled state follow in `refreshPickPieces()`, since edits to the
    // pick can change them while the box stands.
    if (pick.mightSignIn()) {
        m_signInBox = new CatalogSignInBox({ .signIn = [this] { addAndSignIn(); } });
        column->addWidget(m_signInBox);
    }
    if (!pick.fields().isEmpty())
        column->addWidget(makeFieldRows(pick));
    if (const QList<CatalogFixedInputs::Input> fixed = pick.fixedInputs(); !fixed.isEmpty())
        column->addWidget(new CatalogFixedInputs(fixed));

    // A package that runs on the machine gets its command and hosts; a remote server gets the host
    // it reaches and a tools preview. So `m_hosts` and `m_toolsList` are not both set for one
    // pick, and the refresh tests each by itself.
    if (pick.way != McpDraft::Kind::remote) {
        // Null means there is no command to choose or type for this way.
        if (QWidget *command = makeCommand(pick))
            column->addWidget(command);
        m_hosts = new CatalogSheetHosts({ .newHost
            = { .get = [this] { return m_state.newHost; }, .set = [this](const QString &text) { setNewHost(text); } },
            .write = [this](const QString &hosts) { setHosts(hosts); } });
        column->addWidget(m_hosts);
        QLabel *machine = catalogSheetText(McpToolWords::onMachine(), WorkspaceFont::font(12), &WorkspaceTheme::text3);
        KitIdentity::setIdentifier(*machine, u"catalog-on-machine"_s);
        column->addWidget(machine);
    } else {
        auto *reaches = new QWidget;
        KitIdentity::setIdentifier(*reaches, u"catalog-reaches"_s);
        auto *row = new QHBoxLayout(reaches);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        auto *globe = new KitIcon({ .glyph = KitGlyph::globe, .size = 14 });
        KitText::follow(*globe, QPalette::WindowText, &WorkspaceTheme::secondary);
        row->addWidget(globe, 0, Qt::AlignVCenter);
        // Without a known host, general words for the person's own server take its place.
        const std::optional<QString> host = pick.remoteHost();
        row->addWidget(catalogSheetText(u"Reaches "_s + host.value_or(CatalogSheetWords::ownServer.toString()),
                           WorkspaceFont::font(12.5), &WorkspaceTheme::secondary),
            0, Qt::AlignVCenter);
        row->addStretch(1);
        column->addWidget(reaches);
        column->addWidget(makeToolsPreview());
    }
    m_toolLimits = new CatalogToolLimits({ .setOpen = [this](bool open) { setShowsTools(open); },
        .include = { .get = [this] { return m_state.pick ? m_state.pick->include : QString(); },
            .set = [this](const QString &text) { setInclude(text); } },
        .exclude = { .get = [this] { return m_state.pick ? m_state.pick->exclude : QString(); },
            .set = [this](const QString &text) { setExclude(text); } } });
    column->addWidget(m_toolLimits);
    // Has to run after all the pieces exist, as it fills whichever ones are set. It reads
    // `m_state.pick`, which the caller has already checked and passed in.
    refreshPickPieces();
    return box;
}

// Makes one row per field and registers it twice: in `m_fieldRows` for refreshes and in `m_inputs`
// for moving the focus.
QWidget *ConnectionCatalogSheet::makeFieldRows(const McpCatalogPick &pick)
{
    auto *rows = new QWidget;
    KitIdentity::setIdentifier(*rows, u"catalog-fields"_s);
    auto *column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    for (const McpCatalogField &field : pick.fields()) {
        // The key is copied into the callbacks because `field` ends with the loop, while the row
        // lives on.
        const QString key = field.id();
        auto *row = new CatalogFieldRow({ .field = field,
            .credentialId = pick.credentialId(field),
            .text = { .get = [this, key] { return m_state.pick ? m_state.pick->values.value(key) : QString(); },
                .set = [this, key](const QString &text) { setValue(key, text); } },
            .focus = [this, key](bool focused) {
                // A row that loses focus clears the name only if it is still its own. If env:B
                // reports focus before env:A reports its loss, the loss finds env:B stored and
                // leaves it, so the result does not depend on the order of the two reports.
                if (focused)
                    m_focusedField = key;
                else if (m_focusedField == key)
                    m_focusedField.reset();
            } });
        m_fieldRows.append(row);
        // Inserting replaces an earlier entry with the same key, so were two fields to share an
        // id, the later row's input would be the one found.
        m_inputs.insert(key, row->input());
        column->addWidget(row);
    }
    return rows;
}

QWidget *ConnectionCatalogSheet::makeToolsPreview()
{
    auto *preview = new QWidget;
    KitIdentity::setIdentifier(*preview, u"catalog-tools-preview"_s);
    auto *column = new QVBoxLayout(preview);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(catalogSheetText(
        CatalogSheetWords::tools.toString(), WorkspaceFont::font(12.5, QFont::Medium), &WorkspaceTheme::ink));
    // Starts without tools or a refresh button's callback; both come with the first
    // `refreshPickPieces()`.
    m_toolsList = new McpToolsList({ .now = m_props.now });
    KitIdentity::setIdentifier(*m_toolsList, u"catalog-tools-list"_s);
    column->addWidget(m_toolsList);
    // The list sits inside this widget and both pointers are set here, so `refreshPickPieces()`
    // can test the list alone before it uses either.
    m_toolsPreview = preview;
    return preview;
}

// Brings the standing widgets up to date with the pick without replacing them, so focus and cursor
// survive an edit. Each piece is optional and is skipped when this pick's detail has none.
void ConnectionCatalogSheet::refreshPickPieces()
{
    // Without a pick there is nothing to show in the pieces, so they are left as they are.
    if (!m_state.pick)
        return;
    const McpCatalogPick &pick = *m_state.pick;
    for (const QPointer<CatalogFieldRow> &row : std::as_const(m_fieldRows)) {
        if (row)
            row->refresh();
    }
    if (m_signInBox)
        m_signInBox->setProps({ .title = pick.entry().displayTitle(),
            .explanation = signInExplanation(),
            .enabled = canSignIn(),
            .signIn = [this] { addAndSignIn(); } });
    if (m_hosts) {
        // The hosts section, tools list and tool limits start from their current props, so the
        // callbacks given when they were made are kept; a fresh set would have to name them all
        // again, as the sign-in box above does.
        CatalogSheetHosts::Props hosts = m_hosts->props();
        hosts.hosts = pick.hosts;
        hosts.suggested = pick.suggestedHosts();
        m_hosts->setProps(std::move(hosts));
    }
    if (m_toolsList) {
        // Whether the pick can send a preview now. If it can't but tools were already read, the
        // section stays visible with those tools and an empty refresh callback; with neither, it
        // is hidden.
        const bool asks = pick.toolPreview().has_value();
        m_toolsPreview->setVisible(asks || m_state.previewTools.has_value());
        McpToolsList::Props list = m_toolsList->props();
        list.list = m_state.previewTools;
        list.listing = m_state.listingPreview;
        // The list's own buttons are the only way a preview read starts.
        list.refresh = asks ? std::function<void()>([this] { listPreview(); }) : std::function<void()>();
        m_toolsList->setProps(std::move(list));
    }
    if (m_toolLimits) {
        CatalogToolLimits::Props limits = m_toolLimits->props();
        // Whether the limits are open is kept in the sheet's state, so it carries over when the
        // detail is drawn anew.
        limits.open = m_state.showsTools;
        limits.tools = tickableTools();
        m_toolLimits->setProps(std::move(limits));
    }
}

// Returns a menu for an npm package with several commands, a text field for a PyPI package, and
// null otherwise. An npm package with no command or just one gets null, as there is nothing to
// choose.
QWidget *ConnectionCatalogSheet::makeCommand(const McpCatalogPick &pick)
{
    if (pick.way == McpDraft::Kind::npm && m_state.bins.size() > 1) {
        QList<KitMenuField::Option> options;
        // The options are fixed when the menu is made; the commands are part of the detail key, so
        // a newly read list leads to a new menu.
        for (const QString &name : std::as_const(m_state.bins))
            options.append({ .value = name, .title = name });
        auto *menu = new KitMenuField({ .options = options,
            .selection = { .get = [this] { return QVariant(m_state.pick ? m_state.pick->bin : QString()); },
                .set = [this](const QVariant &value) { setBin(value.toString()); } },
            .width = 320 });
        KitIdentity::setIdentifier(*menu, u"catalog-command-menu"_s);
        auto *group = new KitFieldGroup(
            { .label = CatalogSheetWords::command.toString(), .hint = CatalogSheetWords::severalCommands.toString() },
            menu);
        group->setMaximumWidth(320);
        return group;
    }
    // Here the command is typed freely instead of chosen from `m_state.bins`.
    if (pick.way == McpDraft::Kind::pypi) {
        auto *field = new KitField({ .label = CatalogSheetWords::command.toString(),
            .text = { .get = [this] { return m_state.pick ? m_state.pick->bin : QString(); },
                .set =
                    [this](const QString &text) {
                        // Typing edits the pick in place: the detail is not drawn again.
                        if (m_state.pick)
                            m_state.pick->bin = text;
                    } },
            .placeholder = u"mcp-server-git"_s,
            .mono = true,
            .hint = CatalogSheetWords::pypiCommandHint.toString() });
        KitIdentity::setIdentifier(*field, u"catalog-command-field"_s);
        return field;
    }
    return nullptr;
}

} // namespace quenby
