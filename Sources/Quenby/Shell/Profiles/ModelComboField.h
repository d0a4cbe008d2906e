#pragma once

#include "Profiles/RuntimeModels.h"
#include "Shell/Kit/KitBinding.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace quenby {

class KitAnchoredLayer;
class KitIconButton;
class KitInputFrame;
class PlatformModel;
class RuntimeModelLists;

// The model field of a profile: a 300 × 36 text field with a chevron, whose menu lists the
// models the platform offers for the runtime (or, with a list key, for one OpenCode provider),
// narrows as the person types and ends with where the list came from. It never writes the
// profile: it writes the bound text and calls `commit` when the person leaves the field,
// presses Return or picks a row. A typed model is committed as typed, known or not.
//
// The menu builds at most 50 rows, kept by model id so a keystroke only moves, adds or
// drops rows; the rest of the matches are counted in its "Type to narrow" line. Model names,
// ids and notes are the platform's text and are drawn as plain text.
class ModelComboField final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString placeholder;
        KitBinding<QString> text;
        // Whose list is shown and read.
        std::optional<QString> runtime;
        // The runtime's display name, for the menu's source line.
        std::optional<QString> runtimeName;
        PlatformModel *platform = nullptr;
        // A provider key: that list is shown, and the field reads nothing itself.
        std::optional<QString> listKey;
        // When given, the host owns whether the menu is open.
        std::optional<KitBinding<bool>> open;
        std::function<void()> commit;
        // Null means RuntimeModelLists::shared().
        RuntimeModelLists *lists = nullptr;
        // The time the source line ages the list against; empty means now.
        std::function<QDateTime()> now;
    };

    static constexpr int cap = 50;
    static constexpr qreal fieldWidth = 300;
    static constexpr qreal fieldHeight = 36;
    static constexpr int menuWidth = 360;
    static constexpr int keyedMenuWidth = 480;
    static constexpr int listTallest = 260;

    // Renders set it before a field is made: the menu starts open.
    [[nodiscard]] static bool &renderOpen();

    explicit ModelComboField(Props props, QWidget *parent = nullptr);
    ~ModelComboField() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    // A move from one runtime or list key to another closes the menu; a new runtime is read.
    void setProps(Props props);
    // Shows the bound text and the lists anew.
    void refresh();

    [[nodiscard]] bool isOpen() const;
    void setOpen(bool open);
    // The list shown: the list key's, else the runtime's, else none.
    [[nodiscard]] std::optional<RuntimeModels> list() const;
    // What the menu shows now.
    [[nodiscard]] RuntimeModels::Visible page() const;
    // Whether the menu is drawn: open, with rows to show.
    [[nodiscard]] bool menuShown() const { return m_layer != nullptr; }

    [[nodiscard]] QLineEdit *editor() const { return m_editor; }
    [[nodiscard]] KitIconButton *chevron() const { return m_chevron; }
    [[nodiscard]] KitAnchoredLayer *layer() const { return m_layer; }
    // The menu's rows in order (model id as their object name's tail); none while closed.
    [[nodiscard]] QList<QAbstractButton *> rows() const;
    // "Type to narrow (70 more)" while some matches are left out, else empty.
    [[nodiscard]] QString narrowLine() const;
    [[nodiscard]] QString sourceLine() const;
    [[nodiscard]] bool checkingShown() const;
    // Picks a row: its id becomes the text, the menu closes, the host commits.
    void choose(const QString &id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    class ModelRow;

    [[nodiscard]] RuntimeModelLists &lists() const;
    void writeOpen(bool open);
    void typed(const QString &text);
    void read();
    void applyMenu();
    void buildMenu();
    void fillMenu(const RuntimeModels &shown, const RuntimeModels::Visible &visible);
    void applyFrame();

    Props m_props;
    bool m_ownOpen = false;
    bool m_filtering = false;
    QSet<QString> m_refreshed;
    bool m_shownOnce = false;
    KitInputFrame *m_frame = nullptr;
    QLineEdit *m_editor = nullptr;
    KitIconButton *m_chevron = nullptr;
    KitAnchoredLayer *m_layer = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_rowsBox = nullptr;
    QVBoxLayout *m_rowsColumn = nullptr;
    QLabel *m_narrow = nullptr;
    QLabel *m_source = nullptr;
    QLabel *m_checking = nullptr;
    QHash<QString, ModelRow *> m_rows;
    QList<ModelRow *> m_order;
};

} // namespace quenby
