#pragma once

#include "Library/LibraryViews.h"

#include <QString>

#include <functional>

class QMenu;
class QWidget;

namespace quenby {

class LibraryAddLabel;

// The add control of the skills and connections pages' head: the glowing "Add <noun>" face
// ("page-add"), whose click opens a menu of "From Explore", the section's own ways under
// "Your own", a divider and the publish entry, which is always disabled. The page decides
// what each choice means.
namespace LibraryAddMenu {

struct Props
{
    LibraryViews::Section section = LibraryViews::Section::connections;
    QString noun;
    std::function<void()> explore;
    std::function<void(const LibraryViews::OwnWay &)> own;
};

// The face, opening the menu below itself on every click.
[[nodiscard]] LibraryAddLabel *make(Props props, QWidget *parent = nullptr);

// The menu's entries, owned by `parent` and deleted once closed.
[[nodiscard]] QMenu *menu(const Props &props, QWidget *parent);

} // namespace LibraryAddMenu
} // namespace quenby
