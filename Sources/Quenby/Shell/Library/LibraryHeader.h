#pragma once

#include "Library/Marketplace.h"
#include "Shell/Kit/KitBinding.h"
#include "Shell/Library/PageHead.h"

#include <QWidget>

#include <functional>

namespace quenby {

// The page head of the four library pages: always "My library" (with the count of the
// person's own items, also 0, and a dot when one of them needs the person) and "Explore"
// (with the "SOON" tag while that side is not there yet, still selectable).
class LibraryHeader final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString title;
        KitBinding<Marketplace::Tab> tab;
        int mineCount = 0;
        bool needsYou = false;
        bool exploreSoon = false;
        std::function<QList<QWidget *>(QWidget *parent)> trailing;
    };

    explicit LibraryHeader(Props props, QWidget *parent = nullptr);
    ~LibraryHeader() override;

    void setProps(Props props);
    void refresh();
    [[nodiscard]] PageHead *head() const { return m_head; }

    // The head's own props, made from the header's.
    [[nodiscard]] static PageHead::Props headProps(const Props &props);

private:
    PageHead *m_head = nullptr;
};

} // namespace quenby
