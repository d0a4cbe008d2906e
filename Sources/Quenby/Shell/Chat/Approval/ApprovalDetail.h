#pragma once

#include "Shell/Chat/ConversationStyle.h"

#include <QHash>
#include <QString>
#include <QWidget>

class QTextEdit;

namespace quenby {

class ChatStyledText;

// The detail of an approval (often the command the agent wants to run) in its box: on a
// board card's one line only its first line, cut at the tail, and at the right how many lines
// that leaves unseen ("2 more lines", never cut); otherwise all of it, wrapped,
// selectable, in a box exactly as tall as the text up to the style's `detailHeight` and
// scrolling beyond. The text is plain: nothing the agent sends is read as markup, and a format
// character that reorders or hides text shows as a mark ("<U+202E>"). However long the
// detail, no more of it is laid out than the box can show: past shownUnits (lineUnits for the
// one line) it is cut, the cut shown by "…".
class ApprovalDetail final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString detail;
        ConversationStyle style;
        bool oneLine = false;

        friend bool operator==(const Props &, const Props &) = default;
    };

    // The most of a detail the box lays out, in UTF-16 units: far more than the tallest box
    // shows at once (about sixteen lines), so a command of any real length shows whole and
    // scrolls, while one of a megabyte costs no more to lay out than this.
    static constexpr qsizetype shownUnits = 20'000;
    // The most of the first line the one-line form lays out: more than the widest card shows.
    static constexpr qsizetype lineUnits = 1'000;
    // The widths whose text height is kept at once; more start the table afresh.
    static constexpr qsizetype heightsKept = 64;

    explicit ApprovalDetail(Props props, QWidget *parent = nullptr);
    ~ApprovalDetail() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The one-line form's text: the first non-empty line of the detail split at line
    // breaks; the whole detail when it has none (it is only line breaks, or empty).
    [[nodiscard]] static QString firstLine(const QString &detail);
    // How many non-empty lines the one-line form leaves unseen after the one it shows.
    [[nodiscard]] static int hiddenLines(const QString &detail);
    // What a form lays out of a detail: the whole (the one-line form's first line) within its
    // bound, else the part within it followed by "…"; hidden characters marked.
    struct Shown
    {
        QString text;
        bool cut = false;
    };
    [[nodiscard]] static Shown shown(const QString &detail, bool oneLine);

    // The box's inner padding and corner radius for a style.
    [[nodiscard]] QMargins padding() const;
    [[nodiscard]] qreal radius() const;
    // The height the text takes inside the box at a box width, before the cap; a text taller
    // than the cap is laid out only until it passes it, so the height given is then above the
    // cap but not always the whole.
    [[nodiscard]] int textHeight(int width) const;
    // How many times the text has been laid out to find its height since it was made.
    [[nodiscard]] int measurements() const;
    // Whether the whole text does not fit under the cap and scrolls.
    [[nodiscard]] bool scrolls() const;

    // The selectable text of the full form; null in the one-line form.
    [[nodiscard]] QTextEdit *textView() const;
    // The text of the one-line form; null in the full form.
    [[nodiscard]] ChatStyledText *line() const;
    // The one-line form's count of unseen lines; null in the full form and when none are.
    [[nodiscard]] ChatStyledText *more() const;
    // Whether the one-line form leaves any of the detail unseen at its present width: lines
    // after the one it shows, or the end of that line. Always false in the full form.
    [[nodiscard]] bool hidesPart() const;

    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

Q_SIGNALS:
    // hidesPart() changed, as the width changed or a new detail came.
    void hidesPartChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void apply();
    [[nodiscard]] QFont textFont() const;
    [[nodiscard]] int cap() const;
    void place();

    Props m_props;
    // The detail as shown, its hidden format characters marked, within its bound.
    QString m_shown;
    // The bound left some of the detail out.
    bool m_cut = false;
    // The widest line of the full form, in points.
    int m_widest = 0;
    // The text's height by inner width, for the present props.
    mutable QHash<int, int> m_heights;
    mutable int m_measurements = 0;
    // The text view was made while the box was hidden and has not been shown yet.
    bool m_opening = false;
    QTextEdit *m_text = nullptr;
    ChatStyledText *m_line = nullptr;
    ChatStyledText *m_more = nullptr;
    bool m_hidesPart = false;
};

} // namespace quenby
