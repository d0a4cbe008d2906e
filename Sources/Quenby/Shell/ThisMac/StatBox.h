#pragma once

#include <QWidget>

namespace quenby {

// The card that frames one figure of the ready panel: its content padded 16 on every side at
// the top left, across the whole width it is given, on the surface fill with corners of 16,
// edged inside by a hairline. Flat: no shadow, so it spaces like any other widget.
class StatBox final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int padding = 16;
    static constexpr qreal radius = 16;

    // The box owns `content`.
    explicit StatBox(QWidget *content, QWidget *parent = nullptr);

    [[nodiscard]] QWidget *content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_content = nullptr;
};

} // namespace quenby
