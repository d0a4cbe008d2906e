#pragma once

#include <QList>

#include <cstddef>
#include <optional>
#include <utility>

namespace quenby {

// The window's back and forward history over its pages, as a browser keeps it. The shell
// calls visit() for every change of page except the ones back() and forward() answered:
// those have already moved `last`.
template<typename Page>
class NavigationHistory
{
public:
    // Pages held at most, the current one included.
    static constexpr qsizetype most = 50;

    // Pages to go back to, oldest first.
    QList<Page> behind;
    // Pages to go forward to, the next one last.
    QList<Page> ahead;
    // The current page as the history knows it.
    std::optional<Page> last;

    void visit(const Page &page)
    {
        if (!last) {
            last = page;
            return;
        }
        if (*last == page)
            return;
        behind.append(std::move(*last));
        if (behind.size() >= most)
            behind.remove(0, behind.size() - (most - 1));
        ahead.clear();
        last = page;
    }

    [[nodiscard]] std::optional<Page> previous() const
    {
        if (behind.isEmpty())
            return std::nullopt;
        return behind.last();
    }

    std::optional<Page> back(const Page &current)
    {
        if (behind.isEmpty())
            return std::nullopt;
        Page taken = behind.takeLast();
        ahead.append(current);
        last = taken;
        return taken;
    }

    // No trim here: forward only moves a page from `ahead` to `behind`, so the count of
    // pages held never grows.
    std::optional<Page> forward(const Page &current)
    {
        if (ahead.isEmpty())
            return std::nullopt;
        Page taken = ahead.takeLast();
        behind.append(current);
        last = taken;
        return taken;
    }

    friend bool operator==(const NavigationHistory &, const NavigationHistory &) = default;
};

} // namespace quenby
