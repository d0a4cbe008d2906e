/*
 * Turns the page's list of facts into a column of widgets. build() walks SkillItemPage::facts()
 * and picks a widget for each row by its label: pills for the runtimes, clickable rows for the
 * files, links for the addresses and plain text for the rest. The rows go into one FactsBox with
 * the share note below it. Clicks on a file go back to the page through view().
 */
#include "Shell/Marketplace/Skills/SkillFactsColumn.h"

#include "Shell/Marketplace/Skills/SkillFileRow.h"
#include "Shell/Marketplace/Skills/SkillItemPage.h"
#include "Shell/Marketplace/Skills/SkillRuntimePill.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Library/LibraryShareSoon.h"
#include "Shell/Library/WrapLayout.h"
#include "Shell/Marketplace/Kit/FactLink.h"
#include "Shell/Marketplace/Kit/FactsBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby::SkillFactsColumn {

namespace {

// Wrapping lets a long licence or commit text grow downwards instead of widening the column.
QLabel *factsWords(const QString &text, const QFont &font, KitText::Token color)
{
    QLabel *label = KitText::label(text, font, std::move(color));
    label->setWordWrap(true);
    return label;
}

QWidget *factsRuntimes()
{
    auto *row = new QWidget;
    KitIdentity::setIdentifier(*row, u"skill-runtimes"_s);
    auto *wrap = new WrapLayout(6, row);
    wrap->setContentsMargins(0, 0, 0, 0);
    wrap->addWidget(new SkillRuntimePill({ u"Claude Code"_s, &WorkspaceTheme::rtClaude }));
    wrap->addWidget(new SkillRuntimePill({ u"Codex"_s, &WorkspaceTheme::rtCodex }));
    wrap->addWidget(new SkillRuntimePill({ u"OpenCode"_s, &WorkspaceTheme::rtOpencode }));
    return row;
}

// Takes the page as non-const because a click on a row calls view(), which changes what the page
// shows.
QWidget *factsFiles(SkillItemPage &page)
{
    const QList<SkillItemPage::ListedFile> list = page.fileList();
    auto *files = new QWidget;
    KitIdentity::setIdentifier(*files, u"skill-files"_s);
    auto *column = new QVBoxLayout(files);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // A QPointer turns null when the page is destroyed, so a click handled after that does
    // nothing.
    QPointer<SkillItemPage> owner(&page);
    for (const SkillItemPage::ListedFile &file : list.mid(0, SkillItemPage::listedFiles)) {
        auto *row = new SkillFileRow({ file.path, file.size });
        KitIdentity::setIdentifier(*row, u"skill-file-"_s + file.path);
        // The handler runs long after the loop, so it holds its own copy of the path and not the
        // loop's reference.
        const QString path = file.path;
        QObject::connect(row, &QAbstractButton::clicked, row, [owner, path] {
            if (owner)
                owner->view(path);
        });
        column->addWidget(row);
    }
    // With 3 files beyond `listedFiles` the note reads "and 3 more". It is a plain label, so those
    // files cannot be opened from here.
    if (list.size() > SkillItemPage::listedFiles) {
        QLabel *more = factsWords(u"and "_s + QString::number(list.size() - SkillItemPage::listedFiles) + u" more"_s,
            WorkspaceFont::font(12), &WorkspaceTheme::text3);
        KitIdentity::setIdentifier(*more, u"skill-files-more"_s);
        column->addWidget(more);
    }
    return files;
}

QWidget *factsLinks(const SkillItemPage &page)
{
    const std::optional<QUrl> github = page.githubAddress();
    const std::optional<QUrl> directory = page.directoryAddress();
    auto *links = new QWidget;
    auto *row = new QHBoxLayout(links);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    if (github) {
        auto *link = new FactLink({ .title = u"GitHub"_s, .given = github });
        KitIdentity::setIdentifier(*link, u"skill-github-link"_s);
        row->addWidget(link);
    }
    // The dot separates two links, so it appears only when both are there.
    if (github && directory)
        row->addWidget(KitText::label(u"\u00B7"_s, FactsBox::gridValueFont(), &WorkspaceTheme::text3));
    if (directory) {
        // The link is titled with the host of the directory the page was given, the same words
        // facts() puts in its "Links" row.
        auto *link = new FactLink({ .title = page.props().directory.host(), .given = directory });
        KitIdentity::setIdentifier(*link, u"skill-directory-link"_s);
        row->addWidget(link);
    }
    // The stretch takes the spare width and keeps the links together at the leading edge.
    row->addStretch(1);
    return links;
}

} // namespace

QWidget *build(SkillItemPage &page)
{
    QList<FactsBox::Row> rows;
    for (const SkillItemPage::Fact &fact : page.facts()) {
        QWidget *value = nullptr;
        // These labels, and the "commit " prefix of a version, must match the literals in
        // SkillItemPage::facts(). A label changed on one side alone falls through to plain grid
        // text. For the first three rows `fact.words` is not shown, since their widgets read the
        // page or hold fixed names.
        if (fact.label == u"Works with"_s)
            value = factsRuntimes();
        else if (fact.label == u"Files"_s)
            value = factsFiles(page);
        else if (fact.label == u"Links"_s)
            value = factsLinks(page);
        else if (fact.label == u"License"_s || fact.words.startsWith(u"commit "_s))
            value = factsWords(fact.words, WorkspaceFont::mono(13), &WorkspaceTheme::ink);
        else
            value = FactsBox::gridText(fact.words);
        rows.append({ fact.label, value });
    }
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *box = new FactsBox(rows, FactsBox::Form::grid);
    KitIdentity::setIdentifier(*box, u"skill-facts"_s);
    column->addWidget(box);
    column->addWidget(new LibraryShareSoon({ .noun = u"skill"_s }));
    return holder;
}

} // namespace quenby::SkillFactsColumn
