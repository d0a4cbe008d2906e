#pragma once

#include "Shell/Kit/KitGlyph.h"
#include "Shell/Kit/KitRole.h"
#include "Shell/Kit/KitTone.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;

namespace quenby {

class KitButton;
class KitWrapText;

// A toned message strip inside a page: the tone's glyph, an optional lead sentence in
// semibold, the message, and an optional button at the trailing edge. The message wraps
// and the strip grows with it. The inline form is smaller and never shows its button.
class KitBanner final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        KitTone tone = KitTone::info;
        std::optional<QString> lead;
        QString text;
        // A button that shows (the banner is not inline) must come with an action: without
        // one the banner is shown without the button, and says so in the log.
        std::optional<QString> button;
        // Picks the button's style.
        KitRole buttonRole = KitRole::primary;
        std::function<void()> action;
        // Point size of the lead and the message (12 in the inline form, whatever this says).
        qreal size = 12.5;
        // Drawn before the message; none shows the tone's own (check, warning, x, info).
        std::optional<KitGlyph> glyph;
        bool isInline = false;
    };

    explicit KitBanner(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The lead as shown: a full stop is added unless it is empty or already ends in ".", "!",
    // "?", ":" or "…".
    [[nodiscard]] static QString sentence(const QString &lead);

    // The lead sentence, a space and the message, as read out.
    [[nodiscard]] QString shownText() const;
    // The button, only while a title is given and the banner is not inline; else null.
    [[nodiscard]] KitButton *button() const;
    [[nodiscard]] qreal textSize() const;
    // The glyph drawn before the message.
    [[nodiscard]] KitGlyph shownGlyph() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    [[nodiscard]] bool centresItems() const;
    [[nodiscard]] QRectF glyphBox() const;

    Props m_props;
    QHBoxLayout *m_row = nullptr;
    KitWrapText *m_message = nullptr;
    KitButton *m_button = nullptr;
};

} // namespace quenby
