#include "Shell/Kit/KitSaveBar.h"

#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitKeys.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitText.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPointer>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// A note of at most two lines: wrapped at words, cut after the second line.
class SaveBarNote final : public QLabel
{
public:
    using QLabel::QLabel;

    int heightForWidth(int width) const override { return std::min(QLabel::heightForWidth(width), twoLines()); }
    QSize sizeHint() const override
    {
        const QSize hint = QLabel::sizeHint();
        return QSize(hint.width(), std::min(hint.height(), twoLines()));
    }
    QSize minimumSizeHint() const override { return QSize(0, fontMetrics().height()); }

private:
    [[nodiscard]] int twoLines() const { return fontMetrics().lineSpacing() + fontMetrics().height(); }
};

} // namespace

KitSaveBar::KitSaveBar(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    using namespace KitLayout;
    m_cancel = new KitButton(
        { .title = u"Cancel"_s, .style = KitButton::Style::ghost, .size = KitButton::Size::sm, .action = [this] {
             runCancel();
         } });
    m_save = new KitButton(
        { .title = m_props.primary, .style = KitButton::Style::ink, .size = KitButton::Size::sm, .action = [this] {
             runConfirm();
         } });
    m_save->setEnabled(!m_props.disabled);

    if (m_props.note) {
        m_note = new SaveBarNote(*m_props.note);
        m_note->setTextFormat(Qt::PlainText);
        m_note->setFont(WorkspaceFont::font(12.5));
        m_note->setWordWrap(true);
        m_note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // A size policy set after the wrapping replaces the one wrapping asked for, and a bar
        // whose note does not say its height follows its width gets a single line's height.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Maximum);
        policy.setHeightForWidth(true);
        m_note->setSizePolicy(policy);
        KitText::setColor(m_note, &WorkspaceTheme::secondary);
        // The note takes the room while it shows; a sheet hides it once nothing is missing,
        // and the spacer (no stretch of its own) then keeps the buttons at the right instead
        // of the row sharing the room out among them.
        Row({ Aligned { m_note, Qt::AlignVCenter, 1 }, Stretch { 0 }, m_cancel, m_save }, 10, QMargins(32, 14, 32, 14))
            .attachTo(this);
    } else {
        Row({ Stretch {}, m_cancel, m_save }, 10, QMargins(32, 14, 32, 14)).attachTo(this);
    }

    // One handler per key, so a press runs the action once.
    QWidget &scope = m_props.scope ? *m_props.scope : static_cast<QWidget &>(*this);
    // The sheet may outlive the bar: its keys then do nothing.
    const QPointer<KitSaveBar> bar(this);
    KitKeys::bind(scope, QKeySequence(Qt::Key_Escape), [bar] {
        if (bar)
            bar->runCancel();
    });
    for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Enter }) {
        KitKeys::bind(scope, QKeySequence(key), [bar] {
            if (bar)
                bar->runConfirm();
        });
    }
}

KitSaveBar::~KitSaveBar() = default;

void KitSaveBar::setDisabled(bool disabled)
{
    m_props.disabled = disabled;
    m_save->setEnabled(!disabled);
}

void KitSaveBar::runConfirm()
{
    if (m_props.disabled || !m_props.confirm)
        return;
    m_props.confirm();
}

void KitSaveBar::runCancel()
{
    if (m_props.cancel)
        m_props.cancel();
}

void KitSaveBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), WorkspaceTheme::background());
    // The strong rule across the top edge.
    painter.fillRect(QRect(0, 0, width(), 1), WorkspaceTheme::lineStrong());
}

} // namespace quenby
