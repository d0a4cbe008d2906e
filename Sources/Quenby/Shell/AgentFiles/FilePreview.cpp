/*
 * Shows the session's selected file under a head with its path, details and download button.
 * Session signals ask for a queued refresh(), and setProps() runs one directly; each pass updates
 * the head and builds the content anew. The content is picked in a fixed order: nothing selected,
 * refused, still loading, text, image, and last a message that there is no preview. Whichever case
 * applies, showContent() records its kind and swaps the widget in.
 */
#include "Shell/AgentFiles/FilePreview.h"

#include "Files/FilesPreview.h"
#include "Files/FilesSession.h"
#include "Files/FilesWords.h"
#include "Support/LinkPolicy.h"
#include "Shell/AgentFiles/FilesCode.h"
#include "Shell/AgentFiles/FilesImage.h"
#include "Shell/AgentFiles/FilesMarkdown.h"
#include "Shell/AgentFiles/FilesMessage.h"
#include "Shell/AgentFiles/FilesModel.h"
#include "Shell/AgentFiles/FilesPaneHead.h"
#include "Shell/AgentFiles/FilesPaneSentence.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitScroll.h"
#include "Desktop/UrlOpener.h"

#include <QScrollArea>
#include <QTimeZone>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr std::array<int, 6> previewBarWidths { 220, 300, 160, 340, 260, 120 };

// Empty strings stand for absent parts: an empty body or button title becomes nullopt, so callers
// pass QString() to leave one out. The glyph and action are handed over either way.
QWidget *previewMessage(
    KitGlyph glyph, const QString &title, const QString &body, const QString &button, std::function<void()> action)
{
    return new FilesMessage({ .glyph = glyph,
        .title = title,
        .text = body.isEmpty() ? std::nullopt : std::optional(body),
        .button = button.isEmpty() ? std::nullopt : std::optional(button),
        .buttonGlyph = KitGlyph::download,
        .action = std::move(action) });
}

} // namespace

FilePreview::FilePreview(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    KitIdentity::setIdentifier(*this, u"files-preview"_s);
    m_head = new FilesPaneHead({ .path = QString(), .meta = QString(), .canDownload = false, .download = [this] {
                                    downloadShown();
                                } });
    KitLayout::Column({ m_head, KitLayout::Stretch {} }).attachTo(this);
    observe();
    refresh();
}

FilePreview::~FilePreview() = default;

void FilePreview::setProps(Props props)
{
    // Compared before the move replaces the old pointer. Reconnecting is needed only for another
    // model, but the refresh runs regardless, since the place or the link opener may have changed.
    const bool sameModel = props.model == m_props.model;
    m_props = std::move(props);
    if (!sameModel)
        observe();
    refresh();
}

QLabel *FilePreview::pathLabel() const
{
    return m_head->pathLabel();
}

QLabel *FilePreview::metaLabel() const
{
    return m_head->metaLabel();
}

KitButton *FilePreview::downloadButton() const
{
    return m_head->downloadButton();
}

// The && keeps the opener from being called for any other kind of link. For a web link the result
// is the opener's own answer, so false can also mean that it declined.
bool FilePreview::openWebLink(UrlOpener &opener, const QUrl &link)
{
    // A markdown file is the agent's text: only web pages leave the application from it.
    return LinkPolicy::isWeb(link) && opener.open(link);
}

// The old connections go first, so a replaced model no longer triggers refreshes here and setting
// a model again does not connect it twice.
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
    if (!selected) {
        showContent(Content::nothing, nullptr);
        return;
    }
    m_fullPath = *selected;
    // Used twice below, so the head and the message without a preview agree on whether a download
    // is offered.
    const bool canDownload = FilesRules::canDownload(m_props.place);
    const FilesLoad<FilesPreview> &load = session->preview();
    const FilesPreview *preview = load.get();
    m_head->setProps({ .path = m_fullPath,
        .meta = preview ? FilesWords::previewLine(*preview, m_props.model->now(), QTimeZone::systemTimeZone())
                        : QString(),
        .canDownload = canDownload,
        .download = [this] { downloadShown(); } });

    // Tested before the null check: a refused load that holds no preview would otherwise look as
    // if it were still loading.
    if (const std::optional<QString> refused = load.failure()) {
        showContent(Content::refusal, new FilesPaneSentence({ .code = *refused }));
        return;
    }
    if (!preview) {
        showContent(Content::placeholder, FilesPaneHead::loadingBars(previewBarWidths));
        return;
    }
    const FilesPreview::Content &content = preview->content;
    if (const auto *text = std::get_if<FilesPreview::Content::Text>(&content.value)) {
        // Only the type exactly as written: one with parameters, or in capitals, is code.
        if (content.isMarkdown()) {
            // The click handler holds its own shared pointer, so the opener lives as long as the
            // markdown widget, even when setProps() has since put another one in m_props.
            std::shared_ptr<UrlOpener> opener = m_props.links ? m_props.links : UrlOpener::system();
            auto *markdown = new FilesMarkdown({ .text = text->text, .openLink = [opener](const QUrl &link) {
                                                    openWebLink(*opener, link);
                                                } });
            auto *page = new QWidget;
            // The stretch below the text keeps a short document at the top of the page instead of
            // spreading it over the height.
            KitLayout::Column({ markdown, KitLayout::Stretch {} }, 0,
                QMargins(markdownSidePadding, markdownTopPadding, markdownSidePadding, markdownTopPadding))
                .attachTo(page);
            auto *scroll = new QScrollArea;
            scroll->setWidgetResizable(true);
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            scroll->setWidget(page);
            KitScroll::showThrough(*scroll);
            showContent(Content::markdown, scroll);
            return;
        }
        showContent(Content::code, new FilesCode({ .lines = FilesCode::numbered(text->text, *selected) }));
        return;
    }
    if (const auto *image = std::get_if<FilesPreview::Content::Image>(&content.value)) {
        // The widget is built first because it is what tells whether the bytes decode. Missing
        // data becomes an empty array and goes through the same test.
        auto *picture = new FilesImage({ .data = image->data.value_or(QByteArray()) });
        if (picture->decodes()) {
            showContent(Content::image, picture);
            return;
        }
        // The picture was never given a parent or shown, so nothing else would free it.
        delete picture;
        // Bytes that do not decode are never drawn as a broken picture.
        showContent(Content::noPreview,
            previewMessage(KitGlyph::image, FilesWords::noPreview.toString(), QString(), QString(), {}));
        return;
    }
    // Reached by content that is neither text nor an image. Where downloading is not allowed the
    // button title is empty, which previewMessage() turns into no button at all.
    showContent(Content::noPreview,
        previewMessage(KitGlyph::file, FilesWords::noPreview.toString(),
            FilesWords::noPreviewDetail(content).value_or(QString()),
            canDownload ? FilesWords::download.toString() : QString(), [this] { downloadShown(); }));
}

void FilePreview::showContent(Content kind, QWidget *made)
{
    m_shown = kind;
    FilesPaneHead::replaceContent(*this, m_content, made, u"files-preview-content"_s);
}

// Acts on the path stored by the last refresh() with a selection. The head's button and the
// message's button both end up here.
void FilePreview::downloadShown()
{
    if (!m_props.model || m_fullPath.isEmpty())
        return;
    m_props.model->download(m_fullPath, false, m_props.agentName);
}

} // namespace quenby
