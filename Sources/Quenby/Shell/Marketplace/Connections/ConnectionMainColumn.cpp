/*
 * Builds the main column of a connection's page as a new widget tree: a failure banner, the about
 * text, the tool list, the host settings with their save bar, and a closing warning. Nothing is
 * stored here between builds; which parts appear, and their wording, comes from the page's state
 * and derived values at the moment of building, so a change to them shows once the column is built
 * again. Clicks and typing go back to the page through its own methods. The handlers hold the page
 * by reference, so it must outlive these widgets.
 */
#include "Shell/Marketplace/Connections/ConnectionMainColumn.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Library/LibraryWords.h"
#include "Library/Marketplace.h"
#include "Presentation/LabelCase.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Library/WrapLayout.h"
#include "Shell/Marketplace/Connections/ConnectionHostChip.h"
#include "Shell/Marketplace/Connections/ConnectionItemPage.h"
#include "Shell/Marketplace/Connections/ConnectionToolBox.h"
#include "Shell/Marketplace/Connections/ConnectionToolRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

QLabel *mainWords(const QString &text, const QFont &font, KitText::Token color, bool wraps = false)
{
    QLabel *label = KitText::label(text, font, std::move(color));
    label->setWordWrap(wraps);
    return label;
}

QLabel *mainSectionLabel(const QString &text)
{
    return mainWords(labelCase(text), WorkspaceFont::font(12.5, QFont::Medium), &WorkspaceTheme::text3);
}

// The run is a variant, and only its Remote alternative counts as remote; whatever else it holds
// is treated as code that runs on an agent.
bool mainRunsRemote(const PlatformMcp &mcp)
{
    return std::holds_alternative<PlatformMcp::Run::Remote>(mcp.run.value);
}

// Whether limits() has a value decides if the rows can be ticked: with one, each row gets a
// binding and the heading counts the ticked names; without one, the rows only inform.
QWidget *mainTools(ConnectionItemPage &page)
{
    auto *section = new QWidget;
    KitIdentity::setIdentifier(*section, u"connection-tools"_s);
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    const std::optional<PlatformMcp> limit = page.limits();
    const QSet<QString> ticked = page.tickedTools();
    QString heading = u"Tools"_s;
    // True only when a list was read, carries no error and has at least one tool. The code after
    // the early return dereferences the list on the strength of this check.
    const bool listed = page.state().tools && !page.state().tools->error && !page.state().tools->tools.isEmpty();
    // With 12 tools and 5 ticked under a limit, the heading text is "Tools  12  ·  5 on"; without
    // a limit it is "Tools  12". Before any list is read it stays "Tools", so an unread list and
    // an empty one look different.
    if (page.state().tools) {
        heading += u"  "_s + QString::number(page.state().tools->tools.size());
        if (limit && !page.state().tools->tools.isEmpty())
            heading += u"  \u00B7  "_s + QString::number(ticked.size()) + u" on"_s;
    }
    auto *head = new QHBoxLayout;
    QLabel *headLabel = mainSectionLabel(heading);
    KitIdentity::setIdentifier(*headLabel, u"connection-tools-heading"_s);
    head->addWidget(headLabel);
    head->addStretch(1);
    if (listed)
        head->addWidget(mainWords(
            Marketplace::toolCounts(page.state().tools->tools), WorkspaceFont::font(12), &WorkspaceTheme::secondary));
    column->addLayout(head);
    // One sentence replaces the whole box. A listing error wins over the other two texts, even for
    // a saved connection; an empty list without an error reads the same as one not read yet.
    if (!listed) {
        QString text;
        const std::optional<PlatformMcp> mcp = page.owned();
        if (page.state().tools && page.state().tools->error)
            text = u"Couldn\u2019t list its tools: "_s + *page.state().tools->error + u'.';
        // Saved, a remote server is listed when it first runs too: "once you add it" would
        // ask for what was done already.
        else if (mcp)
            text = u"Tools appear after it first runs on an agent."_s;
        else
            text = u"We haven\u2019t run this one. Its tools show once you add it."_s;
        QLabel *words = mainWords(text, WorkspaceFont::font(13.5), &WorkspaceTheme::secondary, true);
        KitIdentity::setIdentifier(*words, u"connection-tools-note"_s);
        column->addWidget(words);
        return section;
    }
    const QList<McpTool> &tools = page.state().tools->tools;
    const bool folds = tools.size() > ConnectionItemPage::foldedTools;
    // With foldedTools at 7, a list of 7 shows whole and gets no footer, while a list of 8 shows 7
    // rows and a "Show all 8 tools" button.
    const qsizetype shown = folds && !page.state().showsAllTools ? ConnectionItemPage::foldedTools : tools.size();
    auto *box = new ConnectionToolBox;
    for (qsizetype index = 0; index < shown; ++index) {
        const McpTool &tool = tools[index];
        std::optional<KitBinding<bool>> tick;
        if (limit) {
            // The name is copied because the closures outlive this loop, while `tool` refers into
            // the page's list, which a later read can replace. The getter asks the page each time
            // instead of keeping the `ticked` set taken above.
            const QString name = tool.name;
            tick = KitBinding<bool> { [&page, name] { return page.tickedTools().contains(name); },
                [&page, name](const bool &on) { page.setTool(name, on); } };
        }
        // The last row is ruled only when the footer follows it: of 3 tools, rows 0 and 1 are
        // ruled and row 2 is not; of 8 folded tools, all 7 shown are.
        box->addRow(new ConnectionToolRow({ .tool = tool, .tick = tick, .ruled = folds || index + 1 < shown }));
    }
    if (folds) {
        auto *more = new QPushButton(page.state().showsAllTools
                ? u"Show fewer"_s
                : u"Show all "_s + QString::number(tools.size()) + u" tools"_s);
        more->setFlat(true);
        more->setFont(WorkspaceFont::font(13.5, QFont::Medium));
        more->setCursor(Qt::PointingHandCursor);
        KitText::follow(*more, QPalette::ButtonText, &WorkspaceTheme::accent);
        KitIdentity::setIdentifier(*more, u"connection-tools-more"_s);
        // Passing the page as the context object makes Qt drop this connection if the page is
        // destroyed first.
        QObject::connect(
            more, &QPushButton::clicked, &page, [&page] { page.setShowsAllTools(!page.state().showsAllTools); });
        box->addFooter(more);
    }
    column->addWidget(box);
    return section;
}

