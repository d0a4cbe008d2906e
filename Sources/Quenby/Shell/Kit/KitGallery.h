#pragma once

#include <QList>
#include <QWidget>

namespace quenby {

class KitGallerySection;

// One tall page, 1440 points wide, of every kit piece in every state it can be forced into:
// a header, then numbered sections, each under a dashed strong rule. It has no behaviour;
// every action in it is empty, and hover, pressed and focus are forced through looks since
// nothing points at an off-screen page.
class KitGallery final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int pageWidth = 1440;

    explicit KitGallery(QWidget *parent = nullptr);

    // The sections in drawing order; each carries the identifier "kit-gallery-NN".
    [[nodiscard]] const QList<KitGallerySection *> &sections() const { return m_sections; }

private:
    QList<KitGallerySection *> m_sections;
};

} // namespace quenby
