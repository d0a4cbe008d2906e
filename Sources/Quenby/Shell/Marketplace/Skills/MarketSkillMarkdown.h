#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace quenby {

class ActionTimer;
class ChatText;
class MarketSkillBlocks;
class UrlOpener;
struct ChatMarkdownContext;

// A skill's SKILL.md on a marketplace page: the front matter's key and value pairs as quiet
// rows ("key: " in the third text colour, the value in the secondary one, Geist Mono 11,
// wrapping, 4 points apart) over a dashed rule with 14 points above and below, shown only
// when the front matter holds a pair; then the markdown after it as MarketSkillBlocks. The
// whole text is always shown, never cut or folded, and can be selected. A link opens only
// when it is a web address (http or https, in any case); mail and file links and addresses
// without a scheme do nothing.
//
// The markdown is parsed once per text (ChatMarkdownCache): the same text again changes
// nothing, and a resize lays the pieces out again without making any anew.
class MarketSkillMarkdown final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int frontSpacing = 4;
    // The space above and below the front matter's rule.
    static constexpr int ruleSpace = 14;

    struct Props
    {
        QString text;
        // Where web links go; none hands them to the desktop.
        std::shared_ptr<UrlOpener> opener;
        // Makes the timer of a code block's "Copied"; none takes one on the event loop.
        std::function<std::unique_ptr<ActionTimer>()> timers;
    };

    explicit MarketSkillMarkdown(Props props, QWidget *parent = nullptr);
    ~MarketSkillMarkdown() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The front matter's rows, in the file's order (none when the part is not shown).
    [[nodiscard]] QList<ChatText *> frontRows() const;
    // Whether the front matter part (its rows and rule) is shown.
    [[nodiscard]] bool showsFrontMatter() const;
    [[nodiscard]] MarketSkillBlocks *body() const { return m_body; }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showText();

    Props m_props;
    std::shared_ptr<ChatMarkdownContext> m_context;
    QWidget *m_front = nullptr;
    MarketSkillBlocks *m_body = nullptr;
    bool m_shown = false;
    int m_width = -1;
};

} // namespace quenby
