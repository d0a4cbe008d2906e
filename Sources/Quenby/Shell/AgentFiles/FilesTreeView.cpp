#include "Shell/AgentFiles/FilesTreeView.h"

#include "Files/FilesRow.h"
#include "Files/FilesSession.h"
#include "Files/FilesWords.h"
#include "Shell/AgentFiles/FilesModel.h"
#include "Shell/Kit/FileTreeRow.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitScroll.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/Skeleton.h"
#include "Design/WorkspaceFont.h"

#include <QLabel>
#include <QScrollArea>
#include <QTimeZone>
#include <QVBoxLayout>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The placeholder rows: the depth of each and its bar's share of the pane's width.
struct TreePlaceholderRow
{
    int depth;
    qreal share;
};
constexpr std::array<TreePlaceholderRow, 6> treePlaceholderRows { {
    { 0, 0.40 },
    { 1, 0.55 },
    { 1, 0.35 },
    { 2, 0.60 },
    { 2, 0.48 },
    { 0, 0.30 },
} };
// The width the tab gives the pane, against which the placeholder bars are measured.
constexpr qreal treePaneWidth = 360;

KitWrapText *treeWords(const QString &text, qreal points, QFont::Weight weight, WorkspaceTheme::Token color)
{
    return new KitWrapText({ .runs = { { text, WorkspaceFont::font(points, weight) } }, .color = color });
}

std::optional<FileMark::Kind> treeMark(const std::optional<FilesChangeStatus> &status)
{
    if (!status)
        return std::nullopt;
    switch (status->value()) {
    case FilesChangeStatusWords::added:
        return FileMark::Kind::added;
    case FilesChangeStatusWords::modified:
        return FileMark::Kind::modified;
    case FilesChangeStatusWords::deleted:
        return FileMark::Kind::deleted;
    case FilesChangeStatusWords::unknown:
        break;
    }
    return std::nullopt;
}

FileTreeRow::Kind treeKind(const FilesRow::Kind &kind)
{
    if (const auto *folder = std::get_if<FilesRow::Kind::Folder>(&kind.value))
        return FileTreeRow::Kind::folder(folder->open);
    if (std::holds_alternative<FilesRow::Kind::Image>(kind.value))
        return FileTreeRow::Kind::image();
    // Links and kinds this copy does not know are shown, and chosen, as files.
    return FileTreeRow::Kind::file();
}

QWidget *treePlaceholder()
{
    auto *placeholder = new QWidget;
    auto *column = new QVBoxLayout(placeholder);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    const qreal inner = treePaneWidth - 32;
    for (const TreePlaceholderRow &row : treePlaceholderRows) {
        using namespace KitLayout;
        column->addLayout(Row({ Space { 16 * row.depth }, new Skeleton({ .width = 14, .height = 14 }),
                                  new Skeleton({ .width = std::round(inner * row.share), .height = 10 }), Stretch {} },
            8)
                              .build());
    }
    column->addStretch();
    return placeholder;
}

} // namespace

FilesTreeView::FilesTreeView(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    using namespace KitLayout;
    const FilesWords::ColumnWords words = FilesWords::columns;
    const QFont headFont = WorkspaceFont::font(12, QFont::Medium);
    QLabel *name = KitText::label(words.name.toString(), headFont, &WorkspaceTheme::text3);
    QLabel *size = KitText::label(words.size.toString(), headFont, &WorkspaceTheme::text3);
    QLabel *changed = KitText::label(words.changed.toString(), headFont, &WorkspaceTheme::text3);
    for (QLabel *column : { size, changed })
        column->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    size->setFixedWidth(int(FileTreeRow::sizeColumn));
    changed->setFixedWidth(int(FileTreeRow::timeColumn));
    auto *head = new QWidget;
    KitIdentity::setIdentifier(*head, u"files-tree-head"_s);
    Row({ Aligned { name, Qt::AlignVCenter, 1 }, Aligned { size, Qt::AlignVCenter },
            Aligned { changed, Qt::AlignVCenter } },
        8, QMargins(20, 8, 18, 4))
        .attachTo(head);

    m_list = new QWidget;
    m_column = new QVBoxLayout(m_list);
    m_column->setContentsMargins(rowInset, 0, rowInset, rowInset);
    m_column->setSpacing(0);
    m_scroll = new QScrollArea;
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(m_list);
    KitScroll::showThrough(*m_scroll);
    m_placeholder = treePlaceholder();

    Column({ head, Aligned { m_placeholder, {}, 1 }, Aligned { m_scroll, {}, 1 } }).attachTo(this);
    observe();
    refresh();
}

FilesTreeView::~FilesTreeView() = default;

void FilesTreeView::setProps(Props props)
{
    const bool sameModel = props.model == m_props.model;
    m_props = std::move(props);
    if (!sameModel)
        observe();
    refresh();
}

bool FilesTreeView::showsPlaceholder() const
{
    return !m_placeholder->isHidden();
}

