#include "Shell/Kit/KitKeys.h"

#include <QApplication>
#include <QEvent>
#include <QKeySequence>
#include <QPointer>
#include <QShortcut>
#include <QTimer>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;

namespace quenby::KitKeys {
namespace {

constexpr const char *kitKeyScopeProperty = "kitKeyScope";

// Takes the focus for a scope shown while the focus lies outside it.
class KitKeyScopeFocus final : public QObject
{
public:
    explicit KitKeyScopeFocus(QWidget &scope)
        : QObject(&scope)
    {
        scope.installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            QPointer<QWidget> scope = static_cast<QWidget *>(watched);
            QTimer::singleShot(0, this, [scope] {
                if (!scope || !scope->isVisible())
                    return;
                const QWidget *focus = QApplication::focusWidget();
                if (focus && (focus == scope || scope->isAncestorOf(focus)))
                    return;
                scope->setFocus(Qt::OtherFocusReason);
            });
        }
        return false;
    }
};

} // namespace

void markScope(QWidget &scope)
{
    if (isScope(scope))
        return;
    scope.setProperty(kitKeyScopeProperty, true);
    if (scope.focusPolicy() == Qt::NoFocus)
        scope.setFocusPolicy(Qt::ClickFocus);
    new KitKeyScopeFocus(scope);
}

bool isScope(const QWidget &widget)
{
    return widget.property(kitKeyScopeProperty).toBool();
}

QWidget *scopeOf(QWidget &widget)
{
    for (QWidget *at = &widget; at; at = at->parentWidget()) {
        if (isScope(*at))
            return at;
        if (at->isWindow())
            return at;
    }
    return widget.window();
}

QShortcut *bind(QWidget &scope, const QKeySequence &keys, std::function<void()> run)
{
    auto *shortcut = new QShortcut(keys, &scope);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    shortcut->setAutoRepeat(false);
    QObject::connect(shortcut, &QShortcut::activated, &scope, [run = std::move(run)] {
        if (run)
            run();
    });
    return shortcut;
}

} // namespace quenby::KitKeys
