#pragma once

#include "Shell/Kit/KitBinding.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <optional>

class QAbstractButton;

namespace quenby {

class KitAnchoredLayer;
class KitFieldLabel;
class KitFieldNote;
class KitInputFrame;
class KitMenuList;

// A form field that picks one of a fixed list of options: the chosen option's title in the
// kit's field box with a chevron, under an optional label, over an optional hint. A click
// on the box opens the list of every option below it (a popover inside the window, placed
// to stay inside it), with the current choice marked and brought into view; a click on an
// option writes its value to `selection` and closes the list; a click outside or Escape
// closes it. A selection that matches no option shows an empty box and marks no row.
class KitMenuField final : public QWidget
{
    Q_OBJECT

public:
    struct Option
    {
        QVariant value;
        QString title;
    };

    struct Props
    {
        QString label;
        QList<Option> options;
        KitBinding<QVariant> selection;
        std::optional<QString> hint;
        // Only adds the "Optional" mark to the label row.
        bool optional = false;
        bool disabled = false;
        // Absent: the field takes the width it is offered.
        std::optional<qreal> width;
    };

    static constexpr int spacing = 6;
    static constexpr qreal fieldHeight = 36;
    static constexpr qreal chevronSize = 12;
    static constexpr int chevronGap = 6;
    // The list: at most this tall (longer lists scroll), padded, and at least this wide.
    static constexpr qreal listTallest = 318;
    static constexpr int listPadding = 6;
    static constexpr int listMinimumWidth = 200;

    explicit KitMenuField(Props props, QWidget *parent = nullptr);
    ~KitMenuField() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);
    // Reads the binding again, after the page changed the selection.
    void refresh();

    // The title shown in the box: the first option equal to the selection's, else empty.
    [[nodiscard]] QString currentTitle() const;
    // The position of the first option equal to the selection, if any.
    [[nodiscard]] std::optional<qsizetype> chosenIndex() const;

    [[nodiscard]] bool isOpen() const;
    void setOpen(bool open);

    [[nodiscard]] QAbstractButton *button() const { return m_button; }
    [[nodiscard]] KitInputFrame *frame() const { return m_frame; }
    [[nodiscard]] KitFieldLabel *label() const { return m_label; }
    [[nodiscard]] KitFieldNote *hint() const { return m_hint; }
    // While open: the layer holding the list, and the list.
    [[nodiscard]] KitAnchoredLayer *layer() const;
    [[nodiscard]] KitMenuList *list() const;

private:
    void choose(qsizetype index);

    Props m_props;
    KitFieldLabel *m_label = nullptr;
    QAbstractButton *m_button = nullptr;
    KitInputFrame *m_frame = nullptr;
    KitFieldNote *m_hint = nullptr;
    QPointer<KitAnchoredLayer> m_layer;
    QPointer<KitMenuList> m_list;
};

} // namespace quenby
