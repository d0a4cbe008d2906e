#pragma once

#include "Board/CardToolLine.h"
#include "Conversation/ConversationTool.h"
#include "Shell/Kit/KitGlyph.h"
#include "Design/WorkspaceTheme.h"

#include <QWidget>

#include <optional>
#include <utility>

namespace quenby {

class BusyIndicator;

// One tool call on a board card: a small line of fixed size (it does not follow the card's
// zoom) with a glyph for the kind of tool, the summary split into a semibold verb and its
// subject, cut in the middle, the aside (a count, a result or a failure) at its natural size
// at the end, and a spinner while the call runs.
class CardToolRow final : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal textSize = 11.5;
    static constexpr qreal glyphSize = 12;
    static constexpr int horizontalPadding = 9;
    static constexpr int verticalPadding = 6;
    static constexpr int spacing = 8;
    static constexpr qreal radius = 9;

    struct Props
    {
        ConversationTool tool;
    };

    explicit CardToolRow(Props props, QWidget *parent = nullptr);
    ~CardToolRow() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The glyph for a call: team tools by their title first, then by the kind of tool.
    [[nodiscard]] static KitGlyph glyph(const ConversationTool &tool);
    [[nodiscard]] const CardToolLine &line() const { return m_line; }
    // The colours of the verb, the subject and the aside: a failed call's verb is bad, and so
    // is its subject when it has no verb; an aside is ok for a result, bad for a failure and
    // third-level text for a count.
    [[nodiscard]] static WorkspaceTheme::Token verbColor(const QString &status);
    [[nodiscard]] static WorkspaceTheme::Token subjectColor(const CardToolLine &line, const QString &status);
    [[nodiscard]] static WorkspaceTheme::Token asideColor(std::optional<CardToolLine::AsideKind> kind);
    // The verb (with its space) and the subject as they fit `width` points: whole, or the
    // two together cut in the middle; the first part is the verb's share.
    [[nodiscard]] std::pair<QString, QString> shownText(qreal width) const;
    [[nodiscard]] BusyIndicator *spinner() const { return m_spinner; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    [[nodiscard]] bool runs() const;
    [[nodiscard]] qreal asideWidth() const;
    void placeSpinner();

    Props m_props;
    CardToolLine m_line;
    BusyIndicator *m_spinner = nullptr;
};

} // namespace quenby
