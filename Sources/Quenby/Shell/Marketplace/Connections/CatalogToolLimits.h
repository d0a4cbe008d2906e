#pragma once

#include "Shell/Kit/KitBinding.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QVBoxLayout;

namespace quenby {

class KitField;
class McpToolBoxes;

// The "Limit its tools" disclosure of a server picked in the catalog sheet: closed, a line
// saying whether a limit is set; open, a tick box per tool when the server's tools are known,
// else the two lists typed as text. Both edit the pick's include and exclude texts through the
// bindings; the open state is the sheet's.
class CatalogToolLimits final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        bool open = false;
        std::function<void(bool open)> setOpen;
        // The tools to tick, in the platform's order; none (or an empty list) types the lists.
        std::optional<QStringList> tools;
        KitBinding<QString> include;
        KitBinding<QString> exclude;
    };

    static constexpr int spacing = 8;

    explicit CatalogToolLimits(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    // The content is made again only when it changes between boxes and text fields, or the
    // tools change.
    void setProps(Props props);

    // "Filtered" once either text holds anything at all, a blank too; else "All tools".
    [[nodiscard]] static QString stateWords(const QString &include, const QString &exclude);

    [[nodiscard]] QAbstractButton *toggle() const { return m_toggle; }
    [[nodiscard]] QWidget *content() const { return m_content; }
    // Null unless shown that way.
    [[nodiscard]] McpToolBoxes *boxes() const { return m_boxes; }
    [[nodiscard]] KitField *includeField() const { return m_include; }
    [[nodiscard]] KitField *excludeField() const { return m_exclude; }

private:
    void build();

    Props m_props;
    QAbstractButton *m_toggle = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_contentColumn = nullptr;
    McpToolBoxes *m_boxes = nullptr;
    KitField *m_include = nullptr;
    KitField *m_exclude = nullptr;
    std::optional<QStringList> m_builtFor;
    bool m_built = false;
};

} // namespace quenby
