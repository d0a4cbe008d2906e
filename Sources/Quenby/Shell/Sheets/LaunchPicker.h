#pragma once

#include "Shell/Kit/KitGlyph.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;

namespace quenby {

class KitFieldGroup;
class KitIconButton;
class KitInputFrame;
class KitMenuList;
class LetterTile;
class RuntimeTag;

// A picker of the new-agent sheet (the profile, the board, the repository): under its label,
// a box showing the choice (a letter tile or a glyph before its name, an optional runtime
// tag, a chevron), which opens a list of every entry below it, the current one marked and
// brought into view, or a card of its caller's. Picking an entry runs `choose` and closes
// the list; a click outside or Escape closes it. A locked picker shows its choice and does
// not open. Beside the box it may offer a small button that clears the choice.
class LaunchPicker final : public QWidget
{
    Q_OBJECT

public:
    struct Row
    {
        QVariant id;
        QString title;
        std::optional<KitGlyph> glyph;
    };

    struct Props
    {
        QString label;
        std::optional<QString> hint;
        // The label carries the word "Optional".
        bool optional = false;
        // The box: a letter tile of this name (an empty name draws the blank tile) or a glyph.
        std::optional<QString> tile;
        std::optional<KitGlyph> glyph;
        QString title;
        // The title is a placeholder, drawn quieter.
        bool placeholder = false;
        // The title is a name of code (a repository's), set in the monospaced face and cut in
        // its middle when it does not fit, so both its owner and its end stay readable.
        bool mono = false;
        // A runtime type shown as a tag after the title; none or empty shows none.
        std::optional<QString> runtime;
        bool locked = false;
        QList<Row> rows;
        // The entry marked and brought into view.
        QVariant chosen;
        std::function<void(const QVariant &)> choose;
        // Makes the popover's card in place of the list of `rows` (the repository picker);
        // the picker takes it and closes it as it closes the list.
        std::function<QWidget *()> popover;
        // The label of the button beside the box that clears the choice (its tooltip and
        // spoken name); none shows no button. It runs `clear`.
        std::optional<QString> clearLabel;
        std::function<void()> clear;
    };

    static constexpr qreal height = 36;
    static constexpr qreal listWidth = 260;
    static constexpr int listPadding = 6;
    static constexpr qreal listTallest = 318;
    static constexpr int clearGap = 8;
    static constexpr qreal clearSize = 30;
    static constexpr qreal clearGlyphSize = 12;

    explicit LaunchPicker(Props props, QWidget *parent = nullptr);
    ~LaunchPicker() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] bool isOpen() const { return m_layer != nullptr; }
    void setOpen(bool open);
    // Does what picking the list's entry at `index` does.
    void pick(qsizetype index);

    [[nodiscard]] QAbstractButton *button() const { return m_button; }
    [[nodiscard]] QLabel *titleLabel() const { return m_title; }
    [[nodiscard]] RuntimeTag *runtimeTag() const { return m_runtime; }
    [[nodiscard]] LetterTile *tile() const { return m_tile; }
    // The clear button while it shows; null otherwise.
    [[nodiscard]] KitIconButton *clearButton() const;
    // While open: the list.
    [[nodiscard]] KitMenuList *list() const { return m_list; }
    // While open: the card `popover` made, or the list's card.
    [[nodiscard]] QWidget *card() const;

private:
    void refresh();

    Props m_props;
    KitFieldGroup *m_group = nullptr;
    QAbstractButton *m_button = nullptr;
    KitInputFrame *m_frame = nullptr;
    LetterTile *m_tile = nullptr;
    QLabel *m_title = nullptr;
    RuntimeTag *m_runtime = nullptr;
    KitIconButton *m_clear = nullptr;
    QPointer<QWidget> m_layer;
    QPointer<KitMenuList> m_list;
};

} // namespace quenby
