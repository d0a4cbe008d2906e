#pragma once

#include "Presentation/DeleteWords.h"
#include "Shell/Kit/KitGlyph.h"

#include <QWidget>

#include <functional>

namespace quenby {

class KitButton;
class KitModal;

// The confirmation every page shows before it deletes something ("delete-dialog"), on the
// modal card: a red glyph tile and the question (at most two lines), the message, the
// things that go with the deleted one in a bordered list, the permanence warning, and
// Cancel beside the destructive confirm button ("delete-confirm"). Escape runs Cancel;
// nothing answers Return, so a deletion always takes a click. While `working` the confirm
// button is disabled and runs nothing; Cancel and Escape still work. It deletes nothing
// and never closes itself.
class KitDeleteDialog final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        DeleteWords words;
        bool working = false;
        bool scrim = false;
        KitGlyph glyph = KitGlyph::trash;
        std::function<void()> cancel;
        std::function<void()> confirm;
    };

    explicit KitDeleteDialog(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    // Only `working` follows; the words and the glyph are fixed when the dialog is made.
    void setWorking(bool working);

    [[nodiscard]] KitButton *cancelButton() const { return m_cancel; }
    [[nodiscard]] KitButton *confirmButton() const { return m_confirm; }
    // The bordered list of dependents ("delete-dependents"), or null without dependents.
    [[nodiscard]] QWidget *dependentsBox() const { return m_dependents; }

private:
    Props m_props;
    KitButton *m_cancel = nullptr;
    KitButton *m_confirm = nullptr;
    QWidget *m_dependents = nullptr;
    KitModal *m_modal = nullptr;
};

} // namespace quenby
