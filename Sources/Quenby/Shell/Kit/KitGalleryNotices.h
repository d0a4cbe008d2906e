#pragma once

#include <QWidget>

namespace quenby {

// The gallery's notices section: banners in each tone, card strips in each strip tone,
// meters, a step list, skeleton placeholders and a toast, all over fixed words.
class KitGalleryNotices final : public QWidget
{
    Q_OBJECT

public:
    explicit KitGalleryNotices(QWidget *parent = nullptr);
};

} // namespace quenby
