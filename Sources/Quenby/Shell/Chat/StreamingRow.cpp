#include "Shell/Chat/StreamingRow.h"

#include "Shell/Models/ConversationStream.h"
#include "Support/ActionTimer.h"
#include "Support/Clock.h"

#include <QVBoxLayout>

#include <chrono>
#include <type_traits>
#include <utility>

namespace quenby {

StreamingRow::StreamingRow(ConversationStream &stream, Content content, std::shared_ptr<Clock> clock,
    std::unique_ptr<ActionTimer> timer, QWidget *parent)
    : QWidget(parent)
    , m_stream(&stream)
    , m_make(std::move(content))
    , m_clock(clock ? std::move(clock) : Clock::system())
    , m_timer(timer ? std::move(timer) : ActionTimer::eventLoop())
    , m_box(new QVBoxLayout(this))
{
    m_box->setContentsMargins(0, 0, 0, 0);
    m_box->setSpacing(0);
    connect(&stream, &ConversationStream::textChanged, this, &StreamingRow::streamChanged);
    // A reply already under way shows at once; an empty stream has nothing to draw and counts
    // as no draw, so its first piece shows at once too.
    if (stream.text())
        refresh();
}

StreamingRow::~StreamingRow()
{
    m_timer->stop();
}

std::chrono::nanoseconds StreamingRow::now() const
{
    return m_clock->monotonic();
}

void StreamingRow::setContent(Content content)
{
    m_make = std::move(content);
    if (m_content) {
        m_box->removeWidget(m_content);
        delete m_content;
        m_content = nullptr;
    }
    // A paced refresh already on its way stays on its way; it draws with the new content.
    if (m_shown) {
        m_shown.reset();
        refresh();
    }
}

void StreamingRow::streamChanged()
{
    if (!m_stream || !m_stream->text()) {
        // The reply ended or the link dropped: what it showed goes at once.
        refresh();
        return;
    }
    std::visit(
        [this](const auto &decision) {
            using Decision = std::decay_t<decltype(decision)>;
            if constexpr (std::is_same_v<Decision, ThreadPacing::Now>) {
                refresh();
            } else if constexpr (std::is_same_v<Decision, ThreadPacing::After>) {
                const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::duration<double>(decision.seconds));
                m_timer->start(std::max(wait, std::chrono::milliseconds(0)), [this] { due(); });
            }
        },
        m_pacing.arrived(now()));
}

void StreamingRow::due()
{
    // An event-loop timer may fire a little early; the row still never refreshes twice
    // within the interval.
    if (m_pacing.drawn) {
        const std::chrono::nanoseconds since = now() - *m_pacing.drawn;
        if (since >= std::chrono::nanoseconds(0) && since < ThreadPacing::interval) {
            const auto rest = std::chrono::ceil<std::chrono::milliseconds>(ThreadPacing::interval - since);
            m_timer->start(rest, [this] { due(); });
            return;
        }
    }
    refresh();
}

void StreamingRow::refresh()
{
    m_timer->stop();
    m_pacing.drew(now());
    std::optional<QString> text = m_stream ? m_stream->text() : std::nullopt;
    if (text == m_shown && (m_content || !text))
        return;
    ++m_refreshes;
    m_shown = std::move(text);
    if (!m_shown) {
        if (m_content)
            m_content->hide();
        Q_EMIT refreshed();
        return;
    }
    QWidget *made = m_make ? m_make(*m_shown, m_content, this) : nullptr;
    if (made != m_content) {
        if (m_content) {
            m_box->removeWidget(m_content);
            delete m_content;
        }
        m_content = made;
        if (m_content)
            m_box->addWidget(m_content);
    }
    if (m_content)
        m_content->show();
    Q_EMIT refreshed();
}

} // namespace quenby
