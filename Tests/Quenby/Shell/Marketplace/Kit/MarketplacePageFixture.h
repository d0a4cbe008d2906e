#pragma once

#include "Library/LibraryViews.h"
#include "Shell/Library/LibraryLayouts.h"
#include "Shell/Marketplace/Renders/MarketplaceSources.h"
#include "Shell/Marketplace/Store/MarketplaceMemory.h"
#include "Shell/Models/PlatformModel.h"

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include <memory>

namespace quenby::test {

// What the tests of a storefront page (Connections or Skills) set up alike: the page they
// make and show, forgetting what one page left behind for the next, and letting deleted
// widgets go. `Base` is the fixture it stands on: a plain test or one over the stand-in
// platform.
template<typename Page, typename Base = ::testing::Test> class MarketplacePageFixture : public Base
{
public:
    // Forgets what one page left behind for the next: the remembered tab, the seed, the
    // layout of the page's `section`.
    static void forgetPages(LibraryViews::Section section)
    {
        MarketplaceSources::reset();
        MarketplaceMemory::reset();
        LibraryLayouts::shared().set(LibraryViews::Layout::cards, section);
    }

    // Runs the events, the deletions they posted, then the events those started.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

protected:
    // A new page over `platform` at the tests' size, not shown.
    Page &placePage(PlatformModel &platform)
    {
        page = std::make_unique<Page>(platform);
        page->resize(1200, 860);
        return *page;
    }

    // A new page over `platform`, shown off screen; nothing has run yet.
    Page &showPage(PlatformModel &platform)
    {
        placePage(platform);
        page->setAttribute(Qt::WA_DontShowOnScreen);
        page->show();
        return *page;
    }

    // A new page over `platform`, shown and its first events run unless `shown` is false.
    Page &makePage(PlatformModel &platform, bool shown)
    {
        if (!shown)
            return placePage(platform);
        showPage(platform);
        QCoreApplication::processEvents();
        return *page;
    }

    std::unique_ptr<Page> page;
};

} // namespace quenby::test
