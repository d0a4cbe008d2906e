#pragma once

#include "Library/LibraryViews.h"

#include <QWidget>

#include <functional>

namespace quenby {

class KitEmptyPage;

// The Explore tab of a section whose Explore side does not exist yet: the whole-page empty
// state with a way back to My library. It changes no tab itself; `back` does.
class LibraryExploreSoon final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        LibraryViews::Section section = LibraryViews::Section::profiles;
        std::function<void()> back;
    };

    explicit LibraryExploreSoon(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    [[nodiscard]] KitEmptyPage *page() const { return m_page; }

private:
    Props m_props;
    KitEmptyPage *m_page = nullptr;
};

} // namespace quenby