// The host editor is left out for a remote server, but the save bar is not tied to it, since an
// open edit can concern other things, such as the tools. With neither, the section is an empty
// widget.
QWidget *mainSettings(ConnectionItemPage &page, const PlatformMcp &server)
{
    auto *section = new QWidget;
    KitIdentity::setIdentifier(*section, u"connection-settings"_s);
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    if (!mainRunsRemote(server)) {
        auto *hosts = new QWidget;
        auto *hostsColumn = new QVBoxLayout(hosts);
        hostsColumn->setContentsMargins(0, 0, 0, 0);
        hostsColumn->setSpacing(8);
        hostsColumn->addWidget(mainSectionLabel(u"Hosts it reaches"_s));
        auto *chips = new QWidget;
        auto *wrap = new WrapLayout(6, chips);
        // `host` is captured by value: the list being walked is a temporary that is gone when the
        // loop ends, long before a chip is clicked.
        for (const QString &host : page.hostChips())
            wrap->addWidget(
                new ConnectionHostChip({ .host = host, .remove = [&page, host] { page.removeHost(host); } }));
        hostsColumn->addWidget(chips);
        // The typed text lives in the page's state, so a half-written host survives a rebuild of
        // this column. setNewHost() only stores it and does not redraw, which keeps the field in
        // place while someone types.
        auto *field = new KitField({ .text
            = { [&page] { return page.state().newHost; }, [&page](const QString &text) { page.setNewHost(text); } },
            .placeholder = u"Like db.example.com"_s,
            .mono = true,
            .onSubmit = [&page] { page.submitHost(); } });
        field->setMaximumWidth(320);
        KitIdentity::setIdentifier(*field, u"connection-new-host"_s);
        hostsColumn->addWidget(field);
        hostsColumn->addWidget(
            mainWords(LibraryWords::hostsHint(), WorkspaceFont::font(12), &WorkspaceTheme::text3, true));
        column->addWidget(hosts);
    }
    if (page.showsSaveBar()) {
        // Relies on showsSaveBar() being true only while the state holds an edit; the dereference
        // has no check of its own.
        const McpEdit edit = *page.state().edit;
        const QStringList problems = edit.problems();
        auto *bar = new QWidget;
        KitIdentity::setIdentifier(*bar, u"connection-save-bar"_s);
        auto *row = new QHBoxLayout(bar);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(10);
        // Only the first problem is shown, so a second one appears after the first is solved. Its
        // stretch of 1 takes the spare width and pushes the buttons to the right.
        if (!problems.isEmpty())
            row->addWidget(mainWords(problems.first(), WorkspaceFont::font(12), &WorkspaceTheme::bad, true), 1);
        auto *saveButton = new KitButton({ .title = page.state().working ? u"Saving\u2026"_s : u"Save changes"_s,
            .style = KitButton::Style::ink,
            .size = KitButton::Size::sm,
            .action = [&page] {
                // The edit is read again at click time, not taken from the copy above, and may
                // have been closed since this bar was built.
                if (page.state().edit)
                    page.save(*page.state().edit);
            } });
        saveButton->setEnabled(!page.state().working && problems.isEmpty());
        KitIdentity::setIdentifier(*saveButton, u"connection-save"_s);
        auto *cancel = new KitButton(
            { .title = u"Cancel"_s, .style = KitButton::Style::ghost, .size = KitButton::Size::sm, .action = [&page] {
                 page.cancelEdit();
             } });
        KitIdentity::setIdentifier(*cancel, u"connection-save-cancel"_s);
        row->addWidget(saveButton);
        row->addWidget(cancel);
        // Without a problem text nothing else would take the spare width, so this stretch keeps
        // the buttons together on the left.
        if (problems.isEmpty())
            row->addStretch(1);
        column->addWidget(bar);
    }
    return section;
}

} // namespace

