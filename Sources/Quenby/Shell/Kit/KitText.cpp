/*
 * Makes plain-text labels, keeps palette colours in step with the appearance, and breaks text into
 * a limited number of lines. A token colour goes to a follower object living as a child of the
 * coloured widget, which sets it at once and checks it again before each paint of that widget. A
 * fixed colour first takes the role away from the follower, then writes the palette directly. Line
 * breaking shares no state with the rest.
 */
#include "Shell/Kit/KitText.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QList>
#include <QPalette>
#include <QTextLayout>
#include <QWidget>

#include <utility>

namespace quenby::KitText {
namespace {

// Watches one widget's paint events and brings the followed palette roles up to date before
// each. A change of appearance repaints every window, so this is where it is seen; the palette
// is only set when a colour really moved, so painting stays cheap and settles after one round.
class KitTextPaletteFollower final : public QObject
{
public:
    explicit KitTextPaletteFollower(QWidget &widget)
        : QObject(&widget)
        , m_widget(widget)
    {
        widget.installEventFilter(this);
    }

    // Looks among the widget's direct children, so the follower needs no separate registry and is
    // deleted along with the widget. The class has no Q_OBJECT, hence dynamic_cast and not
    // qobject_cast. With `make` off, a widget that follows nothing gives null.
    static KitTextPaletteFollower *of(QWidget &widget, bool make)
    {
        for (QObject *child : widget.children()) {
            if (auto *follower = dynamic_cast<KitTextPaletteFollower *>(child))
                return follower;
        }
        return make ? new KitTextPaletteFollower(widget) : nullptr;
    }

    void follow(QPalette::ColorRole role, Token color)
    {
        // Dropping the old entry first keeps one entry per role; with two, both would be applied
        // in turn and the palette would change on every paint.
        stop(role);
        m_roles.append({ role, std::move(color) });
        apply();
    }

    void stop(QPalette::ColorRole role)
    {
        m_roles.removeIf([role](const Followed &followed) { return followed.role == role; });
    }

    void apply()
    {
        QPalette palette = m_widget.palette();
        bool moved = false;
        for (const Followed &followed : std::as_const(m_roles)) {
            const QColor color = followed.color();
            for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
                if (palette.color(group, followed.role) != color) {
                    palette.setColor(group, followed.role, color);
                    moved = true;
                }
            }
        }
        // Setting a palette schedules another paint, which leads back here; without this test the
        // widget would repaint without end.
        if (moved)
            m_widget.setPalette(palette);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_widget && event->type() == QEvent::Paint)
            apply();
        // The paint goes on to the widget, which now draws with the updated palette.
        return false;
    }

private:
    struct Followed
    {
        QPalette::ColorRole role;
        Token color;
    };

    QWidget &m_widget;
    QList<Followed> m_roles;
};

} // namespace

QLabel *label(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    setColor(label, color);
    return label;
}

QLabel *label(const QString &text, const QFont &font, Token color, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    setColor(label, std::move(color));
    return label;
}

void setColor(QLabel *label, const QColor &color)
{
    // Must come before the palette is set: a token still followed would put its own colour back at
    // the next paint.
    stopFollowing(*label, QPalette::WindowText);
    QPalette palette = label->palette();
    // Every colour group, the disabled one included.
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

void setColor(QLabel *label, Token color)
{
    follow(*label, QPalette::WindowText, std::move(color));
}

void follow(QWidget &widget, QPalette::ColorRole role, Token color)
{
    KitTextPaletteFollower::of(widget, true)->follow(role, std::move(color));
}

void stopFollowing(QWidget &widget, QPalette::ColorRole role)
{
    // The role keeps the last colour it was given; the follower itself stays, ready for a later
    // token.
    if (KitTextPaletteFollower *follower = KitTextPaletteFollower::of(widget, false))
        follower->stop(role);
}

} // namespace quenby::KitText

namespace quenby::KitText {

void restyle(QWidget &widget)
{
    if (KitTextPaletteFollower *follower = KitTextPaletteFollower::of(widget, false))
        follower->apply();
}

QStringList wrappedLines(const QString &text, const QFont &font, qreal width, int maxLines)
{
    QStringList shown;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // The last permitted line takes all the remaining text and is elided to the width. With
        // `maxLines` 2, this is reached once one line is stored; a remainder that fits is kept
        // whole. `maxLines` has to be 1 or more for the limit to apply.
        if (shown.size() == maxLines - 1) {
            const QString rest = text.mid(line.textStart());
            shown.append(QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width));
            break;
        }
        // Trimming drops the space at which the line was broken.
        shown.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return shown;
}

} // namespace quenby::KitText
