#pragma once

#include <QAbstractButton>
#include <QString>

namespace quenby {

// One file in a skill's facts: a file glyph, the path in the mono face on one line (cut in
// the middle when it does not fit) and its size at the trailing edge. The whole row is one
// button without chrome.
class SkillFileRow final : public QAbstractButton
{
    Q_OBJECT

public:
    struct Props
    {
        QString path;
        qint64 size = 0;
    };

    static constexpr int gap = 8;
    static constexpr int leastGap = 6;
    static constexpr qreal glyphSize = 13;

    explicit SkillFileRow(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    // The path as drawn in `width` points of room.
    [[nodiscard]] QString shownPath(int width) const;
    [[nodiscard]] QString sizeText() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    [[nodiscard]] int pathRoom(int width) const;

    Props m_props;
};

} // namespace quenby
