#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace quenby {

class SkillCatalogGlyph;

// One warning sentence in a tinted, bordered box: the catalog's warning glyph on the
// sentence's first line, the sentence wrapping beside it. Read out as the sentence alone.
class SkillWarningBanner final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString text;
    };

    static constexpr int spacing = 10;
    static constexpr int paddingX = 12;
    static constexpr int paddingY = 10;
    static constexpr qreal radius = 10;
    static constexpr int glyphFrame = 14;
    static constexpr qreal glyphSize = 15;

    explicit SkillWarningBanner(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] QLabel *sentence() const { return m_text; }
    [[nodiscard]] SkillCatalogGlyph *glyph() const { return m_glyph; }

    // As tall as the sentence wraps at the banner's width (its hinted width before it has one).
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    Props m_props;
    SkillCatalogGlyph *m_glyph = nullptr;
    QLabel *m_text = nullptr;
    int m_width = -1;
};

} // namespace quenby
