#pragma once

#include "Design/WorkspaceTheme.h"

#include <QList>
#include <QString>
#include <QWidget>

namespace quenby {

// The gallery's first section: the colour tokens in labelled strips, each swatch named by
// its token, then the glow gradients, the two workspace shadows and every glyph, all in the
// appearance in force when it paints.
class KitGalleryTokens final : public QWidget
{
    Q_OBJECT

public:
    struct Group
    {
        QString name;
        QList<WorkspaceTheme::Token> tokens;
    };

    explicit KitGalleryTokens(QList<Group> groups, QWidget *parent = nullptr);

    [[nodiscard]] const QList<Group> &groups() const { return m_groups; }

    // The five strips of twelve tokens the gallery shows, in its order.
    [[nodiscard]] static QList<Group> standardGroups();
    // The identifier of the swatch cell of `token` ("kit-gallery-token-surfaceHead").
    [[nodiscard]] static QString cellIdentifier(WorkspaceTheme::Token token);

private:
    QList<Group> m_groups;
};

} // namespace quenby
