#pragma once

#include "Library/McpCatalogEntry.h"
#include "Shell/Marketplace/Kit/CatalogResultButton.h"
#include "Support/ShownName.h"

#include <QString>

#include <functional>

class QLabel;

namespace quenby {

class ConnectionTile;
class ShownLabel;

// One catalog server in the catalog sheet's results: its tile, title and tag, its publisher
// with the registry's seal, two lines of its description and, for a server that can't be
// added, why. A dim row stands for a server that can't be added. The selected row sits on a
// bordered surface and reads as selected; pressing a row calls `press`.
class CatalogResultRow final : public CatalogResultButton
{
    Q_OBJECT

public:
    struct Props
    {
        McpCatalogEntry entry;
        bool selected = false;
        // "Added", "On the machine", the entry's kind words or empty.
        QString tag;
        std::function<void()> press;
        bool operator==(const Props &other) const
        {
            return entry == other.entry && selected == other.selected && tag == other.tag;
        }
    };

    static constexpr int spacing = 10;
    static constexpr int tileSize = 26;

    explicit CatalogResultRow(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    // Redraws only what changed.
    void setProps(Props props);

    [[nodiscard]] QString tagText() const;
    [[nodiscard]] QString descriptionText() const;
    [[nodiscard]] bool dim() const { return !m_props.entry.addable(); }

private:
    [[nodiscard]] bool selected() const override { return m_props.selected; }
    void pressed() override;
    void fitDescription() override;
    void apply();

    Props m_props;
    ConnectionTile *m_tile = nullptr;
    // The registry's title, namespace and description as the text rule shows a name, so none
    // can start a line of its own or turn what follows it around.
    ShownName m_shownTitle;
    ShownName m_shownNamespace;
    ShownName m_shownDescription;
    ShownLabel *m_title = nullptr;
    QLabel *m_tag = nullptr;
    ShownLabel *m_namespace = nullptr;
    QLabel *m_description = nullptr;
    QLabel *m_cantAdd = nullptr;
};

} // namespace quenby
