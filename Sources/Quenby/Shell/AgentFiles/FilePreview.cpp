#include "Shell/AgentFiles/FilePreview.h"

#include "Cloud/CloudWords.h"
#include "Conversation/ChatMarkdown.h"
#include "Files/FilesPreview.h"
#include "Files/FilesSession.h"
#include "Files/FilesWords.h"
#include "Shell/AgentFiles/FilesImage.h"
#include "Shell/AgentFiles/FilesModel.h"
#include "Shell/Chat/Markdown/ChatMarkdownView.h"
#include "Shell/Chat/ConversationStyle.h"
#include "Shell/Kit/CodeView.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitEmptyPanel.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitRule.h"
#include "Shell/Kit/KitScroll.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/Skeleton.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QLabel>
#include <QScrollArea>
#include <QTimeZone>
#include <QVBoxLayout>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr int previewIconSide = 15;
constexpr std::array<int, 6> previewBarWidths { 220, 300, 160, 340, 260, 120 };

QScrollArea *previewScroll(QWidget *inside)
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // A line of code keeps its full width on one row; what passes the edge is cut off.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(inside);
    KitScroll::showThrough(*scroll);
    return scroll;
}

QWidget *previewPlaceholder()
{
    auto *bars = new QWidget;
    auto *column = new QVBoxLayout(bars);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(10);
    for (const int width : previewBarWidths)
        column->addWidget(new Skeleton({ .width = width, .height = 10 }), 0, Qt::AlignLeft);
    column->addStretch();
    return bars;
}

QWidget *previewSentence(const QString &text)
{
    auto *area = new QWidget;
    QLabel *words = KitText::label(text, WorkspaceFont::font(12.5), &WorkspaceTheme::secondary);
    words->setWordWrap(true);
    words->setAlignment(Qt::AlignCenter);
    words->setMaximumWidth(280);
    KitIdentity::setIdentifier(*words, u"files-preview-sentence"_s);
    using namespace KitLayout;
    Column({ Stretch {}, Aligned { words, Qt::AlignHCenter }, Stretch {} }, 0, QMargins(20, 20, 20, 20)).attachTo(area);
    return area;
}

QWidget *previewMessage(KitGlyph glyph, const QString &title, const std::optional<QString> &body)
{
    return new KitEmptyPage({ .glyph = glyph,
        .words = EmptyWords { .title = title, .message = body.value_or(QString()), .primary = QString(), .second = {} },
        .primaryGlyph = std::nullopt,
        .primaryRole = KitRole::primary,
        .primary = {},
        .second = {} });
}

} // namespace

FilePreview::FilePreview(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    using namespace KitLayout;
    auto *icon = new KitIcon({ .glyph = KitGlyph::file, .size = previewIconSide });
    KitText::follow(*icon, QPalette::WindowText, &WorkspaceTheme::ink);
    m_path = KitText::label(QString(), WorkspaceFont::mono(12.5, QFont::Medium), &WorkspaceTheme::ink);
    KitIdentity::setIdentifier(*m_path, u"files-preview-path"_s);
    m_meta = KitText::label(QString(), WorkspaceFont::font(12), &WorkspaceTheme::text3);
    KitIdentity::setIdentifier(*m_meta, u"files-preview-meta"_s);
    m_head = new QWidget;
    KitIdentity::setIdentifier(*m_head, u"files-preview-head"_s);
    m_head->setMinimumHeight(headHeight);
    m_download = new KitButton({ .title = FilesWords::download.toString(),
        .glyph = KitGlyph::download,
        .style = KitButton::Style::outline,
        .size = KitButton::Size::sm,
        .look = std::nullopt,
        .wide = false,
        .action = [this] { downloadShown(); },
        .symbol = std::nullopt });
    KitIdentity::set(*m_download, u"files-preview-download"_s, FilesWords::download.toString());
    Row({ Aligned { icon, Qt::AlignVCenter }, Aligned { m_path, Qt::AlignVCenter },
            Aligned { m_meta, Qt::AlignVCenter }, Space { 8 }, Stretch {}, Aligned { m_download, Qt::AlignVCenter } },
        10, QMargins(sidePadding, 0, sidePadding, 0))
        .attachTo(m_head);
    m_rule = new KitRule({ .dashed = true, .strong = false, .vertical = false });
    Column({ m_head, m_rule, Stretch {} }).attachTo(this);
    observe();
    refresh();
}

FilePreview::~FilePreview() = default;

void FilePreview::setProps(Props props)
{
    const bool sameModel = props.model == m_props.model;
    m_props = std::move(props);
    if (!sameModel)
        observe();
    refresh();
}

QString FilePreview::refusalSentence(const QString &code)
{
    return CloudWords::ownSentence(code).value_or(code);
}

void FilePreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    elidePath();
}

void FilePreview::observe()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_watch))
        disconnect(connection);
    m_watch.clear();
    if (!m_props.model)
        return;
    FilesSession &session = m_props.model->session();
    for (const auto signal : { &FilesSession::selectedChanged, &FilesSession::previewChanged })
        m_watch.append(connect(&session, signal, this, &FilePreview::refreshSoon));
}


