#pragma once

#include "Shell/Chat/ConversationStyle.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QBoxLayout;
class QLabel;
class QScrollArea;

namespace quenby {

class ActionTimer;
class ChatText;
struct ChatMarkdownContext;

// A fenced code block: on a well with a 1-point border, radius 10, a header with the
// language ("code" without one) and a "Copy" button, over the code verbatim in Geist Mono.
// Long lines scroll sideways and never wrap. Copy puts the code on the clipboard and reads
// "Copied" for 1.5 s; each press starts its own reset, so after two presses in that time
// "Copy" is back 1.5 s after the first, and each reset clears the word when its time ends.
class ChatCodeBlock final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int copiedMs = 1500;

    struct Props
    {
        std::optional<QString> language;
        QString code;
        ConversationStyle style;
        std::shared_ptr<const ChatMarkdownContext> context;
    };

    explicit ChatCodeBlock(Props props, QWidget *parent = nullptr);
    ~ChatCodeBlock() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The "Copied" mark; forced from outside for renders.
    [[nodiscard]] bool copied() const { return m_copied; }
    void setCopied(bool copied);
    // What the button does: the code onto the clipboard, "Copied", and its reset started.
    void copy();

    [[nodiscard]] QString languageText() const;
    [[nodiscard]] QAbstractButton *copyButton() const { return m_copy; }
    [[nodiscard]] ChatText *body() const { return m_body; }
    [[nodiscard]] QScrollArea *scrollArea() const { return m_scroll; }
    [[nodiscard]] qreal firstBaseline() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyProps();

    Props m_props;
    bool m_copied = false;
    QBoxLayout *m_header = nullptr;
    QLabel *m_language = nullptr;
    QAbstractButton *m_copy = nullptr;
    QScrollArea *m_scroll = nullptr;
    ChatText *m_body = nullptr;
    // One per press still waiting.
    std::vector<std::unique_ptr<ActionTimer>> m_resets;
};

} // namespace quenby
