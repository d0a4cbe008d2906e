#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <span>

class QLabel;

namespace quenby {

class KitButton;

// The head of the Files tab's right pane, over a preview or a diff: the file glyph, the
// chosen file's path (cut at its front, so the file's name stays in sight), a short line of
// facts, an optional trailing piece (the diff's style switch) and "Download" when the file
// may be downloaded, over a dashed rule along its bottom edge.
class FilesPaneHead final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString path;
        QString meta;
        bool canDownload = false;
        std::function<void()> download;
    };

    static constexpr int sidePadding = 18;
    static constexpr int minimumRowHeight = 46;
    static constexpr int iconSide = 15;
    static constexpr int spacing = 10;
    static constexpr int leastGap = 8;

    // `extra`, when given, is the head's to keep; it sits after the gap, before "Download".
    explicit FilesPaneHead(Props props, QWidget *extra = nullptr, QWidget *parent = nullptr);

    // Puts `made` under the head of `pane` (a column of the head and one content) in the
    // place of `content`, which goes once the event loop is back; with nothing made, a stretch
    // keeps the head at the top. A content without a name is called `identifier`.
    static void replaceContent(QWidget &pane, QWidget *&content, QWidget *made, const QString &identifier);
    // What a pane shows under its head while its content loads: still bars of these widths.
    [[nodiscard]] static QWidget *loadingBars(std::span<const int> widths);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);
    [[nodiscard]] QLabel *pathLabel() const { return m_path; }
    [[nodiscard]] QLabel *metaLabel() const { return m_meta; }
    [[nodiscard]] QWidget *extra() const { return m_extra; }
    [[nodiscard]] KitButton *downloadButton() const { return m_download; }

    // The path and facts take the widths they were last given, so the layout's own least
    // width would hold the pane at its widest: the head narrows to its edges and fits its
    // words again at each resize. Narrower than its controls, the row runs on past the pane's
    // edge, which cuts it off.
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void elidePath();

    Props m_props;
    QWidget *m_row = nullptr;
    QLabel *m_path = nullptr;
    QLabel *m_meta = nullptr;
    QWidget *m_extra = nullptr;
    KitButton *m_download = nullptr;
};

} // namespace quenby
