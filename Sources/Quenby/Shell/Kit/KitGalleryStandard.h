#pragma once

#include <QWidget>

namespace quenby {

// The gallery's last section: the pieces every page shares so that adding, a row's menu,
// deleting, renaming, fields and empty places read alike everywhere: the three add buttons,
// the row menu closed and drawn open, a menu item with its icon, the field pieces, and the
// modal, delete, rename and form dialogs standing inline (no scrim), then the empty panel and
// the empty page. Every text is fixed and every action empty, so nothing in it can change.
class KitGalleryStandard final : public QWidget
{
    Q_OBJECT

public:
    // Says it is not a real value; sixteen characters, shown masked.
    static constexpr QStringView secureSample = u"not-a-real-value";

    explicit KitGalleryStandard(QWidget *parent = nullptr);
};

} // namespace quenby
