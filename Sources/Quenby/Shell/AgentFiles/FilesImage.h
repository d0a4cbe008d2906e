#pragma once

#include <QByteArray>
#include <QImage>
#include <QWidget>

namespace quenby {

// An image file's preview: the decoded picture fitted into the space it gets, keeping its
// proportions and never drawn larger than its own size, with corners of radius 7 and a
// hairline border, 14 points in from every edge and centred. Bytes that do not decode draw
// nothing; the pane shows its message instead.
class FilesImage final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QByteArray data;
    };

    static constexpr int padding = 14;
    static constexpr qreal radius = 7;

    explicit FilesImage(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // Whether the bytes decode to a picture.
    [[nodiscard]] bool decodes() const { return !m_image.isNull(); }
    // Where the picture is drawn.
    [[nodiscard]] QRectF pictureRect() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
    QImage m_image;
};

} // namespace quenby
