/*
 * Shows a skill's text as front matter rows over a painted dashed rule, with the markdown body
 * below. setProps refreshes the link opener and timer source in a shared context, then calls
 * showText only if the text is new. showText fills the rows and hands the parsed body to
 * MarketSkillBlocks. The context object is made once and kept for the widget's life, which is what
 * lets the body keep its unchanged pieces.
 */
#include "Shell/Marketplace/Skills/MarketSkillMarkdown.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Desktop/UrlOpener.h"
#include "Library/SkillCatalog.h"
#include "Library/SkillDraft.h"
#include "Shell/Chat/Markdown/ChatInline.h"
#include "Shell/Chat/Markdown/ChatMarkdownCache.h"
#include "Shell/Chat/Markdown/ChatMarkdownContext.h"
#include "Shell/Chat/Markdown/ChatText.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Marketplace/Skills/MarketSkillBlocks.h"
#include "Support/ActionTimer.h"
#include "Support/LinkPolicy.h"

#include <QPainter>
#include <QPen>
#include <QVBoxLayout>
#include <QVariant>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// Skill text comes from anyone who publishes a skill: only web addresses leave the
// application, where the conversation would also hand mail addresses on.
class SkillWebOnlyOpener final : public UrlOpener
{
public:
    explicit SkillWebOnlyOpener(std::shared_ptr<UrlOpener> inner)
        : m_inner(std::move(inner))
    { }

    // The address is checked first, so the inner opener is not called for anything but a web
    // address. A refused address and a null inner opener both answer false.
    bool open(const QUrl &address) override { return LinkPolicy::isWeb(address) && m_inner && m_inner->open(address); }

private:
    std::shared_ptr<UrlOpener> m_inner;
};

// The front matter's rows over their dashed rule, which is painted in the bottom margin.
class SkillFrontMatter final : public QWidget
{
public:
    explicit SkillFrontMatter(QWidget *parent)
        : QWidget(parent)
        , m_column(new QVBoxLayout(this))
    {
        // The bottom margin is 2 × 14 + 1 = 29 points: the space above the rule, the rule itself
        // and the space below.
        m_column->setContentsMargins(0, 0, 0, 2 * MarketSkillMarkdown::ruleSpace + 1);
        m_column->setSpacing(MarketSkillMarkdown::frontSpacing);
    }

    void setPairs(const QList<std::pair<QString, QString>> &pairs, const std::function<void(const QUrl &)> &openLink)
    {
        // The rows are all made again on each call, so ChatText pointers obtained earlier from
        // rows() or frontRows() must not be used afterwards.
        qDeleteAll(m_rows);
        m_rows.clear();
        const QFont face = WorkspaceFont::mono(11);
        for (const auto &[key, value] : pairs) {
            ChatInline::Run name = ChatInline::plain(key + u": "_s, face);
            // Only the key's run is given a colour token of its own; the row's colour is set for
            // the rest.
            name.format.setProperty(ChatInline::colorToken, int(WorkspaceTheme::Token::text3));
            auto *row = new ChatText({ .runs = { name, ChatInline::plain(value, face) },
                                         .color = WorkspaceTheme::Token::secondary,
                                         .openLink = openLink },
                this);
            m_column->addWidget(row);
            m_rows.append(row);
        }
    }

    [[nodiscard]] const QList<ChatText *> &rows() const { return m_rows; }
    [[nodiscard]] QSize sizeHint() const override { return MarketSkillBlocks::hint(*this, m_width); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QPen pen(WorkspaceTheme::lineStrong(), 1);
        // Dash lengths count in pen widths, so at width 1 this is 3 on and 3 off. The flat cap
        // keeps the dashes from growing into the gaps.
        pen.setDashPattern({ 3, 3 });
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        // Half a point into the strip, so the line falls on whole pixels.
        const qreal y = height() - MarketSkillMarkdown::ruleSpace - 0.5;
        // At a height of 100 the margin starts at 71 and y is 85.5, so the line covers 85 to 86
        // with 14 points on either side.
        painter.drawLine(QPointF(0, y), QPointF(width(), y));
    }
    void resizeEvent(QResizeEvent *event) override
    {
        m_width = width();
        QWidget::resizeEvent(event);
    }

private:
    QVBoxLayout *m_column;
    QList<ChatText *> m_rows;
    int m_width = -1;
};

} // namespace

MarketSkillMarkdown::MarketSkillMarkdown(Props props, QWidget *parent)
    : QWidget(parent)
    , m_context(std::make_shared<ChatMarkdownContext>())
{
    KitIdentity::setIdentifier(*this, u"skill-markdown"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_front = new SkillFrontMatter(this);
    // Hidden until a text brings pairs. The layout gives a hidden widget no room, so the rule and
    // its margin go with it.
    m_front->hide();
    m_body = new MarketSkillBlocks({ .context = m_context }, this);
    column->addWidget(m_front);
    column->addWidget(m_body);
    setProps(std::move(props));
}

MarketSkillMarkdown::~MarketSkillMarkdown() = default;

void MarketSkillMarkdown::setProps(Props props)
{
    // Compared before m_props is overwritten. m_shown makes the first call go through even for an
    // empty text, which would otherwise equal the default props.
    const bool sameText = m_shown && props.text == m_props.text;
    m_props = std::move(props);
    // The pieces hold the context, so a new opener or timer source reaches them unrebuilt.
    m_context->links
        = LinkOpener(std::make_shared<SkillWebOnlyOpener>(m_props.opener ? m_props.opener : UrlOpener::system()));
    m_context->timers = m_props.timers;
    if (!sameText)
        showText();
}

void MarketSkillMarkdown::showText()
{
    m_shown = true;
    const std::optional<QList<std::pair<QString, QString>>> pairs = SkillCatalog::frontmatter(m_props.text);
    // m_front is created only as a SkillFrontMatter, so the cast holds; the header keeps a plain
    // QWidget because the type is local to this file.
    auto *front = static_cast<SkillFrontMatter *>(m_front);
    const auto openLink = [weak = std::weak_ptr<const ChatMarkdownContext>(m_context)](const QUrl &link) {
        if (const auto held = weak.lock())
            held->open(link);
    };
    // Called even when there are no pairs, so that the rows of an earlier text are removed.
    front->setPairs(pairs.value_or(QList<std::pair<QString, QString>> {}), openLink);
    m_front->setVisible(pairs && !pairs->isEmpty());
    // The depth and context are the ones the body was constructed with, so its setProps sees the
    // same look and remakes only the blocks that differ.
    m_body->setProps({ .blocks = ChatMarkdownCache::blocks(SkillDraft::preview(m_props.text).body),
        .depth = 0,
        .context = m_context });
}

QList<ChatText *> MarketSkillMarkdown::frontRows() const
{
    if (!showsFrontMatter())
        return {};
    return static_cast<const SkillFrontMatter *>(m_front)->rows();
}

bool MarketSkillMarkdown::showsFrontMatter() const
{
    // isHidden tells whether this part was itself hidden. isVisible would also be false whenever a
    // parent is not on screen yet.
    return !m_front->isHidden();
}

QSize MarketSkillMarkdown::sizeHint() const
{
    return MarketSkillBlocks::hint(*this, m_width);
}

void MarketSkillMarkdown::resizeEvent(QResizeEvent *event)
{
    // sizeHint works from the last width given; the value is -1 until the first resize.
    m_width = width();
    QWidget::resizeEvent(event);
}

} // namespace quenby
