#pragma once

#include "Placement/PlatformConflictSides.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QPlainTextEdit;

namespace quenby {

class KitWrapText;
class MonoLabel;
class OutlineButton;

// One side of a conflicted file on the merge page: its title, the side's lines in a box and
// the button that takes that side. The lines are one read-only, wrapping, selectable text view
// whose rows the common ancestor does not account for carry a coral wash (one extra selection
// per such row in and near the view, moved along as it scrolls), so a side of ten thousand
// lines costs one document, not a widget per line; only the rows in view are painted. A side that is missing or has no text shows its sentence
// instead. The box's border turns green when the file was settled with this side.
class MergeSidePane final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString title;
        std::optional<PlatformConflictSides::Side> side;
        // The common ancestor's text; none marks every row.
        std::optional<QString> base;
        QString button;
        bool chosen = false;
        // A resolution is being sent: the button waits.
        bool working = false;
        std::function<void()> action;

        friend bool operator==(const Props &a, const Props &b)
        {
            return a.title == b.title && a.side == b.side && a.base == b.base && a.button == b.button
                && a.chosen == b.chosen && a.working == b.working;
        }
    };

    static constexpr int boxMinimum = 180;
    static constexpr int boxMaximum = 360;
    static constexpr qreal boxRadius = 16;

    explicit MergeSidePane(Props props, QWidget *parent = nullptr);
    ~MergeSidePane() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    // Rebuilds the lines only when the side or its ancestor changed.
    void setProps(Props props);

    // The text split at every newline, the empty piece after a final newline dropped; the
    // empty text is one empty line.
    [[nodiscard]] static QStringList lines(const QString &text);

    // The side's lines, or null while the side shows its sentence.
    [[nodiscard]] QPlainTextEdit *text() const { return m_text; }
    // The side's sentence, or null while it shows lines.
    [[nodiscard]] KitWrapText *sentence() const { return m_sentence; }
    [[nodiscard]] OutlineButton *button() const { return m_button; }
    // The box the lines or the sentence sit in.
    [[nodiscard]] QWidget *box() const;
    // The rows carrying the wash, in order.
    [[nodiscard]] QList<qsizetype> marked() const { return m_marked; }
    // The box's height for its rows at the present width, within its bounds.
    [[nodiscard]] int wantedHeight() const { return m_wanted; }
    // A box at least this tall (the facing view lines up both sides' buttons); 0 takes the
    // box's own height.
    void setShortestBox(int height);

Q_SIGNALS:
    void wantedHeightChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Box;

    void fill();
    // The box as tall as the rows take at the present width, within its bounds.
    void fitBox();
    void applyBoxHeight();
    void applyButton();
    void mark();
    void markNearView();

    Props m_props;
    MonoLabel *m_title = nullptr;
    Box *m_box = nullptr;
    QPlainTextEdit *m_text = nullptr;
    KitWrapText *m_sentence = nullptr;
    OutlineButton *m_button = nullptr;
    QList<qsizetype> m_marked;
    qsizetype m_rows = 0;
    int m_wanted = boxMinimum;
    int m_shortest = 0;
    // The rows whose wash is set now, as selections of the text.
    qsizetype m_washedFrom = 0;
    qsizetype m_washedTo = -1;
};

} // namespace quenby
