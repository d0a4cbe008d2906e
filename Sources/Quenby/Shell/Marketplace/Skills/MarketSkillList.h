#pragma once

#include "Conversation/ChatMarkdown.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

class QSpacerItem;
class QVBoxLayout;

namespace quenby {

class MarketSkillBlocks;
struct ChatMarkdownContext;

// A list of a skill's text: one row per item, 6 points apart, each its marker in the
// secondary colour on the item's first baseline, 8 points, then the item's blocks one level
// deeper. An ordered list's markers are each item's number and "." ("1." for an item without
// one), digits of equal width, right-aligned in a frame at least (the most digits + 1) × 8.37
// wide, so 9 and 10 end at the same place; an unordered list's are "•" at the top, "◦" one
// level down and "▪" below that. The markers are painted: they decorate the items' text.
class MarketSkillList final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int itemSpacing = 6;
    static constexpr int markerGap = 8;
    // The width of one digit's place in a marker frame.
    static constexpr qreal digitWidth = 8.37;

    struct Props
    {
        ChatMarkdown::List list;
        int depth = 0;
        std::shared_ptr<const ChatMarkdownContext> context;
    };

    explicit MarketSkillList(Props props, QWidget *parent = nullptr);
    ~MarketSkillList() override;

    [[nodiscard]] const Props &props() const { return m_props; }

    // The marker of item `index` as drawn ("10.", "◦").
    [[nodiscard]] QString marker(qsizetype index) const;
    // The frame every marker of the list is drawn in.
    [[nodiscard]] qreal markerWidth() const { return m_markerWidth; }
    // The least frame of an ordered list's markers: (the most digits + 1) × 8.37.
    [[nodiscard]] static qreal leastMarkerWidth(const ChatMarkdown::List &list);
    [[nodiscard]] MarketSkillBlocks *item(qsizetype index) const;
    [[nodiscard]] qsizetype count() const { return m_items.size(); }
    [[nodiscard]] qreal firstBaseline() const;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    Props m_props;
    int m_width = -1;
    qreal m_markerWidth = 0;
    QList<MarketSkillBlocks *> m_items;
};

} // namespace quenby