void FilesTreeView::observe()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_watch))
        disconnect(connection);
    m_watch.clear();
    if (!m_props.model)
        return;
    FilesSession &session = m_props.model->session();
    for (const auto signal : { &FilesSession::treeChanged, &FilesSession::rootChanged, &FilesSession::selectedChanged,
             &FilesSession::changedListChanged })
        m_watch.append(connect(&session, signal, this, &FilesTreeView::refreshSoon));
}


void FilesTreeView::refresh()
{
    // File rows are kept and given new props, so opening a folder of hundreds of entries
    // does not make them all again; the few paging rows and the note are made afresh.
    for (QWidget *old : std::as_const(m_rows)) {
        if (qobject_cast<FileTreeRow *>(old))
            continue;
        old->hide();
        old->deleteLater();
    }
    m_rows.clear();
    while (QLayoutItem *item = m_column->takeAt(0))
        delete item;
    qsizetype used = 0;
    const auto hideUnused = [this, &used] {
        for (qsizetype i = used; i < m_kept.size(); ++i)
            m_kept.at(i)->hide();
    };

    const FilesSession *session = m_props.model ? &m_props.model->session() : nullptr;
    const bool reading = !session || session->root().isIdle() || session->root().isLoading();
    m_placeholder->setVisible(reading);
    m_scroll->setVisible(!reading);
    if (reading) {
        hideUnused();
        return;
    }

    for (const FilesRow &listed : session->browseRows()) {
        QWidget *made = nullptr;
        if (std::holds_alternative<FilesRow::Kind::More>(listed.kind.value)) {
            made = pagingRow(listed, m_list);
        } else {
            if (used == m_kept.size())
                m_kept.append(new FileTreeRow({}, m_list));
            FileTreeRow *kept = m_kept.at(used++);
            kept->setProps(fileRowProps(listed));
            kept->show();
            made = kept;
        }
        m_rows.append(made);
        m_column->addWidget(made);
    }
    hideUnused();
    if (const std::optional<QString> note = FilesRules::note(m_props.place)) {
        KitWrapText *words = treeWords(*note, 11.5, QFont::Normal, WorkspaceTheme::Token::text3);
        KitIdentity::setIdentifier(*words, u"files-tree-note"_s);
        auto *padded = new QWidget(m_list);
        KitLayout::Column({ words }, 0, QMargins(10, 10, 10, 0)).attachTo(padded);
        m_rows.append(padded);
        m_column->addWidget(padded);
    }
    m_column->addStretch();
}

QWidget *FilesTreeView::pagingRow(const FilesRow &listed, QWidget *parent)
{
    const QPointer<FilesModel> model(m_props.model);
    const auto &more = std::get<FilesRow::Kind::More>(listed.kind.value);
    auto *paging = new QWidget(parent);
    KitIdentity::setIdentifier(*paging, u"files-tree-more-"_s + listed.path);
    paging->setFixedHeight(FileTreeRow::rowHeight);
    KitWrapText *words
        = treeWords(FilesWords::folderMore(more.shown, more.total), 11.5, QFont::Normal, WorkspaceTheme::Token::text3);
    auto *button = new KitButton({ .title = FilesWords::showMore.toString(),
        .glyph = std::nullopt,
        .style = KitButton::Style::outline,
        .size = KitButton::Size::sm,
        .look = std::nullopt,
        .wide = false,
        .action =
            [model, path = listed.path] {
                if (model) {
                    QCoro::Task<void> reading = model->session().more(path);
                }
            },
        .symbol = std::nullopt });
    KitIdentity::set(*button, u"files-tree-show-more-"_s + listed.path, FilesWords::showMore.toString());
    using namespace KitLayout;
    // Its words start where the glyphs of the rows at its depth do.
    const int indent = int(FileTreeRow::indentStep * listed.depth + FileTreeRow::leadingPadding
        + FileTreeRow::disclosureSlot + FileTreeRow::nameGap);
    Row({ Aligned { words, Qt::AlignVCenter }, Aligned { button, Qt::AlignVCenter }, Stretch {} }, 8,
        QMargins(indent, 0, 0, 0))
        .attachTo(paging);
    return paging;
}

FileTreeRow::Props FilesTreeView::fileRowProps(const FilesRow &listed) const
{
    const QPointer<FilesModel> model(m_props.model);
    const FilesSession &session = m_props.model->session();
    const bool folder = listed.isFolder();
    return { .name = listed.name,
        .depth = listed.depth,
        .kind = treeKind(listed.kind),
        .mark = treeMark(listed.mark),
        .size = FilesWords::sizeColumn(listed, false),
        .time = FilesWords::age(listed.modified, m_props.model->now(), QTimeZone::systemTimeZone()),
        .selected = !folder && session.selected() == listed.path,
        .gone = listed.gone,
        .look = std::nullopt,
        .action = [model, folder, path = listed.path] {
            if (!model)
                return;
            if (folder) {
                QCoro::Task<void> opening = model->session().toggle(path);
            } else {
                QCoro::Task<void> choosing = model->session().select(path);
            }
        } };
}

} // namespace quenby
