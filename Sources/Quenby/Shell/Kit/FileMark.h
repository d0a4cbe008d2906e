#pragma once

#include <QColor>
#include <QString>
#include <QStringView>
#include <QWidget>

#include <array>
#include <optional>

class QPainter;

namespace quenby {

struct FilesChangeStatus;

// The small lettered badge of a changed file: "A" added, "M" modified, "D" deleted, each in
// its tone, 16 points square. It reads as "Added", "Changed" or "Deleted".
class FileMark final : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { added, modified, deleted };
    static constexpr std::array<Kind, 3> allKinds { Kind::added, Kind::modified, Kind::deleted };

    struct Props
    {
        Kind kind = Kind::added;
    };

    static constexpr qreal side = 16;
    static constexpr qreal radius = 3;
    static constexpr qreal fontSize = 10;

    explicit FileMark(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The kind written as `raw`: exactly "A", "M" or "D" (letter case counts); none for any
    // other text.
    [[nodiscard]] static std::optional<Kind> kind(QStringView raw);
    // The kind of a change the files service reported; none for a status it does not know.
    [[nodiscard]] static std::optional<Kind> kind(const FilesChangeStatus &status);
    // The kind's letter.
    [[nodiscard]] static QString raw(Kind kind);
    // What assistive technology reads.
    [[nodiscard]] static QString label(Kind kind);
    [[nodiscard]] static QColor foreground(Kind kind);
    [[nodiscard]] static QColor background(Kind kind);

    // Draws the mark of `kind` in the square `box`.
    static void paint(QPainter &painter, Kind kind, const QRectF &box);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
};

} // namespace quenby
