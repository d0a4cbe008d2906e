#pragma once

#include "Conversation/ConversationApproval.h"
#include "Shell/Chat/ConversationStyle.h"

#include <QMetaObject>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QBoxLayout;

namespace quenby {

class ApprovalButtons;
class ApprovalDetail;
class ChatStyledText;
class ConversationStore;
class KitFade;
class StateChipDot;
struct ConversationModel;

// One approval of the agent: "Needs your OK" with its title, the detail in a box when there
// is one, and while the agent still waits for it the buttons that answer it; once it no
// longer waits the card stays where it is and says what was chosen ("Answered: …") or "No
// longer waiting.". Waiting, it is tinted with a coral border; otherwise it sits on the
// surface with a hairline, the change fading over 0.2 s. Page form on the page (`footer`),
// compact elsewhere, and on a board card's panel one line for the title and the detail. A
// title or detail that line does not show whole is not allowed from the card: its buttons ask
// for the agent's page (openPage), where all of it shows. Format characters that reorder or
// hide text show in the title and the detail as marks ("<U+202E>"), so the request reads in
// the order it was sent.
// It redraws whenever the store's model changes; it never changes itself on a press.
class ApprovalCard final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        std::shared_ptr<ConversationStore> store;
        ConversationApproval approval;
        // The id of the option the conversation records as chosen; the thread passes its
        // approval item's, other callers none.
        std::optional<QString> answered;
        ConversationStyle style;
        bool oneLine = false;

        friend bool operator==(const Props &, const Props &) = default;
    };

    static constexpr int fadeMs = 200;
    // The share of the coral in the waiting card's border.
    static constexpr qreal borderOpacity = 0.35;

    explicit ApprovalCard(Props props, QWidget *parent = nullptr);
    ~ApprovalCard() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // Whether the agent still waits for `approval`: nothing was answered and the model's
    // state carries an approval with the same id.
    [[nodiscard]] static bool waiting(
        const ConversationApproval &approval, const std::optional<QString> &answered, const ConversationModel &model);
    [[nodiscard]] bool waiting() const { return m_waiting; }
    // The foot of a card that no longer waits: "Answered: " and the chosen option's kind in
    // this application's words (ApprovalButtons::kindTitle; the id itself when no option has
    // it), or "No longer waiting.".
    [[nodiscard]] static QString footText(const ConversationApproval &approval, const std::optional<QString> &answered);

    // The card's padding, part spacing and corner radius for its form.
    [[nodiscard]] QMargins padding() const;
    [[nodiscard]] int partSpacing() const;
    [[nodiscard]] qreal radius() const;

    // The pieces, for tests: null while not shown in the present form and state.
    [[nodiscard]] ApprovalButtons *buttons() const;
    [[nodiscard]] ApprovalDetail *detail() const;
    [[nodiscard]] ChatStyledText *foot() const;
    [[nodiscard]] ChatStyledText *headline() const;
    [[nodiscard]] ChatStyledText *title() const;
    [[nodiscard]] StateChipDot *dot() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

Q_SIGNALS:
    // The person asked to answer on the agent's page.
    void openPage();

private:
    void observe();
    void refresh();
    void apply();
    // Whether the request is answered on the agent's page: a board card's one line hides part
    // of its title or detail at the present width.
    [[nodiscard]] bool review() const;

    Props m_props;
    bool m_waiting = false;
    QMetaObject::Connection m_watch;
    std::unique_ptr<KitFade> m_fade;
    QBoxLayout *m_column = nullptr;
    QBoxLayout *m_headRow = nullptr;
    QWidget *m_head = nullptr;
    StateChipDot *m_dot = nullptr;
    ChatStyledText *m_needsOK = nullptr;
    ChatStyledText *m_title = nullptr;
    ChatStyledText *m_headline = nullptr;
    ApprovalDetail *m_detail = nullptr;
    ApprovalButtons *m_buttons = nullptr;
    ChatStyledText *m_foot = nullptr;
};

} // namespace quenby
