#include "Shell/Board/AgentCardMenu.h"

#include "Board/PlatformBoard.h"
#include "Cloud/CloudWords.h"
#include "Shell/Kit/RowMenuItems.h"
#include "Shell/Kit/RowMenuStyle.h"

#include <QAction>
#include <QMenu>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

using Item = BoardCardMenu::Item;

namespace {

// A menu takes a single "&" as a mnemonic and drops it from the words; names and device
// titles come from the account and may hold one.
QString agentCardMenuPlain(QString words)
{
    return words.replace(u'&', u"&&"_s);
}

} // namespace

KitGlyph AgentCardMenu::glyph(const Item &item)
{
    switch (item.value) {
    case Item::move:
        return item.option && item.option->to.isCloud() ? KitGlyph::cloud : KitGlyph::mac;
    case Item::moveToBoard:
        return KitGlyph::board;
    case Item::open:
        return KitGlyph::open;
    case Item::files:
    case Item::browseFiles:
        return KitGlyph::folder;
    case Item::settings:
        return KitGlyph::gear;
    case Item::terminal:
        return KitGlyph::terminal;
    case Item::web:
        return KitGlyph::web;
    case Item::takeOff:
    case Item::removeFromBoard:
        return KitGlyph::x;
    case Item::end:
        return KitGlyph::stop;
    case Item::startEnded:
        return KitGlyph::agents;
    case Item::download:
        return KitGlyph::download;
    case Item::remove:
        return KitGlyph::trash;
    }
    return KitGlyph::more;
}

QString AgentCardMenu::text(const Item &item)
{
    if (item.value != Item::move || !item.option || !item.option->disabledBy)
        return item.title();
    const QString &code = *item.option->disabledBy;
    return item.title() + u" — "_s + CloudWords::ownSentence(code).value_or(code);
}

bool AgentCardMenu::separatedBefore(const QList<Item> &items, qsizetype index)
{
    if (index < 0 || index >= items.size())
        return false;
    const Item &item = items[index];
    if (item.value == Item::end)
        return true;
    // An ended agent kept long enough shows this entry alone: nothing to part it from.
    return item.value == Item::removeFromBoard && !(items.first() == item);
}

QMenu *AgentCardMenu::menu(const QList<Item> &items, const Choose &choose, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    RowMenuStyle::apply(*menu);
    for (qsizetype index = 0; index < items.size(); ++index) {
        const Item &item = items[index];
        if (separatedBefore(items, index))
            menu->addSeparator();
        const KitGlyph mark = glyph(item);
        if (item.value == Item::moveToBoard) {
            QMenu *boards = menu->addMenu(KitGlyphs::icon(mark), item.title());
            RowMenuStyle::apply(*boards);
            for (const PlatformBoard &board : item.boards) {
                // A single "&" would be taken as a mnemonic and vanish from the name.
                QAction *entry = boards->addAction(agentCardMenuPlain(board.name));
                QObject::connect(entry, &QAction::triggered, menu, [choose, item, board] {
                    if (choose)
                        choose(item, board);
                });
            }
            continue;
        }
        QAction *entry = menu->addAction(KitGlyphs::icon(mark), agentCardMenuPlain(text(item)));
        RowMenuStyle::setGlyph(*entry, mark);
        RowMenuItems::setDestructive(*entry, item.value == Item::end || item.value == Item::remove);
        entry->setEnabled(!(item.value == Item::move && item.option && item.option->disabledBy));
        QObject::connect(entry, &QAction::triggered, menu, [choose, item] {
            if (choose)
                choose(item, std::nullopt);
        });
    }
    return menu;
}

} // namespace quenby
