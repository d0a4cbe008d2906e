#pragma once

#include "Credentials/ConnectFlow.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLayout;
class QVBoxLayout;

namespace quenby {

class ConnectModel;
class KitField;
class KitFieldGroup;
class KitSegmented;
class KitWrapText;
class SheetFrame;
class SheetHead;

// The sheet that walks the person through connecting one runtime: its tool's sign-in on this
// computer, a sign-in in the cloud that ends with a code, or a pasted key. What it shows is a
// function of the model's flow, its code and key boxes and This Computer's phase, drawn anew
// on every change; every control calls an operation of the model.
//
// Shown, it starts the model (which only ever starts from its first phase); going away (the
// sheet is deleted, whoever does it) cancels it. Being hidden with the page under it, as when
// the person turns to another tab, is no going away: the sign-in goes on. The head's close
// button, Escape and every Cancel and Close cancel the model and then close; "Done" only
// closes (the going away that follows cancels a model that has already finished).
//
// 520 points wide on the kit's sheet frame, in the sheet overlay its host lays over a page.
// Identifiers: "connect-sheet" (the whole sheet), "connect-ways" (the way choices),
// "connect-get-key" (the link to the provider's key page).
class ConnectSheet final : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal width = 520;
    static constexpr int spacing = 14;
    static constexpr int sides = 18;
    static constexpr int ends = 16;

    ConnectSheet(ConnectModel &model, std::function<void()> close, QWidget *parent = nullptr);
    ~ConnectSheet() override;

    [[nodiscard]] ConnectModel *model() const { return m_model; }
    [[nodiscard]] SheetFrame *frame() const { return m_frame; }
    [[nodiscard]] SheetHead *head() const { return m_head; }
    // The code or key box while one is shown; null otherwise.
    [[nodiscard]] KitField *codeField() const;
    [[nodiscard]] KitField *keyField() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return false; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // What decides the blocks and buttons; a change of anything else (the typed code or key,
    // the where-it's-kept switch) only updates the boxes, the switch and its hint, and the
    // buttons' enabled states, so nothing loses the focus or its motion while the person types.
    struct Shape
    {
        ConnectFlow::Phase phase;
        ConnectFlow::Route primary;
        std::optional<ConnectFlow::Route> route;
        bool ready = false;

        friend bool operator==(const Shape &, const Shape &) = default;
    };

    [[nodiscard]] Shape shape() const;
    void refresh();
    void rebuild();
    void buildContent();
    void buildFooter();
    void follow();
    void replace();
    void cancelAndClose();
    void primary();
    void footerButton(const QString &identifier, const QString &title, int style, std::function<void()> action);

    QWidget *waiting(const QString &sentence);
    QWidget *progress();
    QWidget *ways(bool key);
    QWidget *whereKept();
    QWidget *pageRow(const QUrl &address);
    QWidget *codePanel(const QString &code);
    QWidget *codeField();
    QWidget *keyForm(const ConnectKeyOption &option);
    QWidget *banner(bool ok, const std::optional<QString> &lead, const QString &text);

    static void clear(QLayout *layout);

    QPointer<ConnectModel> m_model;
    std::function<void()> m_close;
    std::optional<Shape> m_shape;
    SheetFrame *m_frame = nullptr;
    SheetHead *m_head = nullptr;
    KitWrapText *m_detail = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_column = nullptr;
    QHBoxLayout *m_footerRow = nullptr;
    QPointer<KitField> m_codeField;
    QPointer<KitField> m_keyField;
    QPointer<QWidget> m_continue;
    QPointer<QWidget> m_saveKey;
    QPointer<QWidget> m_default;
    QList<QPointer<KitFieldGroup>> m_where;
    QList<QPointer<KitSegmented>> m_switches;
};

} // namespace quenby
