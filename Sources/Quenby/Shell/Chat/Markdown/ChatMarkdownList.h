#pragma once

#include "Conversation/ChatMarkdown.h"
#include "Shell/Chat/ConversationStyle.h"
#include "Design/WorkspaceTheme.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

class QSpacerItem;
class QVBoxLayout;

namespace quenby {

class ChatMarkdownBlocks;
struct ChatMarkdownContext;

// A list block: one row per item, spaced by round(body × 0.35), each a marker in the
// secondary colour on the first line's baseline, 7 points, then the item's blocks one level
// deeper. Ordered markers are the item's number and "." right-aligned in a frame at least
// body × 0.62 × (the most digits + 1) wide, so 9 and 10 line up; bullets are "•", "◦" one
// level down and "▪" below that, centred in at least body × 0.6. The markers are painted:
// the numbers are read from the items' own text order, the bullets only decorate.
class ChatMarkdownList final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        ChatMarkdown::List list;
        ConversationStyle style;
        int depth = 0;
        WorkspaceTheme::Token color = WorkspaceTheme::Token::ink;
        std::shared_ptr<const ChatMarkdownContext> context;
    };

    explicit ChatMarkdownList(Props props, QWidget *parent = nullptr);
    ~ChatMarkdownList() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The marker of item `index` as drawn ("3.", "•").
    [[nodiscard]] QString marker(qsizetype index) const;
    // The width of the markers' frame, the same for every item of the list.
    [[nodiscard]] qreal markerWidth() const;
    // The blocks of item `index`, or null.
    [[nodiscard]] ChatMarkdownBlocks *item(qsizetype index) const;
    [[nodiscard]] qsizetype count() const { return m_items.size(); }
    [[nodiscard]] qreal firstBaseline() const;

    // The bullet of an unordered list at `depth`.
    [[nodiscard]] static QString bullet(int depth);
    // The largest count of decimal characters among the items' numbers; 1 when none has one.
    [[nodiscard]] static int digits(const ChatMarkdown::List &list);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void measureMarkers();

    Props m_props;
    int m_width = -1;
    QVBoxLayout *m_column = nullptr;
    QList<ChatMarkdownBlocks *> m_items;
    QList<QSpacerItem *> m_gaps;
    qreal m_markerWidth = 0;
};

} // namespace quenby
