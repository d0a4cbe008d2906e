#pragma once

#include <QList>
#include <QString>
#include <QWidget>

namespace quenby {

class ChatMarkdownView;
class ChatText;

// A SKILL.md in the skill catalog's file view: its front matter as one line per pair (the
// key and two spaces in the faint colour, the value in the label colour, mono 11, wrapping),
// 2 points apart, then the body as markdown, 8 points below. Text without front matter, or
// with one never closed, shows only its body: the whole text. The body's blocks come from
// the shared markdown memo, so the same text is never parsed twice.
class SkillMarkdown final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString text;
    };

    static constexpr int spacing = 8;
    static constexpr int frontSpacing = 2;

    explicit SkillMarkdown(Props props, QWidget *parent = nullptr);
    ~SkillMarkdown() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The front matter's lines, in the file's order; empty when none is shown.
    [[nodiscard]] const QList<ChatText *> &frontLines() const { return m_lines; }
    [[nodiscard]] ChatMarkdownView *body() const { return m_body; }

private:
    void show(const QString &text);

    Props m_props;
    QWidget *m_front = nullptr;
    QList<ChatText *> m_lines;
    ChatMarkdownView *m_body = nullptr;
};

} // namespace quenby
