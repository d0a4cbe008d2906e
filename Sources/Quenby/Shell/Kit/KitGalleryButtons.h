#pragma once

#include "Shell/Kit/KitLook.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

namespace quenby {

// The gallery's buttons section: every button style in each forced look and disabled, a small
// one with a glyph, then the shell's own buttons, badges and state dots and the kebab closed
// and open.
class KitGalleryButtons final : public QWidget
{
    Q_OBJECT

public:
    struct Look
    {
        QString label;
        std::optional<KitLook> look;
        bool disabled = false;
    };

    explicit KitGalleryButtons(QList<Look> looks, QWidget *parent = nullptr);

    [[nodiscard]] const QList<Look> &looks() const { return m_looks; }

    // Rest, hover, pressed, focus and disabled, in that order.
    [[nodiscard]] static QList<Look> standardLooks();

private:
    QList<Look> m_looks;
};

} // namespace quenby
