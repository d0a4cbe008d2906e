#include "Shell/Chat/Renders/LatestChatRender.h"

#include "Design/Appearance.h"
#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Chat/LatestPill.h"
#include "Shell/Kit/KitLook.h"
#include "Shell/Renders/LaunchRender.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QTextLayout>

#include <memory>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace quenby::LatestChatRender {

namespace {

constexpr int latestRenderWidth = width;
constexpr int latestRenderHeight = height;
constexpr int latestRenderPadding = 14;
constexpr int latestRenderTextWidth = 300;
constexpr int latestRenderPillBelow = 10;
constexpr double latestRenderBody = 13;

struct LatestRenderVariant
{
    QStringView name;
    std::optional<KitLook> look;
};

constexpr LatestRenderVariant latestRenderVariants[] = {
    { u"rest", std::nullopt },
    { u"hover", KitLook::hover },
};

constexpr Appearance latestRenderLooks[] = { Appearance::light, Appearance::dark };

QString latestRenderLookName(Appearance look)
{
    return look == Appearance::dark ? u"dark"_s : u"light"_s;
}

// The chat text under the pill: one paragraph laid out 300 points wide inside the padding.
// What does not fit the frame ends the last line that does with an ellipsis, so the block
// reads as cut rather than clipped mid-line.
class LatestRenderScene final : public QWidget
{
public:
    LatestRenderScene()
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFixedSize(latestRenderWidth, latestRenderHeight);
        m_pill = new LatestPill({ .words = u"New reply below"_s, .look = std::nullopt, .action = [] {} }, this);
    }

    void setLook(std::optional<KitLook> look)
    {
        m_pill->setProps({ .words = u"New reply below"_s, .look = look, .action = [] {} });
        placePill();
    }

protected:
    void resizeEvent(QResizeEvent *) override { placePill(); }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), WorkspaceTheme::surface());
        painter.setPen(WorkspaceTheme::ink());
        const QFont font = WorkspaceFont::font(latestRenderBody);
        painter.setFont(font);
        const QString text
            = u"Checking the cart layout at a narrow width, then the plans table. "_s.repeated(8).trimmed();
        const QFontMetricsF metrics(font);
        const double room = latestRenderHeight - 2 * latestRenderPadding;
        QTextLayout layout(text, font);
        layout.beginLayout();
        double y = 0;
        QList<QTextLine> lines;
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(latestRenderTextWidth);
            if (y + line.height() > room) {
                break;
            }
            line.setPosition(QPointF(0, y));
            y += line.height();
            lines.append(line);
        }
        layout.endLayout();
        const QPointF origin((latestRenderWidth - latestRenderTextWidth) / 2.0, latestRenderPadding);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QTextLine &line = lines.at(i);
            const bool cut = i == lines.size() - 1 && line.textStart() + line.textLength() < text.size();
            if (!cut) {
                line.draw(&painter, origin);
                continue;
            }
            const QString rest = text.mid(line.textStart());
            const QString shown = metrics.elidedText(rest, Qt::ElideRight, latestRenderTextWidth);
            painter.drawText(QPointF(origin.x(), origin.y() + line.y() + line.ascent()), shown);
        }
    }

private:
    void placePill()
    {
        const QSize size = m_pill->sizeHint();
        // The pill keeps room for its shadow below the capsule: the padding is the capsule's.
        const int below = latestRenderPillBelow - LatestPill::shadowRoom;
        m_pill->setGeometry((latestRenderWidth - size.width()) / 2, latestRenderHeight - below - size.height(),
            size.width(), size.height());
    }

    LatestPill *m_pill = nullptr;
};

} // namespace

QStringList names()
{
    QStringList all;
    for (const Appearance look : latestRenderLooks) {
        for (const LatestRenderVariant &variant : latestRenderVariants)
            all.append(u"chat-latest-"_s + variant.name + u'-' + latestRenderLookName(look) + u".png"_s);
    }
    return all;
}

bool render(const QString &folder)
{
    const QDir into(folder);
    bool written = true;
    for (const Appearance look : latestRenderLooks) {
        const ScopedAppearance pinned(look);
        for (const LatestRenderVariant &variant : latestRenderVariants) {
            LatestRenderScene scene;
            scene.setLook(variant.look);
            const QImage picture = LaunchRender::image(
                scene, QSizeF(latestRenderWidth, latestRenderHeight), LaunchRender::quietRegrowSettle);
            const QString path
                = into.filePath(u"chat-latest-"_s + variant.name + u'-' + latestRenderLookName(look) + u".png"_s);
            if (LaunchRender::writeFile(picture, path))
                written = false;
            scene.hide();
        }
    }
    return written;
}

} // namespace quenby::LatestChatRender
