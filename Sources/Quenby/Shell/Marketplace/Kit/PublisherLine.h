#pragma once

#include <QString>
#include <QWidget>

#include <optional>

namespace quenby {

class VerifiedSeal;

// A catalog item's publisher: the name in small monospaced type on one line, cut in the
// middle when the line is too narrow (the whole name is then its tooltip), followed, for a
// verified publisher, by the seal one point larger than the name.
class PublisherLine final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString text;
        bool verified = false;
        // The name's type size, in points.
        qreal size = 11;
    };

    static constexpr qreal gap = 5;

    explicit PublisherLine(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The seal while the publisher is verified; null otherwise.
    [[nodiscard]] VerifiedSeal *seal() const { return m_seal; }
    // The name as it is drawn at the present width.
    [[nodiscard]] QString shownText() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    [[nodiscard]] QFont nameFont() const;
    // The width the seal and its gap take; 0 without a seal.
    [[nodiscard]] qreal sealRoom() const;
    void place();

    Props m_props;
    VerifiedSeal *m_seal = nullptr;
    // Measured once per props: layouts ask many times a turn, and a card shown for another
    // skill would measure the name for each.
    mutable std::optional<QSize> m_natural;
    mutable std::optional<int> m_least;
    // The name as cut for a width, and where the seal stands after it: cut once per width,
    // not at every placing and paint.
    mutable QString m_shown;
    mutable qreal m_shownAdvance = 0;
    mutable int m_shownWidth = -1;
};

} // namespace quenby
