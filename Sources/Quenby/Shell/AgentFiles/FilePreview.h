#pragma once

#include "Support/QueuedOnce.h"

#include "Files/FilesRules.h"

#include <QList>
#include <QMetaObject>
#include <QString>
#include <QWidget>

class QLabel;

namespace quenby {

class FilesModel;
class KitButton;

// The right pane of an agent's Files tab: the chosen file's head (its path, cut at the front
// so the name stays, a line of its size and age, and "Download" for the platform's copy of
// the files) over the file itself: the text as
// numbered, coloured code, a markdown file rendered, an image, or a message when there is
// nothing to draw; still placeholder bars while the preview is read, and the refusal's
// sentence when it was refused. Nothing at all while no file is chosen. It only draws what
// the files session publishes; choosing a file in the tree reads its preview.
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
    };

    // What the content area shows.
    enum class Content { nothing, placeholder, refusal, code, markdown, image, noPreview };

    static constexpr int sidePadding = 18;
    static constexpr int headHeight = 46;

    explicit FilePreview(Props props, QWidget *parent = nullptr);
    ~FilePreview() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] Content content() const { return m_shown; }
    // The pieces, for tests: null while not on show.
    [[nodiscard]] QWidget *head() const { return m_head; }
    [[nodiscard]] QLabel *pathLabel() const { return m_path; }
    [[nodiscard]] QLabel *metaLabel() const { return m_meta; }
    [[nodiscard]] QWidget *contentWidget() const { return m_content; }
    // "Download", on show for the platform's copy of the files.
    [[nodiscard]] KitButton *downloadButton() const { return m_download; }

    // The sentence a refusal code reads as: the vocabulary's own sentence, else the code.
    [[nodiscard]] static QString refusalSentence(const QString &code);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void observe();
    void refreshSoon() { m_refreshSoon.ask(); }
    void refresh();
    void showContent(Content kind, QWidget *made);
    void elidePath();
    void downloadShown();

    Props m_props;
    QList<QMetaObject::Connection> m_watch;
    QueuedOnce m_refreshSoon { this, [this] { refresh(); } };
    Content m_shown = Content::nothing;
    QString m_fullPath;
    QWidget *m_head = nullptr;
    QLabel *m_path = nullptr;
    QLabel *m_meta = nullptr;
    KitButton *m_download = nullptr;
    QWidget *m_rule = nullptr;
    QWidget *m_content = nullptr;
};

} // namespace quenby
