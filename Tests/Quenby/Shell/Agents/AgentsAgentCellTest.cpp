#include "Shell/Agents/AgentsAgentCell.h"

#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Agents/AgentsDot.h"
#include "Shell/Kit/LibraryLine.h"
#include "Shell/Library/LibraryMeta.h"
#include "Support/TextRules.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// A tile of the tile's size that both cells hold alike: what is compared is the lines.
class AgentCellTestTile final : public QWidget
{
public:
    AgentCellTestTile() { setFixedSize(32, 32); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), WorkspaceTheme::accent());
    }
};

// The cell as its lines stood when each was a widget of its own: the name and the line under
// it as LibraryLine views, in the same layouts.
struct AgentCellOfWidgets
{
    AgentCellOfWidgets(const QString &name, const QString &meta, bool dot)
    {
        cell = std::make_unique<QWidget>();
        cell->setMinimumHeight(36);
        nameView = new LibraryLine(
            { .text = name, .font = AgentsAgentCell::nameFont(), .color = &WorkspaceTheme::ink });
        nameView->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        auto *nameLine = new QHBoxLayout;
        nameLine->setContentsMargins(0, 0, 0, 0);
        nameLine->setSpacing(6);
        nameLine->addWidget(nameView, 0);
        if (dot)
            nameLine->addWidget(new AgentsDot(&WorkspaceTheme::coral, u"A notice"_s), 0, Qt::AlignVCenter);
        nameLine->addStretch(1);
        auto *lines = new QVBoxLayout;
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(2);
        lines->addLayout(nameLine);
        metaView = new LibraryMeta(meta);
        lines->addWidget(metaView);
        auto *line = new QHBoxLayout(cell.get());
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(11);
        line->addWidget(new AgentCellTestTile, 0, Qt::AlignVCenter);
        line->addLayout(lines, 1);
    }

    std::unique_ptr<QWidget> cell;
    LibraryLine *nameView = nullptr;
    LibraryMeta *metaView = nullptr;
};

void agentCellLayOut(QWidget &cell, const QSize &size)
{
    cell.setAttribute(Qt::WA_DontShowOnScreen);
    cell.resize(size);
    cell.show();
    QCoreApplication::sendPostedEvents();
    cell.layout()->activate();
}

QImage agentCellShot(QWidget &cell, qreal ratio)
{
    QImage image((QSizeF(cell.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(WorkspaceTheme::surface());
    cell.render(&image);
    return image;
}

} // namespace

// The painted lines stand where the line widgets stood and draw the very pixels they drew: at
// room to spare and too little (the name cut), with and without the notice dot, in both looks
// and at both pixel ratios.
TEST(AgentsAgentCellTest, PaintsItsLinesWhereAndAsTheLineWidgetsDid)
{
    struct Case
    {
        const char *what;
        QString name;
        QString meta;
        bool dot;
        QSize size;
    };
    const QList<Case> cases {
        { "room to spare", u"Scout"_s, u"Codex · on this computer"_s, false, QSize(400, 36) },
        { "a tall row", u"Scout"_s, u"Codex · on this computer"_s, false, QSize(400, 58) },
        { "with the dot", u"Scout"_s, u"Codex · on this computer"_s, true, QSize(400, 40) },
        { "the name cut", u"A rather long agent name that runs on"_s, u"Claude Code"_s, true, QSize(150, 36) },
        { "the line under it cut", u"Ok"_s, u"Codex · on a computer far away with a long name"_s, false,
            QSize(120, 44) },
        { "no room for the lines", u"Scout"_s, u"Codex"_s, false, QSize(43, 36) },
    };
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        const ScopedAppearance pinned(appearance);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            AgentCellOfWidgets before(c.name, c.meta, c.dot);
            AgentsAgentCell painted({ .name = c.name,
                .meta = c.meta,
                .nameColor = &WorkspaceTheme::ink,
                .tile = new AgentCellTestTile,
                .dot = c.dot ? new AgentsDot(&WorkspaceTheme::coral, u"A notice"_s) : nullptr });
            EXPECT_EQ(painted.sizeHint(), before.cell->sizeHint());
            EXPECT_EQ(painted.minimumSizeHint(), before.cell->minimumSizeHint());
            agentCellLayOut(*before.cell, c.size);
            agentCellLayOut(painted, c.size);
            EXPECT_EQ(painted.nameRect(), before.nameView->geometry());
            EXPECT_EQ(painted.metaRect(), before.metaView->geometry());
            EXPECT_EQ(painted.shownName(), before.nameView->shownText());
            EXPECT_EQ(painted.shownMeta(), before.metaView->shownText());
            EXPECT_EQ(painted.nameWidth(), before.nameView->sizeHint().width());
            for (const qreal ratio : { 1.0, 2.0 }) {
                SCOPED_TRACE(ratio);
                EXPECT_EQ(agentCellShot(painted, ratio), agentCellShot(*before.cell, ratio));
            }
        }
    }
}

// A name or a line with breaks and tabs reads on one line, as a LibraryLine shows it, and the
// dot keeps its tooltip as a widget of its own beside the painted name.
TEST(AgentsAgentCellTest, ShowsNamesOnOneLineAndKeepsTheDotsTooltip)
{
    auto *dot = new AgentsDot(&WorkspaceTheme::coral, u"Its computer reported something about its folder"_s);
    AgentsAgentCell cell({ .name = u"Two\nlines\tand a tab"_s, .meta = u"Codex"_s, .tile = nullptr, .dot = dot });
    agentCellLayOut(cell, QSize(600, 36));
    EXPECT_EQ(cell.shownName(), TextRules::shownName(u"Two\nlines\tand a tab"_s).text());
    EXPECT_FALSE(cell.shownName().contains(u'\n'));
    EXPECT_FALSE(cell.shownName().contains(u'\t'));
    ASSERT_EQ(dot->parentWidget(), &cell);
    EXPECT_FALSE(dot->toolTip().isEmpty());
    // The dot stands after the name, centred on it.
    EXPECT_EQ(dot->geometry().left(), cell.nameRect().right() + 1 + 6);
    EXPECT_EQ(cell.childAt(cell.nameRect().center()), nullptr);
    EXPECT_EQ(cell.childAt(dot->geometry().center()), dot);
}
