#pragma once

#include "Conversation/ConversationTool.h"
#include "Shell/Chat/ConversationStyle.h"
#include "Design/WorkspaceTheme.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QPainter;
class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace quenby {

class BusyIndicator;
class KitFade;

// One tool call on the agent's page: a rounded row with a status mark (a spinner while it
// runs, a cross when it failed, a check otherwise) and the call's one-line summary, cut in
// the middle. A call with a detail shows a chevron and opens on a click to show the detail
// under the summary; a call without one ignores clicks. The row lightens under the pointer.
// `open` and `hovering` are its own state, kept while the row lives and forceable from
// outside; new props never reset them.
class ToolRowPage final : public QWidget
{
    Q_OBJECT

public:
    enum class Mark { spinner, cross, check };

    static constexpr int sidePadding = 14;
    static constexpr int headHeight = 40;
    static constexpr int markSide = 16;
    static constexpr qreal radius = 14;

    struct Props
    {
        ConversationTool tool;
        // Shown when the row opens; the thread passes the tool's own detail.
        std::optional<QString> detail;
        ConversationStyle style;
        // Makes the view that shows the detail, which the row then owns; none shows it in the
        // page's detail pane (ToolDetails).
        std::function<QWidget *(const QString &)> details;
    };

    explicit ToolRowPage(Props props, QWidget *parent = nullptr);
    ~ToolRowPage() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] bool open() const { return m_open; }
    void setOpen(bool open);
    [[nodiscard]] bool hovering() const { return m_hovering; }
    void setHovering(bool hovering);

    // The mark a status draws: any status but the four known ones reads as done.
    [[nodiscard]] static Mark mark(const QString &status);
    // The summary's colour: bad for a failed call, ink otherwise.
    [[nodiscard]] static WorkspaceTheme::Token summaryColor(const QString &status);
    // The summary as it fits `width` points: whole, or cut in the middle.
    [[nodiscard]] QString shownSummary(int width) const;

    [[nodiscard]] QAbstractButton *head() const { return m_head; }
    // The detail's view while the row is open (or fading out), else null.
    [[nodiscard]] QWidget *detailView() const { return m_detailView; }
    [[nodiscard]] BusyIndicator *spinner() const { return m_spinner; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void paintHead(QPainter &painter, const QRect &frame) const;
    void placeSpinner();
    // Shows the detail while open and given, fading it in or out.
    void syncDetail();
    void fadeTo(qreal opacity);

    Props m_props;
    bool m_open = false;
    bool m_hovering = false;
    QAbstractButton *m_head = nullptr;
    BusyIndicator *m_spinner = nullptr;
    QWidget *m_detailBox = nullptr;
    QWidget *m_detailView = nullptr;
    std::optional<QString> m_shownDetail;
    QGraphicsOpacityEffect *m_fade = nullptr;
    QVariantAnimation *m_fading = nullptr;
    std::unique_ptr<KitFade> m_hover;
    std::unique_ptr<KitFade> m_turn;
};

} // namespace quenby
