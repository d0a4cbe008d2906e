#pragma once

#include "Shell/Kit/CodeView.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

namespace quenby {

class KitRule;

// A diff side by side: two numbered code views of equal width with a dashed rule between them,
// each under an optional title. It does not pair lines: the caller gives both sides the same
// number of rows, row n of the left facing row n of the right, and fills a missing cell with a
// line without numbers holding one empty plain run. Every row being 21 points high, facing rows
// stay level when both sides have a title or neither has.
class SideBySide final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QList<CodeView::Line> left;
        QList<CodeView::Line> right;
        std::optional<QString> leftTitle;
        std::optional<QString> rightTitle;
    };

    // The design's measures, in points.
    static constexpr qreal titleSize = 12.5;
    static constexpr int titleSidePadding = 14;
    static constexpr int titleTopPadding = 8;
    static constexpr int codePadding = 10;

    explicit SideBySide(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // A title as shown: in label case.
    [[nodiscard]] static QString shownTitle(const QString &title);
    // The filler line for a missing cell.
    [[nodiscard]] static CodeView::Line filler(qint64 id);

    [[nodiscard]] CodeView *leftView() const { return m_leftView; }
    [[nodiscard]] CodeView *rightView() const { return m_rightView; }
    [[nodiscard]] KitRule *rule() const { return m_rule; }
    // The title widgets; hidden when that side has no title.
    [[nodiscard]] QWidget *leftTitle() const { return m_leftTitle; }
    [[nodiscard]] QWidget *rightTitle() const { return m_rightTitle; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    [[nodiscard]] int titleBlock(const std::optional<QString> &title) const;
    [[nodiscard]] int columnHeight(const CodeView &view, const std::optional<QString> &title) const;
    void place();

    Props m_props;
    QWidget *m_leftTitle = nullptr;
    QWidget *m_rightTitle = nullptr;
    CodeView *m_leftView = nullptr;
    CodeView *m_rightView = nullptr;
    KitRule *m_rule = nullptr;
};

} // namespace quenby