// The returned widget has no parent yet; the caller must place it in a layout or give it one, and
// its children are then deleted along with it.
QWidget *ConnectionMainColumn::build(ConnectionItemPage &page)
{
    auto *main = new QWidget;
    auto *column = new QVBoxLayout(main);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(22);
    if (page.state().failure) {
        auto *banner = new KitBanner({ .tone = KitTone::bad, .text = *page.state().failure });
        KitIdentity::setIdentifier(*banner, u"connection-failure"_s);
        column->addWidget(banner);
    }
    if (const std::optional<QString> about = page.longAbout()) {
        auto *section = new QWidget;
        auto *aboutColumn = new QVBoxLayout(section);
        aboutColumn->setContentsMargins(0, 0, 0, 0);
        aboutColumn->setSpacing(10);
        aboutColumn->addWidget(mainSectionLabel(u"About"_s));
        QLabel *text = mainWords(*about, WorkspaceFont::font(15), &WorkspaceTheme::secondary, true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        KitIdentity::setIdentifier(*text, u"connection-about"_s);
        aboutColumn->addWidget(text);
        column->addWidget(section);
    }
    column->addWidget(mainTools(page));
    // Settings need both conditions: the page is not in its getting state, and there is a saved
    // connection to edit.
    if (!page.getting()) {
        if (const std::optional<PlatformMcp> mcp = page.owned())
            column->addWidget(mainSettings(page, *mcp));
    }
    // Picks the closing warning. A saved connection answers by how it runs, whatever is picked;
    // otherwise the picked way decides. With nothing picked yet this stays false, so the warning
    // about code is shown.
    bool remote = false;
    if (const std::optional<PlatformMcp> mcp = page.owned())
        remote = mainRunsRemote(*mcp);
    else
        remote = page.state().pick && page.state().pick->way == McpDraft::Kind::remote;
    column->addWidget(new KitBanner({ .tone = KitTone::warn,
        .text = remote ? LibraryWords::serviceWarning() : LibraryWords::codeWarning(),
        .glyph = KitGlyph::warning }));
    // A closing stretch keeps the parts at the top. Aligning the layout instead would hold it
    // to the height it wants at its widest, cutting off text that wraps onto more lines in a
    // narrow column.
    column->addStretch(1);
    return main;
}

} // namespace quenby
