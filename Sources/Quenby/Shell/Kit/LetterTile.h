#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QPainter;

namespace quenby {

// A square tile with the first letter of a name on one of the avatar tints, picked from the
// tint key (or the name without one), so a thing wears the same tile everywhere. Decoration:
// hidden from accessibility.
class LetterTile final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString name;
        std::optional<QString> key;
        qreal size = 32;
    };

    explicit LetterTile(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }

    // The tint index: h = (h × 31 + scalar) mod 65536 over the key's Unicode scalars, mod 7.
    [[nodiscard]] static int tintIndex(const QString &key);
    // The first grapheme of the trimmed name, upper-cased; "·" when nothing is left.
    [[nodiscard]] static QString letter(const QString &name);

    // The tile's face at the painter's origin, for pieces that are a letter tile under
    // another name (a skill's tile) and must look exactly like one.
    static void paint(QPainter &painter, qreal size, const QString &name, const std::optional<QString> &key);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
};

} // namespace quenby
