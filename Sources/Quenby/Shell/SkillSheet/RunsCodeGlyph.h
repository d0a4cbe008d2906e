#pragma once

#include <QString>
#include <QWidget>

namespace quenby {

// The compact form of RunsCode for tight file lists: "▷" alone in the warning colour, whole
// at its natural size; its tooltip and its name for assistive technology say "Runs code".
class RunsCodeGlyph final : public QWidget
{
    Q_OBJECT

public:
    [[nodiscard]] static QString glyph();
    [[nodiscard]] static QString words();

    explicit RunsCodeGlyph(QWidget *parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quenby
