#pragma once

#include "Shell/Kit/KitBinding.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QAbstractButton;

namespace quenby {

class KitFieldLabel;

// A field that steps through an ordered list of text values: the shown words of the value,
// then "−" and "+" behind thin rules, in a 36-point box that keeps its own size, under an
// optional label. The steps are StepperValues': held at the ends, and a value outside the
// list steps to its first (minus) or last (plus) entry. It writes `value` only with an entry
// of `values`.
class KitStepperField final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString label;
        QStringList values;
        KitBinding<QString> value;
        // The text shown for a raw value.
        std::function<QString(const QString &)> words;
    };

    static constexpr int boxHeight = 36;
    static constexpr int spacing = 6;
    static constexpr int valuePadding = 11;
    static constexpr int valueMinimumWidth = 64;
    static constexpr int stepWidth = 34;
    static constexpr qreal radius = 10;

    explicit KitStepperField(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);
    // Reads the binding again, after the page changed the value.
    void refresh();

    [[nodiscard]] QString shownText() const;
    [[nodiscard]] QAbstractButton *minus() const { return m_minus; }
    [[nodiscard]] QAbstractButton *plus() const { return m_plus; }
    [[nodiscard]] KitFieldLabel *label() const { return m_label; }
    // The box, in the field's coordinates.
    [[nodiscard]] QWidget *box() const { return m_box; }

    // The adjustable action: one step up or down, with no end check of its own.
    void increment();
    void decrement();

private:
    void step(int delta);

    Props m_props;
    KitFieldLabel *m_label = nullptr;
    QWidget *m_box = nullptr;
    QAbstractButton *m_minus = nullptr;
    QAbstractButton *m_plus = nullptr;
};

} // namespace quenby
