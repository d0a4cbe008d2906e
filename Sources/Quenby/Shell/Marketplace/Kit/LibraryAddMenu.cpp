/*
 * Builds the add button and the menu it opens. Each click makes a fresh menu from the props kept
 * in the button's click handler, so nothing carries over from one opening to the next. Choices go
 * out through the callbacks in the props, and an entry whose callback is unset does nothing.
 */
#include "Shell/Marketplace/Kit/LibraryAddMenu.h"

#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitMenuLabel.h"
#include "Shell/Kit/KitMenus.h"
#include "Shell/Library/LibraryAddLabel.h"
#include "Shell/Marketplace/Kit/LibraryOwnWayGlyph.h"

#include <QAction>
#include <QMenu>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

QMenu *LibraryAddMenu::menu(const Props &props, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    // Closing a menu only hides it by default; without this each click would leave another one
    // behind under `parent`.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    KitIdentity::setIdentifier(*menu, u"page-add-menu"_s);
    QAction *explore = KitMenuLabel::make(u"From Explore"_s, KitGlyph::globe, menu);
    // The handler holds its own copy of the callback, since `props` is only a reference and need
    // not outlive this call.
    QObject::connect(explore, &QAction::triggered, menu, [action = props.explore] {
        if (action)
            action();
    });
    menu->addAction(explore);
    menu->addSection(u"Your own"_s);
    for (const LibraryViews::OwnWay &way : LibraryViews::ownWays(props.section)) {
        QAction *entry = KitMenuLabel::make(way.title, LibraryOwnWayGlyph::of(way.id), menu);
        QObject::connect(entry, &QAction::triggered, menu, [action = props.own, way] {
            if (action)
                action(way);
        });
        menu->addAction(entry);
    }
    menu->addSeparator();
    QAction *publish = KitMenuLabel::make(u"Publish to Explore \u00b7 Soon"_s, KitGlyph::globe, menu);
    publish->setEnabled(false);
    menu->addAction(publish);
    return menu;
}

LibraryAddLabel *LibraryAddMenu::make(Props props, QWidget *parent)
{
    auto *face = new LibraryAddLabel({ .title = u"Add "_s + props.noun }, parent);
    KitIdentity::setIdentifier(*face, u"page-add"_s);
    QObject::connect(face, &QAbstractButton::clicked, face, [face, props = std::move(props)] {
        QMenu *shown = menu(props, face);
        KitMenus::popupBelow(*shown, *face, 4);
    });
    return face;
}

} // namespace quenby
