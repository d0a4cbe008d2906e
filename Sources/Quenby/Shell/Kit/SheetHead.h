#pragma once

#include <QList>
#include <QPointer>
#include <QShortcut>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace quenby {

class KitIconButton;

// The head row of a sheet: the leading views (an icon or tile), the title with an optional
// detail line under it, and, when the sheet can be closed, a close button at the trailing
// edge that also answers Escape while the focus is in the sheet. 10 points apart.
class SheetHead final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString title;
        // Shows the close button; without it no button and no key.
        std::function<void()> onClose;
    };

    static constexpr int spacing = 10;

    SheetHead(Props props, const QList<QWidget *> &leading, const QList<QWidget *> &detail, QWidget *parent = nullptr);
    explicit SheetHead(Props props, QWidget *parent = nullptr);
    ~SheetHead() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] QLabel *titleLabel() const { return m_title; }
    // The close button ("sheet-close"), hidden without `onClose`.
    [[nodiscard]] KitIconButton *closeButton() const { return m_close; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void close();

    Props m_props;
    QLabel *m_title = nullptr;
    KitIconButton *m_close = nullptr;
    QPointer<QShortcut> m_escape;
};

} // namespace quenby
