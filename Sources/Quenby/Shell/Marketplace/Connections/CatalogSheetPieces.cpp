#include "Shell/Marketplace/Connections/CatalogSheetPieces.h"

#include "Shell/Marketplace/Connections/CatalogSheetWords.h"

#include <QLabel>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

// Out of the tree at once, gone once the event that may have come from inside it is over.
void catalogSheetDiscard(QWidget *widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

QLabel *catalogSheetText(const QString &text, const QFont &font, KitText::Token color, bool wraps)
{
    QLabel *label = KitText::label(text, font, std::move(color));
    label->setWordWrap(wraps);
    return label;
}

QString catalogSheetWayTitle(McpDraft::Kind way)
{
    switch (way) {
    case McpDraft::Kind::remote:
        return CatalogSheetWords::remoteWay.toString();
    case McpDraft::Kind::npm:
        return CatalogSheetWords::machineWay + u"npm"_s;
    case McpDraft::Kind::pypi:
        return CatalogSheetWords::machineWay + u"PyPI"_s;
    }
    return {};
}

QString catalogSheetLinkTitle(const QString &title)
{
    // The link view draws its own arrow after the title.
    return title.endsWith(u" ↗"_s) ? title.chopped(2) : title;
}

} // namespace quenby
