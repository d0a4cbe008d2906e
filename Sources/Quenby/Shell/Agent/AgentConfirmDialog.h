#pragma once

#include "Presentation/DeleteWords.h"
#include "Shell/Kit/KitGlyph.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace quenby {

class KitDeleteDialog;

// What ending and deleting an agent share: the kit's delete dialog with the action's words,
// the platform call run once the person confirms, and one callback for the outcome. While the
// call runs the dialog is working: its confirm button is off (and may read otherwise), Cancel
// still answers. Cancel hands `done` none at once without stopping the call; the call's
// answer comes to `done` when it finishes, also after a Cancel and after the dialog is gone.
// The dialog never closes itself: that is its host's choice.
class AgentConfirmDialog : public QWidget
{
    Q_OBJECT

public:
    using Done = std::function<void(std::optional<QString>)>;
    using Call = std::function<QCoro::Task<std::optional<QString>>()>;

    struct Props
    {
        DeleteWords words;
        // The confirm button's title while the call runs; none keeps the words' own.
        std::optional<QString> workingTitle;
        KitGlyph glyph = KitGlyph::trash;
        Call call;
        Done done;
    };

    explicit AgentConfirmDialog(Props props, QWidget *parent = nullptr);

    [[nodiscard]] bool working() const { return m_working; }
    void setWorking(bool working);

    // The words shown now: the confirm button's title follows the working state.
    [[nodiscard]] DeleteWords shownWords() const;
    [[nodiscard]] KitDeleteDialog *dialog() const { return m_dialog; }

    // What Cancel and the confirm button do.
    void cancel();
    void confirm();

private:
    static QCoro::Task<void> calling(QPointer<AgentConfirmDialog> self, Call call, Done done);

    Props m_props;
    bool m_working = false;
    KitDeleteDialog *m_dialog = nullptr;
};

} // namespace quenby
