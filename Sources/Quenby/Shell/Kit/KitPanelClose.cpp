#include "Shell/Kit/KitPanelClose.h"

#include "Presentation/PaneTabsWords.h"
#include "Shell/Kit/KitIconButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/PanelCloseKey.h"

#include <QEvent>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

KitPanelClose::KitPanelClose(QWidget *parent)
    : QWidget(parent)
    , m_button(new KitIconButton({ .glyph = KitGlyph::x,
          .glyphSize = 13,
          .size = 24,
          .color = WorkspaceTheme::Token::secondary,
          .label = PaneTabsWords::closePanel(),
          .action = [this] {
              if (const std::function<void()> close = PanelCloseKey::panelClose(*this))
                  close();
          } }))
{
    KitIdentity::setIdentifier(*m_button, u"panel-close"_s);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    KitLayout::Row({ m_button }).attachTo(this);
    refresh();
}

bool KitPanelClose::available() const
{
    return bool(PanelCloseKey::panelClose(*this));
}

void KitPanelClose::refresh()
{
    const bool shown = available();
    // Showing a widget without a parent would open it as a window of its own.
    if (parentWidget() || !shown)
        setVisible(shown);
}

bool KitPanelClose::event(QEvent *event)
{
    // Polish reaches hidden children when their window is first shown, so a button made
    // before its panel set the action still finds it.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Polish)
        refresh();
    return QWidget::event(event);
}

} // namespace quenby
