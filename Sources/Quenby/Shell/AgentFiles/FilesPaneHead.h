#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <span>

class QBoxLayout;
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

    // `extra`, when given, is the head's to keep; it sits after the gap, before "Download",
    // and is left out of a pane too narrow to hold it whole.
    explicit FilesPaneHead(Props props, QWidget *extra = nullptr, QWidget *parent = nullptr);

    // Puts `made` under the head of `pane` (a column of the head and one content) in the
    // place of `content`, which goes once the event loop is back; with nothing made, a stretch
    // keeps the head at the top. A content without a name is called `identifier`.
    static void replaceContent(QWidget &pane, QWidget *&content, QWidget *made, const QString &identifier);
    // What a pane shows under its head while its content loads: still bars of these widths.
    [[nodiscard]] static QWidget *loadingBars(std::span<const int> widths);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);
    // A tab too narrow for the tree beside the pane shows one at a time: with `back` set, the
    // head leads with "Show files", which runs it; none hides the button.
    void setBack(std::function<void()> back);
    [[nodiscard]] KitButton *backButton() const { return m_back; }

    [[nodiscard]] QLabel *pathLabel() const { return m_path; }
    [[nodiscard]] QLabel *metaLabel() const { return m_meta; }
    [[nodiscard]] QWidget *extra() const { return m_extra; }
    [[nodiscard]] KitButton *downloadButton() const { return m_download; }

    // Whether the controls sit on a line of their own under the path, the row being too
    // narrow for them and the file's name side by side.
    [[nodiscard]] bool stacked() const { return m_stacked; }

    // The path and facts take the widths they were last given, so the layout's own least
    // width would hold the pane at its widest: the head narrows to its edges and fits its
    // words again at each resize.
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void elidePath();
    void placeControls(bool below);

    Props m_props;
    QWidget *m_row = nullptr;
    QBoxLayout *m_rowLayout = nullptr;
    QWidget *m_below = nullptr;
    QBoxLayout *m_belowLayout = nullptr;
    bool m_stacked = false;
    bool m_extraFits = true;
    QLabel *m_path = nullptr;
    QLabel *m_meta = nullptr;
    QWidget *m_extra = nullptr;
    KitButton *m_download = nullptr;
    KitButton *m_back = nullptr;
    std::function<void()> m_backAction;
};

} // namespace quenby
