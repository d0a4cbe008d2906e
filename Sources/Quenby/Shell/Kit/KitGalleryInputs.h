#pragma once

#include <QWidget>

namespace quenby {

// The gallery's inputs section: fields at rest, focused with a hint, with an error and
// disabled; a folder group with its choose button; where to work; the segmented control and
// tabs; checks, toggles and switches; and the three tool decisions. Every value is fixed and
// every action empty, so nothing in it can change.
class KitGalleryInputs final : public QWidget
{
    Q_OBJECT

public:
    explicit KitGalleryInputs(QWidget *parent = nullptr);
};

} // namespace quenby