void FilePreview::refresh()
{
    const FilesSession *session = m_props.model ? &m_props.model->session() : nullptr;
    const std::optional<QString> selected = session ? session->selected() : std::nullopt;
    m_head->setVisible(selected.has_value());
    m_rule->setVisible(selected.has_value());
    if (!selected) {
        showContent(Content::nothing, nullptr);
        return;
    }
    m_fullPath = *selected;
    KitIdentity::setLabel(*m_path, m_fullPath);
    // Only the platform's copy of the files can be downloaded.
    m_download->setVisible(FilesRules::canDownload(m_props.place));

    const FilesLoad<FilesPreview> &load = session->preview();
    const FilesPreview *preview = load.get();
    QString meta;
    if (preview)
        meta = FilesWords::previewLine(*preview, m_props.model->now(), QTimeZone::systemTimeZone());
    m_meta->setText(meta);
    elidePath();

    if (const std::optional<QString> refused = load.failure()) {
        showContent(Content::refusal, previewSentence(refusalSentence(*refused)));
        return;
    }
    if (!preview) {
        showContent(Content::placeholder, previewPlaceholder());
        return;
    }
    const FilesPreview::Content &content = preview->content;
    if (const auto *text = std::get_if<FilesPreview::Content::Text>(&content.value)) {
        if (content.isMarkdown()) {
            auto *page = new QWidget;
            auto *markdown = new ChatMarkdownView({ .blocks = ChatMarkdown::blocks(text->text),
                .style = ConversationStyle::card(1),
                .links = LinkOpener::system(),
                .timers = {} });
            KitLayout::Column({ markdown, KitLayout::Stretch {} }, 0, QMargins(18, 14, 18, 14)).attachTo(page);
            showContent(Content::markdown, previewScroll(page));
            return;
        }
        QString lines = text->text;
        // One closing line feed ends the last line rather than starting an empty one.
        if (lines.endsWith(u'\n'))
            lines.chop(1);
        auto *page = new QWidget;
        auto *code = new CodeView({ .lines = CodeView::fileLines(lines, *selected), .gutter = true });
        KitLayout::Column({ code, KitLayout::Stretch {} }, 0, QMargins(0, 10, 0, 10)).attachTo(page);
        showContent(Content::code, previewScroll(page));
        return;
    }
    if (const auto *image = std::get_if<FilesPreview::Content::Image>(&content.value)) {
        auto *picture = new FilesImage({ .data = image->data.value_or(QByteArray()) });
        if (picture->decodes()) {
            showContent(Content::image, picture);
            return;
        }
        delete picture;
        showContent(
            Content::noPreview, previewMessage(KitGlyph::image, FilesWords::noPreview.toString(), std::nullopt));
        return;
    }
    auto *message = new KitEmptyPage({ .glyph = KitGlyph::file,
        .words = EmptyWords { .title = FilesWords::noPreview.toString(),
            .message = FilesWords::noPreviewDetail(content).value_or(QString()),
            .primary = FilesRules::canDownload(m_props.place) ? FilesWords::download.toString() : QString(),
            .second = {} },
        .primaryGlyph = KitGlyph::download,
        .primaryRole = KitRole::secondary,
        .primary = [this] { downloadShown(); },
        .second = {} });
    showContent(Content::noPreview, message);
}

void FilePreview::showContent(Content kind, QWidget *made)
{
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
        m_content = nullptr;
    }
    m_shown = kind;
    auto *column = static_cast<QBoxLayout *>(layout());
    // The stretch after the rule gives way to the content.
    if (QLayoutItem *last = column->itemAt(column->count() - 1); last && last->spacerItem())
        delete column->takeAt(column->count() - 1);
    if (!made) {
        column->addStretch();
        return;
    }
    m_content = made;
    KitIdentity::setIdentifier(*m_content, u"files-preview-content"_s);
    column->addWidget(m_content, 1);
}

void FilePreview::downloadShown()
{
    if (!m_props.model || m_fullPath.isEmpty())
        return;
    m_props.model->download(m_fullPath, false, m_props.agentName);
}

void FilePreview::elidePath()
{
    // The front of the path gives way first, so the file's own name stays in sight; the facts
    // after it keep their room.
    const QFontMetrics metrics = m_path->fontMetrics();
    const int full = metrics.horizontalAdvance(m_fullPath) + 1;
    const int spacing = m_head->layout() ? m_head->layout()->spacing() : 0;
    const int button = m_download->isHidden() ? 0 : m_download->sizeHint().width() + spacing;
    const int room
        = m_head->width() - 2 * sidePadding - previewIconSide - m_meta->sizeHint().width() - 3 * spacing - 8 - button;
    const int width = std::clamp(room, 0, full);
    m_path->setFixedWidth(width);
    m_path->setText(metrics.elidedText(m_fullPath, Qt::ElideLeft, width));
}

} // namespace quenby
