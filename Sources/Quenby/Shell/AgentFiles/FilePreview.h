#pragma once

#include "Support/QueuedOnce.h"

#include "Files/FilesRules.h"

#include <QList>
#include <QMetaObject>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <memory>

class QLabel;

namespace quenby {

class FilesModel;
class FilesPaneHead;
class KitButton;
class UrlOpener;

// The right pane of an agent's Files tab: the chosen file's head (its path, cut at the front
// so the name stays, a line of its size and age, and "Download" for the platform's copy of
// the files) over the file itself: the text as numbered, coloured code, a markdown file
// rendered, an image, or a message when there is nothing to draw; still placeholder bars
// while the preview is read, and the refusal's sentence when it was refused. Nothing at all
// while no file is chosen. It only draws what the files session publishes; choosing a file in
// the tree reads its preview.
class FilePreview final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        // Observed.
        FilesModel *model = nullptr;
        FilesRules::Place place;
        QString agentName;
        // Where a clicked web link of a markdown file goes; none hands it to the desktop.
        std::shared_ptr<UrlOpener> links;
    };

    // What the content area shows.
    enum class Content { nothing, placeholder, refusal, code, markdown, image, noPreview };

    static constexpr int markdownSidePadding = 18;
    static constexpr int markdownTopPadding = 14;

    explicit FilePreview(Props props, QWidget *parent = nullptr);
    ~FilePreview() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] Content content() const { return m_shown; }
    // The pieces, for tests: null while not on show.
    [[nodiscard]] FilesPaneHead *head() const { return m_head; }
    [[nodiscard]] QLabel *pathLabel() const;
    [[nodiscard]] QLabel *metaLabel() const;
    [[nodiscard]] QWidget *contentWidget() const { return m_content; }
    // "Download", on show for the platform's copy of the files.
    [[nodiscard]] KitButton *downloadButton() const;

    // Opens a link clicked in a markdown file when it is a web address (http or https, in any
    // case), through the opener given; anything else (mail, files, programs) is dropped.
    // Whether it was handed on.
    static bool openWebLink(UrlOpener &opener, const QUrl &link);

private:
    void observe();
    void refreshSoon() { m_refreshSoon.ask(); }
    void refresh();
    void showContent(Content kind, QWidget *made);
    void downloadShown();

    Props m_props;
    QList<QMetaObject::Connection> m_watch;
    QueuedOnce m_refreshSoon { this, [this] { refresh(); } };
    Content m_shown = Content::nothing;
    QString m_fullPath;
    FilesPaneHead *m_head = nullptr;
    QWidget *m_content = nullptr;
};

} // namespace quenby
