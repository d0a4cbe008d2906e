/*
 * Stacks a skill's front matter lines above a markdown view and refills both in place when the
 * text changes. The constructor builds the two empty parts once, then shares show with setProps,
 * which returns early when the text is equal. Each filling replaces the front matter lines and
 * hands the body's blocks to the markdown view.
 */
#include "Shell/Marketplace/Skills/SkillMarkdown.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Library/SkillCatalog.h"
#include "Library/SkillDraft.h"
#include "Shell/Chat/ConversationStyle.h"
#include "Shell/Chat/Markdown/ChatInline.h"
#include "Shell/Chat/Markdown/ChatMarkdownCache.h"
#include "Shell/Chat/Markdown/ChatMarkdownView.h"
#include "Shell/Chat/Markdown/ChatText.h"
#include "Shell/Kit/KitIdentity.h"

#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

ConversationStyle skillMarkdownStyle()
{
    ConversationStyle style;
    style.body = 13;
    style.small = 10.5;
    style.padding = 12;
    style.spacing = 10;
    style.maxWidth = std::nullopt;
    style.detailHeight = 160;
    style.footer = false;
    style.scale = 1;
    style.relaid = false;
    return style;
}

} // namespace

SkillMarkdown::SkillMarkdown(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    KitIdentity::setIdentifier(*this, u"skill-catalog-markdown"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    m_front = new QWidget;
    auto *lines = new QVBoxLayout(m_front);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(frontSpacing);
    // Hidden from the start, because a visible empty widget would still cost the column its 8
    // points of spacing.
    m_front->hide();
    m_body = new ChatMarkdownView({ .blocks = {}, .style = skillMarkdownStyle() });
    column->addWidget(m_front);
    column->addWidget(m_body);
    show(m_props.text);
}

SkillMarkdown::~SkillMarkdown() = default;

void SkillMarkdown::setProps(Props props)
{
    if (props.text == m_props.text)
        return;
    m_props = std::move(props);
    show(m_props.text);
}

// This name hides QWidget::show(), so a call without arguments needs the base class's name in
// front of it.
void SkillMarkdown::show(const QString &text)
{
    // Deleted children leave their layout by themselves, so only the list needs clearing. Pointers
    // taken earlier from frontLines() dangle from here on.
    qDeleteAll(m_lines);
    m_lines.clear();
    const std::optional<QList<std::pair<QString, QString>>> pairs = SkillCatalog::frontmatter(text);
    if (pairs && !pairs->isEmpty()) {
        const QFont face = WorkspaceFont::mono(11);
        for (const auto &[key, value] : *pairs) {
            ChatInline::Run name = ChatInline::plain(key + u"  "_s, face);
            name.format.setProperty(ChatInline::colorToken, int(WorkspaceTheme::Token::text3));
            // The label colour is the faint one of this theme; the value names it by its role.
            auto *line = new ChatText({ .runs = { name, ChatInline::plain(value, face) },
                .color = WorkspaceTheme::Token::text3 });
            m_front->layout()->addWidget(line);
            m_lines.append(line);
        }
    }
    m_front->setVisible(!m_lines.isEmpty());
    // Starts from the view's current props and swaps only the blocks, which keeps the style given
    // in the constructor.
    ChatMarkdownView::Props body = m_body->props();
    body.blocks = ChatMarkdownCache::blocks(SkillDraft::preview(text).body);
    m_body->setProps(std::move(body));
}

} // namespace quenby
